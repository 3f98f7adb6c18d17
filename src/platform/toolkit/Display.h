// The display: the process's one QApplication, which its owner (the entry function, or a test's
// ensureApp) creates first and destroys last. Toolkit objects that lazily make Qt objects
// (images, Qt actions) register here to drop them while the display is being disposed, so no
// Qt GUI object outlives the QApplication. Everything runs on the user-interface thread.
#pragma once

#include <functional>

namespace platform::toolkit {

// True while a QApplication exists; no widget, icon or pixmap may be made otherwise.
bool displayExists();

// Runs `listener` once when the current display is disposed (from the QApplication's
// destructor, while widgets and the platform are still usable). Returns an id for
// removeDisposeListener. Listeners must not throw; one that does is reported and skipped.
int addDisposeListener(std::function<void()> listener);
void removeDisposeListener(int id);

}  // namespace platform::toolkit
