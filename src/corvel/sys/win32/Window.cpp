/*
 * Holds one replaceable provider in a function-local static; installing an empty function brings
 * captionHeight back to 0.
 */
#include "corvel/sys/win32/Window.h"

namespace corvel::sys::win32 {

namespace {
std::function<int()>& provider()
{
    static std::function<int()> p;
    return p;
}
}  // namespace

int captionHeight()
{
    auto& p = provider();
    return p ? p() : 0;
}

void setCaptionHeightProvider(std::function<int()> p) { provider() = std::move(p); }

}  // namespace corvel::sys::win32
