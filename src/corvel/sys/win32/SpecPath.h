// The user's application-data folder and the program's own path and folder.
#pragma once

#include <string>

namespace corvel::sys::win32 {

// The user's application-data folder without a trailing "/", created when missing; the empty
// text when it cannot be had.
std::string appDataPath();
// The full path of the running program file.
std::string exePath();
// The folder of the program file, ending in "/" (a program at /app gives "/").
std::string exeDir();

}  // namespace corvel::sys::win32
