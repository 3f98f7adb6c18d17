// Event listeners that belong to their owner rather than to the widget: a field editor or a
// viewer listens to controls that may outlive it (the controls belong to their composite).
// When the EventHooks object goes, its listeners and its signal connections go with it, so no
// handler ever runs on an owner that is gone. Handlers run on the user-interface thread, just
// before the widget's own handling; what they throw is caught and reported (Guard.h).
#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

namespace platform::toolkit {

class EventHooks : public QObject {
public:
    EventHooks() = default;
    EventHooks(const EventHooks&) = delete;
    EventHooks& operator=(const EventHooks&) = delete;

    // Runs the handler when the target receives an event of this type.
    void listen(QObject* target, QEvent::Type type, std::function<void(QEvent&)> handler);
    // A context for QObject::connect: connections made with it end with this object.
    QObject* context() { return this; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QObject> target;
        QEvent::Type type;
        std::function<void(QEvent&)> handler;
    };
    std::vector<Entry> entries_;
};

}  // namespace platform::toolkit
