// Opening a file, folder or web address with the desktop's default application.
#pragma once

#include <functional>
#include <string>

namespace corvel::sys::win32 {

// Opens the target with its default application through the desktop's opener (xdg-open, or
// the program TARNWICK_OPENER names), started directly with an argument vector, never through
// a shell. Returns why it could not be started ("" when it was): an empty target, a local path
// (one starting with "/") that is not there, an opener that is not installed. When the opener
// started and later ends with a failure (it found no application for the target, say),
// `failedLater` is told why from the event loop; without an application object, or once it is
// gone, nobody watches. The opener is never waited for: the application it starts may run for
// as long as the user keeps it open, beyond this program's end.
std::string shellOpen(const std::string& target, std::function<void(const std::string& why)> failedLater = {});

}  // namespace corvel::sys::win32
