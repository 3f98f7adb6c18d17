#include "corvel/sys/win32/Shell32.h"

#include "corvel/sys/win32/Wrapper.h"

namespace corvel::sys::win32 {

namespace {
constexpr int SW_SHOWMAXIMIZED = 3;
}

void shellOpen(const std::string& target)
{
    shellExecute(nullptr, std::string(), target, std::string(), std::string(), SW_SHOWMAXIMIZED);
}

}  // namespace corvel::sys::win32
