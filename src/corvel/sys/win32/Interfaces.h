// The standard COM interfaces and result codes the library works with, declared by the
// platform layer (platform/win32) and named here in the library's own namespace.
#pragma once

#include "platform/win32/Bstr.h"
#include "platform/win32/Guid.h"
#include "platform/win32/Unknown.h"
#include "platform/win32/Variant.h"
#include "platform/win32/WindowHandles.h"

namespace corvel::sys::win32 {

using platform::win32::Bstr;
using platform::win32::ComPtr;
using platform::win32::GUID;
using platform::win32::HRESULT;
using platform::win32::HWND;
using platform::win32::IDispatch;
using platform::win32::ISequentialStream;
using platform::win32::IStream;
using platform::win32::IUnknown;
using platform::win32::SafeArray;
using platform::win32::STATSTG;
using platform::win32::ULONG;
using platform::win32::Variant;

}  // namespace corvel::sys::win32
