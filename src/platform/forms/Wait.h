// The message-dispatching wait over Qt's event loop, standing in for the forms library's wait.
#pragma once

namespace platform::forms {

// ms <= 3: one dispatch pass of what is queued, never blocking. Otherwise a nested event loop
// ended by a single-shot timer of ms; events (and thus every handler) run inside it. Returns
// at once once the application is quitting; without a QCoreApplication it sleeps.
void wait(int ms);

// True once QCoreApplication::quit/exit has been asked for (or the application is going down).
bool quitting();

}  // namespace platform::forms
