/*
 * Forwards the pumping wait to the platform forms layer.
 */
#include "corvel/sys/win32/Process.h"

#include "platform/forms/Wait.h"

namespace corvel::sys::win32 {

void waitPumping(int ms) { platform::forms::wait(ms); }

}  // namespace corvel::sys::win32
