// A wait that keeps the user interface alive: while it waits, queued events are dispatched,
// so every handler of the window (commands, Cancel, close) may run nested inside it.
#pragma once

namespace corvel::sys::win32 {

// Waits about `ms` milliseconds while dispatching events. 3 ms or less: one dispatch pass and
// return. Re-entrant: a handler running inside may wait again. Returns at once when the
// application is quitting; without an application object it simply sleeps.
void waitPumping(int ms);

}  // namespace corvel::sys::win32
