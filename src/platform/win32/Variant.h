// The automation layer's tagged value (VARIANT) and its one-dimensional byte arrays
// (SAFEARRAY of VT_UI1). A Variant owns what it holds: its text, its array and its interface
// reference go when it is cleared or destroyed; copying copies the text and the array and adds
// a reference to the interface.
#pragma once

#include "platform/win32/Bstr.h"
#include "platform/win32/Unknown.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::win32 {

using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;

inline constexpr VARTYPE VT_EMPTY = 0;
inline constexpr VARTYPE VT_NULL = 1;
inline constexpr VARTYPE VT_I2 = 2;
inline constexpr VARTYPE VT_I4 = 3;
inline constexpr VARTYPE VT_BSTR = 8;
inline constexpr VARTYPE VT_DISPATCH = 9;
inline constexpr VARTYPE VT_ERROR = 10;
inline constexpr VARTYPE VT_BOOL = 11;
inline constexpr VARTYPE VT_UNKNOWN = 13;
inline constexpr VARTYPE VT_UI1 = 17;
inline constexpr VARTYPE VT_ARRAY = 0x2000;

inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// A vector of bytes with its lower bound. Access hands out the storage; the lock count only
// records that someone is using it.
struct SafeArray {
    VARTYPE elementType = VT_UI1;
    std::int32_t lowerBound = 0;
    std::vector<std::uint8_t> data;
    unsigned locks = 0;
};

// A vector of `count` zero elements; only VT_UI1 elements are supported (null otherwise).
std::unique_ptr<SafeArray> safeArrayCreateVector(VARTYPE elementType, std::int32_t lowerBound, std::uint32_t count);
HRESULT safeArrayAccessData(SafeArray* array, void** data);
HRESULT safeArrayUnaccessData(SafeArray* array);

struct Variant {
    VARTYPE vt = VT_EMPTY;
    std::int32_t lVal = 0;        // VT_I4, VT_I2, VT_ERROR
    VARIANT_BOOL boolVal = 0;     // VT_BOOL
    Bstr bstrVal;                 // VT_BSTR
    std::unique_ptr<SafeArray> parray;  // VT_ARRAY | element type; may be null
    ComPtr<IUnknown> punkVal;     // VT_UNKNOWN, VT_DISPATCH

    Variant() = default;
    Variant(const Variant& other);
    Variant(Variant&&) noexcept = default;
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&&) noexcept = default;
    ~Variant() = default;
};

// Sets the type to VT_EMPTY (without releasing: for a Variant never filled).
void variantInit(Variant& v);
// Releases what the Variant holds and sets its type to VT_EMPTY.
HRESULT variantClear(Variant& v);

}  // namespace platform::win32
