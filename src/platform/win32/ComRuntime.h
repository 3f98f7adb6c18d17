// The COM run time as the program needs it: a thread says it uses COM (coInitialize) before it
// creates objects, and classes are created by class id through a table of registered class
// factories (coRegisterClass), as the system's class registrations serve on Windows. A class
// registers the creation contexts it serves; asking for another context, or for a class nobody
// registered, gives REGDB_E_CLASSNOTREG.
#pragma once

#include "platform/win32/Unknown.h"

#include <cstdint>
#include <functional>

namespace platform::win32 {

inline constexpr std::uint32_t CLSCTX_INPROC_SERVER = 0x1;
inline constexpr std::uint32_t CLSCTX_LOCAL_SERVER = 0x4;

// Makes one object and hands out the interface `iid` of it in *object (one reference), or
// fails with a COM error code. Must not throw.
using ClassFactory = std::function<HRESULT(const GUID& iid, void** object)>;

// Per thread, counted: S_OK the first time, S_FALSE when the thread already uses COM.
HRESULT coInitialize();
void coUninitialize();
bool coInitialized();

void coRegisterClass(const GUID& clsid, std::uint32_t contexts, ClassFactory factory);
void coRevokeClass(const GUID& clsid);

// CO_E_NOTINITIALIZED when the calling thread has not initialised COM, CLASS_E_NOAGGREGATION
// for an outer object, else what the class factory answers (an exception it lets escape gives
// E_UNEXPECTED). *object is null unless the result is a success.
HRESULT coCreateInstance(const GUID& clsid, IUnknown* outer, std::uint32_t context, const GUID& iid, void** object);

}  // namespace platform::win32
