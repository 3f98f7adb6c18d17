// The UI part of the test support: the widget application and the resets of the window's state.
#pragma once

#include "support/TestEnv.h"

namespace tarnwick::test {

// Creates the one QApplication of the test process on first call (offscreen platform unless
// QT_QPA_PLATFORM says otherwise) and returns; later calls do nothing.
void ensureApp();

}  // namespace tarnwick::test
