// Opening a file, folder or web address with the desktop's default application.
#pragma once

#include <string>

namespace corvel::sys::win32 {

// Opens the target with its default application; reports no failure (whatever the desktop's
// opener shows is all the user sees).
void shellOpen(const std::string& target);

}  // namespace corvel::sys::win32
