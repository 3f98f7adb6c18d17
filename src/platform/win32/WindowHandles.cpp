/*
 * Maps handle numbers to guarded pointers. A handle whose object has been destroyed is dropped
 * from the map the first time it is looked up.
 */
#include "platform/win32/WindowHandles.h"

#include <QObject>
#include <QPointer>

#include <map>

namespace platform::win32 {

namespace {

struct Table {
    std::map<HWND, QPointer<QObject>> windows;
    HWND next = 0x10000;
};

Table& table()
{
    static Table t;
    return t;
}

}  // namespace

HWND registerWindow(QObject* window)
{
    Table& t = table();
    HWND h = t.next;
    // Handles are even numbers counting up from 0x10000, so none is 0 and none is handed out
    // twice.
    t.next += 2;
    t.windows.emplace(h, QPointer<QObject>(window));
    return h;
}

void unregisterWindow(HWND window) { table().windows.erase(window); }

bool isWindow(HWND window) { return windowObject(window) != nullptr; }

QObject* windowObject(HWND window)
{
    Table& t = table();
    auto it = t.windows.find(window);
    if (it == t.windows.end())
        return nullptr;
    if (!it->second) {
        t.windows.erase(it);
        return nullptr;
    }
    return it->second.data();
}

}  // namespace platform::win32
