// COM for the whole process: initialised once at start-up and shut down once at exit. The flag
// tells the rest of the library whether COM is up (clearVariant does nothing after shut-down).
// Start-up and shut-down each run under a lock of their own; the flag itself may be read from
// any thread without one.
#pragma once

namespace corvel::sys::win32::com {

// When COM is not up yet: sets the flag and initialises COM on the calling thread (its result
// is not checked). Call it on the user-interface thread, at start-up.
void comInitialize();
// When COM is up: clears the flag and shuts COM down on the calling thread.
void comUninitialize();
bool comInitialized();

}  // namespace corvel::sys::win32::com
