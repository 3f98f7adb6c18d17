// COM plumbing of the library: BSTR texts to and from UTF-8, VARIANT clearing, GUID comparison,
// releasing interfaces (also on the way out of an action that throws), the reference-counted
// base for objects the library hands to COM, and an IStream over a Qt byte stream.
//
// Texts: toBstr("") gives a null BSTR and fromBstr gives "" for a null or empty one, so the
// empty text and the missing text stay one value on the library's side while the automation
// layer keeps them apart.
#pragma once

#include "corvel/sys/win32/Interfaces.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

class QIODevice;

namespace corvel::sys::win32::com {

// A BSTR of the text, ending at its first zero character (a text beginning with one gives an
// empty, non-null BSTR); the empty text gives null.
Bstr toBstr(const std::string& text);
// The UTF-8 form of the BSTR's counted characters; null or empty gives the empty text.
std::string fromBstr(const Bstr& text);
void freeBstr(Bstr& text);
// Releases what the VARIANT holds while COM is up; after shut-down it does nothing.
void clearVariant(Variant& v);
bool guidEquals(const GUID& a, const GUID& b);
// Calls Release once; false for null or when the call throws.
bool release(IUnknown* object) noexcept;

// Runs the destructor of the object's class and those of its bases, leaving the memory.
template <class T>
void runDestructors(T* object) noexcept
{
    std::destroy_at(object);
}

// Runs the action, then releases the interface (when not null), also when the action throws.
template <class F>
decltype(auto) releaseAfter(IUnknown* object, F&& action)
{
    struct Guard {
        IUnknown* object;
        ~Guard() { release(object); }
    } guard{object};
    return std::forward<F>(action)();
}

// Runs the action, then clears the VARIANT, also when the action throws.
template <class F>
decltype(auto) clearAfter(Variant& v, F&& action)
{
    struct Guard {
        Variant& v;
        ~Guard() { clearVariant(v); }
    } guard{v};
    return std::forward<F>(action)();
}

// The base of objects handed to COM, implementing the interfaces Is... (each with a static
// iid). It starts with one reference, owned by its maker; the Release that brings the count to
// 0 runs the destructors once and frees the memory, which comes from the C heap. Not copyable.
// QueryInterface gives IUnknown, each of Is..., and IDispatch when one of them derives from it.
// The dispatch operations are answered "not implemented": no object takes calls by name.
template <class... Is>
class Implements : public Is... {
    using First = std::tuple_element_t<0, std::tuple<Is...>>;

public:
    Implements() = default;
    Implements(const Implements&) = delete;
    Implements& operator=(const Implements&) = delete;
    virtual ~Implements() = default;

    static void* operator new(std::size_t size)
    {
        if (void* p = std::malloc(size))
            return p;
        throw std::bad_alloc();
    }
    static void operator delete(void* p) noexcept { std::free(p); }

    ULONG AddRef() override { return static_cast<ULONG>(++count_); }

    ULONG Release() override
    {
        std::int32_t left = --count_;
        if (left > 0)
            return static_cast<ULONG>(left);
        if (left == 0 && !destroyed_) {
            destroyed_ = true;
            void* memory = dynamic_cast<void*>(this);
            runDestructors(this);
            std::free(memory);
        }
        return 0;
    }

    HRESULT QueryInterface(const GUID& iid, void** object) override
    {
        if (!object)
            return platform::win32::E_POINTER;
        *object = nullptr;
        void* found = nullptr;
        if (guidEquals(iid, IUnknown::iid))
            found = static_cast<IUnknown*>(static_cast<First*>(this));
        else if (guidEquals(iid, IDispatch::iid))
            found = dispatchInterface();
        else
            ((found = found ? found : (guidEquals(iid, Is::iid) ? static_cast<void*>(static_cast<Is*>(this)) : nullptr)),
             ...);
        if (!found)
            return platform::win32::E_NOINTERFACE;
        AddRef();
        *object = found;
        return platform::win32::S_OK;
    }

    virtual HRESULT GetTypeInfoCount(unsigned* count)
    {
        if (count)
            *count = 0;
        return platform::win32::E_NOTIMPL;
    }
    virtual HRESULT GetTypeInfo(unsigned, platform::win32::LCID, platform::win32::ITypeInfo** info)
    {
        if (info)
            *info = nullptr;
        return platform::win32::E_NOTIMPL;
    }
    virtual HRESULT GetIDsOfNames(const GUID&, const char16_t* const*, unsigned, platform::win32::LCID,
                                  platform::win32::DISPID*)
    {
        return platform::win32::DISP_E_UNKNOWNNAME;
    }
    virtual HRESULT Invoke(platform::win32::DISPID, const GUID&, platform::win32::LCID, std::uint16_t,
                           platform::win32::DISPPARAMS*, Variant*, platform::win32::EXCEPINFO*, unsigned*)
    {
        return platform::win32::DISP_E_MEMBERNOTFOUND;
    }

    // The current count (for tests and diagnostics).
    std::int32_t referenceCount() const { return count_.load(); }

private:
    template <class I>
    void* asDispatch()
    {
        if constexpr (std::is_base_of_v<IDispatch, I>)
            return static_cast<IDispatch*>(static_cast<I*>(this));
        else
            return nullptr;
    }
    void* dispatchInterface()
    {
        void* found = nullptr;
        ((found = found ? found : asDispatch<Is>()), ...);
        return found;
    }

    std::atomic<std::int32_t> count_{1};
    bool destroyed_ = false;
};

// Seek origins of IStream.
inline constexpr std::uint32_t STREAM_SEEK_SET = 0;
inline constexpr std::uint32_t STREAM_SEEK_CUR = 1;
inline constexpr std::uint32_t STREAM_SEEK_END = 2;

// An IStream over a seekable Qt byte stream (which it shares; the device must be open).
// Reading, writing, seeking and Stat work; the other operations answer E_NOTIMPL. A seek with
// an unknown origin throws IllegalArgumentException("origin"); a seek the device refuses
// (before the start) answers STG_E_INVALIDFUNCTION and keeps the position.
class COMStream : public Implements<IStream> {
public:
    explicit COMStream(std::shared_ptr<QIODevice> stream);

    HRESULT Read(void* buffer, ULONG count, ULONG* done) override;
    HRESULT Write(const void* buffer, ULONG count, ULONG* done) override;
    HRESULT Seek(std::int64_t move, std::uint32_t origin, std::uint64_t* position) override;
    HRESULT SetSize(std::uint64_t size) override;
    HRESULT CopyTo(IStream* target, std::uint64_t count, std::uint64_t* read, std::uint64_t* written) override;
    HRESULT Commit(std::uint32_t flags) override;
    HRESULT Revert() override;
    HRESULT LockRegion(std::uint64_t offset, std::uint64_t count, std::uint32_t type) override;
    HRESULT UnlockRegion(std::uint64_t offset, std::uint64_t count, std::uint32_t type) override;
    HRESULT Stat(STATSTG* stat, std::uint32_t flags) override;
    HRESULT Clone(IStream** stream) override;

private:
    std::shared_ptr<QIODevice> stream_;
};

}  // namespace corvel::sys::win32::com
