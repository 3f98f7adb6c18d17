/*
 * Keeps a per-thread initialisation count and one process-wide table from class id to its served
 * contexts and factory, guarded by a mutex. coRegisterClass and coRevokeClass edit the table.
 * coCreateInstance checks the calling thread's count, copies the matching factory under the lock
 * and calls it after the lock is released.
 */
#include "platform/win32/ComRuntime.h"

#include <map>
#include <mutex>
#include <tuple>

namespace platform::win32 {

namespace {

thread_local int t_initCount = 0;

struct GuidLess {
    bool operator()(const GUID& a, const GUID& b) const
    {
        // Orders by data1, then data2, data3 and the data4 bytes, so equal GUIDs compare
        // equivalent and the map finds them.
        return std::tie(a.data1, a.data2, a.data3, a.data4) < std::tie(b.data1, b.data2, b.data3, b.data4);
    }
};

struct Registration {
    std::uint32_t contexts = 0;
    ClassFactory factory;
};

struct ClassTable {
    std::mutex mutex;
    std::map<GUID, Registration, GuidLess> classes;
};

ClassTable& classTable()
{
    static ClassTable t;
    return t;
}

}  // namespace

HRESULT coInitialize() { return t_initCount++ == 0 ? S_OK : S_FALSE; }

void coUninitialize()
{
    if (t_initCount > 0)
        --t_initCount;
}

bool coInitialized() { return t_initCount > 0; }

void coRegisterClass(const GUID& clsid, std::uint32_t contexts, ClassFactory factory)
{
    ClassTable& t = classTable();
    std::lock_guard lock(t.mutex);
    // Registering a class id again replaces its contexts and factory.
    t.classes[clsid] = Registration{contexts, std::move(factory)};
}

void coRevokeClass(const GUID& clsid)
{
    ClassTable& t = classTable();
    std::lock_guard lock(t.mutex);
    t.classes.erase(clsid);
}

HRESULT coCreateInstance(const GUID& clsid, IUnknown* outer, std::uint32_t context, const GUID& iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!coInitialized())
        return CO_E_NOTINITIALIZED;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    ClassFactory factory;
    {
        ClassTable& t = classTable();
        std::lock_guard lock(t.mutex);
        auto it = t.classes.find(clsid);
        // Contexts are bit masks: a class registered with 0x1 is served for a request of 0x5, but
        // not for one of 0x4.
        if (it == t.classes.end() || !(it->second.contexts & context))
            return REGDB_E_CLASSNOTREG;
        factory = it->second.factory;
    }
    // The factory runs outside the lock: it may create other objects.
    HRESULT hr = E_UNEXPECTED;
    try {
        hr = factory(iid, object);
    } catch (...) {
        hr = E_UNEXPECTED;
    }
    if (!succeeded(hr))
        *object = nullptr;
    return hr;
}

}  // namespace platform::win32
