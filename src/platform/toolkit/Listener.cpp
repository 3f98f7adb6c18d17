/*
 * Attaches a handler to a widget's events for the widget's whole life. The filter object is a
 * child of the target, so it is deleted with it. It runs the handler only for the target's own
 * events of one type.
 */
#include "platform/toolkit/Listener.h"

#include "platform/toolkit/Guard.h"

#include <QObject>

namespace platform::toolkit {

namespace {

class EventListener : public QObject {
public:
    EventListener(QObject* target, QEvent::Type type, std::function<void(QEvent&)> handler)
        : QObject(target), type_(type), handler_(std::move(handler))
    {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == type_)
            guarded("listener", [&] { handler_(*event); });
        // False lets the target handle the event as usual.
        return false;
    }

private:
    QEvent::Type type_;
    std::function<void(QEvent&)> handler_;
};

}  // namespace

void addListener(QObject* widget, QEvent::Type type, std::function<void(QEvent&)> handler)
{
    new EventListener(widget, type, std::move(handler));
}

}  // namespace platform::toolkit
