// Window metrics that the support library cannot compute itself: it links no widget library,
// so the desktop application installs a provider at start-up.
#pragma once

#include <functional>

namespace corvel::sys::win32 {

// The height of a window caption in pixels; 0 until a provider is installed.
int captionHeight();
void setCaptionHeightProvider(std::function<int()> provider);

}  // namespace corvel::sys::win32
