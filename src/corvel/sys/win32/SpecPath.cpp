/*
 * Forwards to the Wrapper functions. exeDir cuts exePath after its last "/", and gives the empty
 * text when that path is empty or has no slash.
 */
#include "corvel/sys/win32/SpecPath.h"

#include "corvel/sys/win32/Wrapper.h"

namespace corvel::sys::win32 {

std::string appDataPath() { return specialFolderPath(CSIDL_APPDATA); }

std::string exePath() { return moduleFileName(nullptr); }

std::string exeDir()
{
    std::string path = exePath();
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    return path.substr(0, slash + 1);
}

}  // namespace corvel::sys::win32
