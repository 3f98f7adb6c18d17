// The pointer's position on the display. Tests cannot move the real pointer (the offscreen
// platform has none to speak of), so they install a provider that answers instead.
#pragma once

#include <QPoint>

#include <functional>

namespace platform::toolkit {

// The pointer's current position in display (global) coordinates.
QPoint cursorLocation();

// Replaces where cursorLocation comes from; an empty function restores the real pointer.
void setCursorLocationProvider(std::function<QPoint()> provider);

}  // namespace platform::toolkit
