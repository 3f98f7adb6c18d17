// The "Preview" tab's browser: one browser object, made when the main window builds its
// contents and placed into the window's previewPane, shown the selected node's page; released
// when the window closes.
//
// The browser is held here from createPreviewBrowser to releasePreviewBrowser. When it cannot
// be made (no browser engine), the pane says why and what to do, in place of the page, and
// so does the status line whenever the tab is chosen; every other operation does nothing and
// the window works without a preview. The browser's pages read local files only inside the
// site's output folder (navigateTo sets that folder and the site address before every
// navigation). Nothing waits for a page to load. User-interface thread only.
#pragma once

#include "corvel/sys/win32/tlb/Shdocvw.h"
#include "tarnwick/db/tree/TreeGuiNodeFwd.h"

#include <string>

namespace tarnwick::subwindow {

// Makes the browser, strips it of its bars and places its window into mainWindow()'s
// previewPane. When no browser can be made, puts the reason and what to do into the pane
// instead (a label named "previewNotice") and logs them. Called while the window builds its
// contents, before its shell is first shown: placed then, the browser never makes the shell's
// native window be replaced (see BrowserWindow).
void createPreviewBrowser();
// Show handler of previewPane: fits the browser to the pane, builds and writes the selected
// node's page and shows its file; without one the preview is emptied and the status line
// says why. Without a browser the status line's error says why there is none.
void onPreviewShow();
// Gives the browser's window back, hides it and tells the browser to quit (when it still
// runs), then lets go of it. Safe to call when there is none or twice.
void releasePreviewBrowser();
// Asks the browser to show the address (a file path or a URL) and returns at once. Files of
// the output folder are shown as the site's visitors will see them: addresses under the site
// address are answered from the output folder when the file is there (style sheets, images,
// the other pages), other addresses load as in any browser, and no other local file is read.
void navigateTo(const std::string& address);
// Empties the preview (a blank page).
void clearPreview();
// Why the preview has no page for the node, for the status line: a draft, an invalid basename,
// a page not compiled yet (with its path); "" when its page can be shown.
std::string noPageReason(const db::tree::TreeGuiNode& node);
// The address the browser shows; "" without a browser.
std::string currentBrowserUrl();
std::string getLocationUrl(corvel::sys::win32::tlb::IWebBrowser2* browser);
// The address of a local file in the form the browser reports its address in, so the two can
// be compared: "file://" and the absolute path, blanks kept; only characters that would end
// the path part of an address ("?", "#", "%") are written as escapes.
std::string fileUrl(const std::string& path);

// The browser while it exists, else null (for the window's tests).
corvel::sys::win32::tlb::IWebBrowser2* previewBrowser();

}  // namespace tarnwick::subwindow
