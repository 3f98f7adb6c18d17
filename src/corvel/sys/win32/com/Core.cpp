/*
 * Implements the COM helpers over the platform::win32 runtime calls. It covers BSTR conversion
 * through UTF-16, guarded variant clearing and interface releasing. COMStream maps IStream calls
 * onto the shared QIODevice and reports byte counts and positions from what the device returns.
 * Its unsupported operations still clear the out parameters they have.
 */
#include "corvel/sys/win32/com/Core.h"

#include "corvel/core/Exception.h"
#include "corvel/sys/win32/CodePage.h"
#include "corvel/sys/win32/com/Init.h"
#include "corvel/text/convert/Utf.h"

#include <QIODevice>

namespace corvel::sys::win32::com {

namespace pw = platform::win32;

Bstr toBstr(const std::string& text)
{
    // A text that toString16z cannot convert also gives a null BSTR.
    std::optional<std::u16string> units = toString16z(text);
    if (!units)
        return Bstr();
    return pw::sysAllocString(units->c_str());
}

std::string fromBstr(const Bstr& text)
{
    std::uint32_t length = pw::sysStringLen(text);
    if (text.isNull() || length == 0)
        return std::string();
    // The view spans the counted length, so it does not stop at a zero character inside the BSTR.
    return corvel::text::convert::toUtf8(std::u16string_view(text.data(), length));
}

void freeBstr(Bstr& text)
{
    if (!text.isNull())
        pw::sysFreeString(text);
}

void clearVariant(Variant& v)
{
    // After comUninitialize the variant is left as it is and not handed to the runtime.
    if (comInitialized())
        pw::variantClear(v);
}

bool guidEquals(const GUID& a, const GUID& b)
{
    return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 && a.data4 == b.data4;
}

bool release(IUnknown* object) noexcept
{
    if (!object)
        return false;
    // The try is needed because the function is noexcept: an exception leaving Release would
    // otherwise end the program.
    try {
        object->Release();
        return true;
    } catch (...) {
        return false;
    }
}

COMStream::COMStream(std::shared_ptr<QIODevice> stream) : stream_(std::move(stream)) {}

HRESULT COMStream::Read(void* buffer, ULONG count, ULONG* done)
{
    // A negative device result is reported as 0 bytes done.
    qint64 n = stream_->read(static_cast<char*>(buffer), count);
    if (done)
        *done = n > 0 ? static_cast<ULONG>(n) : 0;
    return pw::S_OK;
}

HRESULT COMStream::Write(const void* buffer, ULONG count, ULONG* done)
{
    qint64 n = stream_->write(static_cast<const char*>(buffer), count);
    if (done)
        *done = n > 0 ? static_cast<ULONG>(n) : 0;
    return pw::S_OK;
}

HRESULT COMStream::Seek(std::int64_t move, std::uint32_t origin, std::uint64_t* position)
{
    qint64 base = 0;
    switch (origin) {
    case STREAM_SEEK_SET: base = 0; break;
    case STREAM_SEEK_CUR: base = stream_->pos(); break;
    case STREAM_SEEK_END: base = stream_->size(); break;
    default: throw corvel::core::IllegalArgumentException("origin");
    }
    // Example: on a 100-byte device, END with move -10 targets 90. A CUR move past the start gives
    // a negative target, which is refused before the device sees it.
    qint64 target = base + move;
    HRESULT hr = target >= 0 && stream_->seek(target) ? pw::S_OK : pw::STG_E_INVALIDFUNCTION;
    // The position is read back from the device, so after a refused seek it tells the unchanged
    // position.
    if (position)
        *position = static_cast<std::uint64_t>(stream_->pos());
    return hr;
}

HRESULT COMStream::SetSize(std::uint64_t) { return pw::E_NOTIMPL; }

HRESULT COMStream::CopyTo(IStream*, std::uint64_t, std::uint64_t* read, std::uint64_t* written)
{
    if (read)
        *read = 0;
    if (written)
        *written = 0;
    return pw::E_NOTIMPL;
}

HRESULT COMStream::Commit(std::uint32_t) { return pw::E_NOTIMPL; }
HRESULT COMStream::Revert() { return pw::E_NOTIMPL; }
HRESULT COMStream::LockRegion(std::uint64_t, std::uint64_t, std::uint32_t) { return pw::E_NOTIMPL; }
HRESULT COMStream::UnlockRegion(std::uint64_t, std::uint64_t, std::uint32_t) { return pw::E_NOTIMPL; }

HRESULT COMStream::Stat(STATSTG* stat, std::uint32_t)
{
    if (!stat)
        return pw::E_POINTER;
    *stat = STATSTG{};
    stat->type = pw::STGTY_STREAM;
    stat->size = static_cast<std::uint64_t>(stream_->size());
    return pw::S_OK;
}

HRESULT COMStream::Clone(IStream** stream)
{
    if (stream)
        *stream = nullptr;
    return pw::E_NOTIMPL;
}

}  // namespace corvel::sys::win32::com
