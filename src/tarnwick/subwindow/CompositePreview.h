// The "Preview" tab's browser: one browser object, made when the main window builds its
// contents and placed into the window's previewPane, shown the selected node's page; released
// when the window closes.
//
// The browser is held here from createPreviewBrowser to releasePreviewBrowser. When it cannot
// be made (no browser engine), every operation does nothing and the window works without a
// preview. The browser's pages read local files only inside the site's output folder
// (navigateTo sets that folder before every navigation). Nothing waits for a page to load.
// User-interface thread only.
#pragma once

#include "corvel/sys/win32/tlb/Shdocvw.h"

#include <string>

namespace tarnwick::subwindow {

// Makes the browser, strips it of its bars and places its window into mainWindow()'s
// previewPane. Logs and leaves the preview empty when no browser can be made.
void createPreviewBrowser();
// Show handler of previewPane: fits the browser to the pane, builds and writes the selected
// node's page and shows its file (the browser keeps its page when there is no file).
void onPreviewShow();
// Gives the browser's window back, hides it and tells the browser to quit (when it still
// runs), then lets go of it. Safe to call when there is none or twice.
void releasePreviewBrowser();
// Asks the browser to show the address (a file path or a URL) and returns at once.
void navigateTo(const std::string& address);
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
