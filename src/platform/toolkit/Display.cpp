#include "platform/toolkit/Display.h"

#include "platform/toolkit/Guard.h"

#include <QApplication>

#include <map>
#include <utility>

namespace platform::toolkit {

namespace {

struct DisposeState {
    std::map<int, std::function<void()>> listeners;
    int nextId = 1;
    // qAddPostRoutine's list is emptied when it runs, so the routine is added once per display.
    bool hooked = false;
};

// Never destroyed: objects with static lifetime may still remove their listeners at exit.
DisposeState& disposeState()
{
    static auto* state = new DisposeState;
    return *state;
}

void runDisposeListeners()
{
    auto& state = disposeState();
    state.hooked = false;
    auto listeners = std::exchange(state.listeners, {});
    for (auto& [id, listener] : listeners)
        guarded("display dispose", listener);
}

}  // namespace

bool displayExists() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

int addDisposeListener(std::function<void()> listener)
{
    auto& state = disposeState();
    if (!state.hooked) {
        qAddPostRoutine(runDisposeListeners);
        state.hooked = true;
    }
    int id = state.nextId++;
    state.listeners.emplace(id, std::move(listener));
    return id;
}

void removeDisposeListener(int id) { disposeState().listeners.erase(id); }

}  // namespace platform::toolkit
