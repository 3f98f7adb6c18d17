// Stand-in until the preview tab's operations are on this branch: the names the selection road
// calls. Goes when tarnwick/subwindow/CompositePreview.h arrives.
#pragma once

#include <string>

namespace tarnwick::subwindow {

// Asks the preview browser to show the address; returns at once. (Nothing yet.)
void navigateTo(const std::string& address);
// The address the preview browser shows ("" yet).
std::string currentBrowserUrl();
// The file's "file:" address: "file:///" and the path with every backslash made "/" (an
// absolute path keeps its one leading "/").
std::string fileUrl(const std::string& path);

}  // namespace tarnwick::subwindow
