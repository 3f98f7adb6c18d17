#include "tarnwick/ui/PendingPreview.h"

#include <algorithm>

namespace tarnwick::subwindow {

void navigateTo(const std::string&) {}

std::string currentBrowserUrl() { return {}; }

std::string fileUrl(const std::string& path)
{
    // An absolute path here begins with its own "/".
    std::string address = (path.starts_with('/') ? "file://" : "file:///") + path;
    std::replace(address.begin(), address.end(), '\\', '/');
    return address;
}

}  // namespace tarnwick::subwindow
