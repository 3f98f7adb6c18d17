// The browser object over Qt WebEngine: the class behind createInternetExplorer. Its window (a
// BrowserWindow) is a top-level widget until the program places it into one of its own; the
// page renders in the engine's own process.
//
// - registerBrowserClass makes the class known to the COM run time. Until it is called, and
//   whenever the engine cannot start (no QApplication, not on its thread, running as root with
//   the engine's sandbox on, the engine's helper program missing), creation gives null and the
//   program carries on without a browser. whyNoBrowser says why in words for the user; it is
//   decided before the engine is touched, because the engine itself ends the whole process in
//   the last two cases.
// - The browser lives while its window exists and its page's process runs; then every call
//   answers RPC_E_DISCONNECTED and its window handle is dead. Quit hides the window and lets it
//   go; the last Release deletes what is left.
// - Pages read local files only in the folder of their own document and below it, or in the
//   folder set with setLocalFileRoot or setSite (see FileAccessGuard).
// User-interface thread only.
#pragma once

#include "corvel/sys/win32/Interfaces.h"
#include "corvel/sys/win32/tlb/Shdocvw.h"

#include <QStringList>

#include <optional>
#include <string>

class QWidget;

namespace platform::browser {

void registerBrowserClass();

// What keeps the engine from making a browser, for the user: the reason (a clause, without a
// full stop) and what to do about it (whole sentences naming the program as `program`; empty
// when nothing can be done). The engine's sandbox is never turned off here: that is the user's
// choice.
struct NoBrowser {
    std::string reason;
    std::string advice;
};
// Nothing while a browser can be made now. Read afresh at every call from the environment and
// the application, as the engine would read them at its start; nothing is kept.
std::optional<NoBrowser> whyNoBrowser(const std::string& program);
// The same for a program started with `arguments` (as QCoreApplication::arguments gives them).
std::optional<NoBrowser> whyNoBrowser(const std::string& program, const QStringList& arguments);

// The widget of a browser's window handle (get_HWND), to place it into a pane; null when the
// handle is dead.
QWidget* browserWindow(corvel::sys::win32::HWND window);
// Gives the browser's window a new parent widget (null: a top-level window again), keeping it
// shown when it was; returns the former parent (null when it was top-level or the handle is
// dead). Sizes and positions set afterwards are relative to the new parent.
QWidget* setParent(corvel::sys::win32::HWND window, QWidget* parent);
QWidget* getParent(corvel::sys::win32::HWND window);

// Lets the browser's pages read local files in `folder` and below it instead of only beside
// their own document; the empty text restores that. False when the browser is not one of
// these or has gone.
bool setLocalFileRoot(corvel::sys::win32::tlb::IWebBrowser2* browser, const std::string& folder);
// Shows `folder` as the site at `address` as its visitors see it (FileAccessGuard::setSite):
// its files at preview addresses, the site's address answered from the folder when the file
// is there, remote addresses loaded as any browser would; `indexName` is a folder's page. The
// empty folder ends it. False when the browser is not one of these or has gone.
bool setSite(corvel::sys::win32::tlb::IWebBrowser2* browser, const std::string& folder, const std::string& address,
             const std::string& indexName);

}  // namespace platform::browser
