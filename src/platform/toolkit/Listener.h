// Event listeners on widgets, in the manner of "add a listener for Show / Resize": the handler
// runs when the widget receives an event of the given type, just before the widget's own
// handling (the widget's geometry and visibility are already the new ones). The listener belongs to the
// widget and goes with it. Handlers run on the user-interface thread; what they throw is caught
// and reported (Guard.h).
#pragma once

#include <QEvent>

#include <functional>

class QObject;

namespace platform::toolkit {

void addListener(QObject* widget, QEvent::Type type, std::function<void(QEvent&)> handler);

}  // namespace platform::toolkit
