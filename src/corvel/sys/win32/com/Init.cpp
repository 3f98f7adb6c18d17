#include "corvel/sys/win32/com/Init.h"

#include "platform/win32/ComRuntime.h"

#include <atomic>
#include <mutex>

namespace corvel::sys::win32::com {

namespace {
std::atomic<bool> g_initialized{false};
std::mutex g_startLock;
std::mutex g_stopLock;
}  // namespace

void comInitialize()
{
    std::lock_guard lock(g_startLock);
    if (g_initialized.load())
        return;
    g_initialized.store(true);
    platform::win32::coInitialize();
}

void comUninitialize()
{
    std::lock_guard lock(g_stopLock);
    if (!g_initialized.load())
        return;
    // Objects still holding interfaces release them in their destructors, which have run by
    // now: nothing here waits for a collector.
    g_initialized.store(false);
    platform::win32::coUninitialize();
}

bool comInitialized() { return g_initialized.load(); }

}  // namespace corvel::sys::win32::com
