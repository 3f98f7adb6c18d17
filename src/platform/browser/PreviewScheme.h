// The preview scheme: the address form under which a browser shows the files of a site's
// folder (FileAccessGuard::setSite), "tarnwick-preview://<host of the browser>/<path in the
// folder>". Pages at such addresses are ordinary web pages to the engine: they may load remote
// addresses and reach the folder only through this scheme, which serves a regular file inside
// the folder (links resolved; a folder gives its index file) to GET requests of the program or
// of the site's own pages, and nothing else.
#pragma once

class QWebEngineProfile;

namespace platform::browser {

inline constexpr char kPreviewScheme[] = "tarnwick-preview";

// Makes the scheme known to the engine. It takes effect only before the first profile or page
// exists; later calls do nothing. Called by registerBrowserClass.
void registerPreviewScheme();
// Serves the scheme in the profile's pages.
void servePreviewScheme(QWebEngineProfile* profile);

}  // namespace platform::browser
