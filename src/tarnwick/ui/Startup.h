// The configuration's start-up as the program runs it, with its failures shown to the user.
//
// A start-up that fails before the window exists (the data folder cannot be made or opened,
// the log cannot be opened, the settings cannot be loaded, the database cannot be opened or its
// missing tables cannot be made) ends the program. A user who started it from the desktop has
// no terminal, so the failure is written to the standard output and, where a person can answer
// it, shown in an error box that names the folder and the reason. On a platform that shows nothing (offscreen, minimal) no box opens, so
// the program ends at once instead of waiting for an answer.
// Runs on the process's only thread, before any window.
#pragma once

#include <string>

namespace tarnwick::ui {

// config::initialize, and the check that it made the configuration object. Returns true when
// the program can go on; false after reporting the failure (the log, when it was opened, is
// closed again). A second copy of the program on the same data folder is refused here.
bool startConfiguration();

// "Tarnwick cannot start.", the reason and the data folder (the one tried when it could not be
// had; "(none)" when no folder could be named).
std::string startupFailureMessage(const std::string& reason);

// Writes `message` to the standard output and shows it in an error box where a display can be
// reached and a person can answer it, making the application object for it when none exists
// yet (and disposing it again).
void reportStartupFailure(const std::string& message);

}  // namespace tarnwick::ui
