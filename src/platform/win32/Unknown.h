// The COM interface model as the program's automation code uses it: result codes, the base
// interfaces IUnknown, IDispatch and IStream, and ComPtr, the owner of one interface reference.
// Interfaces are abstract classes with a static `iid`; objects count their references and go
// away at the Release that brings the count to 0. Nothing here crosses a process or a C frame:
// these are plain C++ objects that keep COM's contracts.
#pragma once

#include "platform/win32/Guid.h"

#include <cstdint>
#include <utility>

namespace platform::win32 {

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;
using DISPID = std::int32_t;
using LCID = std::uint32_t;

constexpr HRESULT hresult(std::uint32_t code) { return static_cast<HRESULT>(code); }
constexpr bool succeeded(HRESULT hr) { return hr >= 0; }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = hresult(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = hresult(0x80004002);
inline constexpr HRESULT E_POINTER = hresult(0x80004003);
inline constexpr HRESULT E_FAIL = hresult(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = hresult(0x8000FFFF);
inline constexpr HRESULT E_INVALIDARG = hresult(0x80070057);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = hresult(0x80020003);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = hresult(0x80020006);
inline constexpr HRESULT STG_E_INVALIDFUNCTION = hresult(0x80030001);
inline constexpr HRESULT CO_E_NOTINITIALIZED = hresult(0x800401F0);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = hresult(0x80040154);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = hresult(0x80040110);
inline constexpr HRESULT CO_E_SERVER_EXEC_FAILURE = hresult(0x80080005);
inline constexpr HRESULT RPC_E_DISCONNECTED = hresult(0x80010108);

struct Variant;
struct ITypeInfo;   // never handed out: no object of ours has type information
struct DISPPARAMS;  // nor takes calls by name
struct EXCEPINFO;

class IUnknown {
public:
    static constexpr GUID iid{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    virtual HRESULT QueryInterface(const GUID& iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;  // an object is destroyed by its last Release, never through an interface
};

class IDispatch : public IUnknown {
public:
    static constexpr GUID iid{0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    virtual HRESULT GetTypeInfoCount(unsigned* count) = 0;
    virtual HRESULT GetTypeInfo(unsigned index, LCID locale, ITypeInfo** info) = 0;
    virtual HRESULT GetIDsOfNames(const GUID& iid, const char16_t* const* names, unsigned count, LCID locale,
                                  DISPID* ids) = 0;
    virtual HRESULT Invoke(DISPID member, const GUID& iid, LCID locale, std::uint16_t flags, DISPPARAMS* params,
                           Variant* result, EXCEPINFO* exception, unsigned* argumentError) = 0;

protected:
    ~IDispatch() = default;
};

class ISequentialStream : public IUnknown {
public:
    virtual HRESULT Read(void* buffer, ULONG count, ULONG* done) = 0;
    virtual HRESULT Write(const void* buffer, ULONG count, ULONG* done) = 0;

protected:
    ~ISequentialStream() = default;
};

inline constexpr std::uint32_t STGTY_STREAM = 2;

struct STATSTG {
    const char16_t* name = nullptr;
    std::uint32_t type = 0;
    std::uint64_t size = 0;
    std::uint32_t mode = 0;
    std::uint32_t locksSupported = 0;
    GUID clsid;
    std::uint32_t stateBits = 0;
};

class IStream : public ISequentialStream {
public:
    static constexpr GUID iid{0x0000000C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    virtual HRESULT Seek(std::int64_t move, std::uint32_t origin, std::uint64_t* position) = 0;
    virtual HRESULT SetSize(std::uint64_t size) = 0;
    virtual HRESULT CopyTo(IStream* target, std::uint64_t count, std::uint64_t* read, std::uint64_t* written) = 0;
    virtual HRESULT Commit(std::uint32_t flags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT LockRegion(std::uint64_t offset, std::uint64_t count, std::uint32_t type) = 0;
    virtual HRESULT UnlockRegion(std::uint64_t offset, std::uint64_t count, std::uint32_t type) = 0;
    virtual HRESULT Stat(STATSTG* stat, std::uint32_t flags) = 0;
    virtual HRESULT Clone(IStream** stream) = 0;

protected:
    ~IStream() = default;
};

// Owns one reference to an interface. Taking a raw pointer (constructor, assignment) adds a
// reference; attach() adopts one the caller already owns; detach() hands the reference out.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(T* p) : p_(p) { addRef(); }
    ComPtr(const ComPtr& other) : p_(other.p_) { addRef(); }
    ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ~ComPtr() { reset(); }
    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(p_, other.p_);
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

    void reset() noexcept
    {
        if (T* p = std::exchange(p_, nullptr))
            p->Release();
    }
    void attach(T* p) noexcept
    {
        reset();
        p_ = p;
    }
    T* detach() noexcept { return std::exchange(p_, nullptr); }
    // For an out parameter: drops the current reference and gives the slot to fill.
    T** put() noexcept
    {
        reset();
        return &p_;
    }

    // The object under another of its interfaces; empty when it has none.
    template <class U>
    ComPtr<U> as() const
    {
        ComPtr<U> out;
        if (p_)
            p_->QueryInterface(U::iid, reinterpret_cast<void**>(out.put()));
        return out;
    }

private:
    void addRef()
    {
        if (p_)
            p_->AddRef();
    }
    T* p_ = nullptr;
};

}  // namespace platform::win32
