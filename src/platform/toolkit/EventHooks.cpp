/*
 * Keeps event handlers that belong to this object: listen makes it the target's event filter and
 * records target, type and handler, and eventFilter runs each matching handler, guarded.
 */
#include "platform/toolkit/EventHooks.h"

#include "platform/toolkit/Guard.h"

namespace platform::toolkit {

void EventHooks::listen(QObject* target, QEvent::Type type, std::function<void(QEvent&)> handler)
{
    target->installEventFilter(this);
    entries_.push_back({target, type, std::move(handler)});
}

bool EventHooks::eventFilter(QObject* watched, QEvent* event)
{
    // Copied: a handler may add listeners.
    std::vector<std::function<void(QEvent&)>> due;
    for (const Entry& e : entries_)
        if (e.target == watched && e.type == event->type())
            due.push_back(e.handler);
    // Returning false afterwards lets the widget still handle the event itself.
    for (auto& handler : due)
        guarded("event listener", [&] { handler(*event); });
    return false;
}

}  // namespace platform::toolkit
