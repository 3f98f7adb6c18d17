// Window handles: numbers standing for the top-level windows of objects that other code drives
// by handle (the browser's window), so that a handle can be tested for life after the window is
// gone, as IsWindow does. A handle dies when it is unregistered or when its window object is
// destroyed. Used from the user-interface thread only.
#pragma once

#include <cstdint>

class QObject;

namespace platform::win32 {

using HWND = std::uintptr_t;

// A new handle (never 0) for the window.
HWND registerWindow(QObject* window);
void unregisterWindow(HWND window);
// True while the handle is registered and its window object exists.
bool isWindow(HWND window);
// The window object of a live handle; null otherwise.
QObject* windowObject(HWND window);

}  // namespace platform::win32
