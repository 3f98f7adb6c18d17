/*
 * Builds and locks byte arrays, and copies and clears Variants. A copy gets its own array,
 * unlocked, and holds the interface through a new reference. Clearing drops the text, the array
 * and the reference.
 */
#include "platform/win32/Variant.h"

namespace platform::win32 {

std::unique_ptr<SafeArray> safeArrayCreateVector(VARTYPE elementType, std::int32_t lowerBound, std::uint32_t count)
{
    if (elementType != VT_UI1)
        return nullptr;
    auto array = std::make_unique<SafeArray>();
    array->elementType = elementType;
    array->lowerBound = lowerBound;
    array->data.assign(count, 0);
    return array;
}

HRESULT safeArrayAccessData(SafeArray* array, void** data)
{
    if (!array || !data)
        return E_INVALIDARG;
    // The count is bookkeeping only; the pointer stays valid as long as the vector keeps its size.
    ++array->locks;
    *data = array->data.data();
    return S_OK;
}

HRESULT safeArrayUnaccessData(SafeArray* array)
{
    // An unaccess with no matching access fails instead of wrapping the count below zero.
    if (!array || array->locks == 0)
        return E_UNEXPECTED;
    --array->locks;
    return S_OK;
}

Variant::Variant(const Variant& other)
    : vt(other.vt), lVal(other.lVal), boolVal(other.boolVal), bstrVal(other.bstrVal),
      parray(other.parray ? std::make_unique<SafeArray>(*other.parray) : nullptr), punkVal(other.punkVal)
{
    if (parray)
        parray->locks = 0;
}

Variant& Variant::operator=(const Variant& other)
{
    if (this != &other) {
        // Copying before the move leaves *this untouched if the copy throws.
        Variant copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void variantInit(Variant& v) { v.vt = VT_EMPTY; }

HRESULT variantClear(Variant& v)
{
    v.vt = VT_EMPTY;
    v.lVal = 0;
    v.boolVal = 0;
    sysFreeString(v.bstrVal);
    v.parray.reset();
    v.punkVal.reset();
    return S_OK;
}

}  // namespace platform::win32
