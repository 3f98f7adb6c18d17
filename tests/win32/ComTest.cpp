/*
 * Tests the COM helper layer over the platform's emulation: converting text to and from BSTRs,
 * GUID text and comparison, variant builders, variant clearing tied to COM start-up, a
 * reference-counted stream over a QBuffer, and class registration with instance creation. Each
 * test that calls comInitialize pairs it with comUninitialize, since clearing and creation depend
 * on that state.
 */
#include "corvel/core/Exception.h"
#include "corvel/sys/win32/com/Core.h"
#include "corvel/sys/win32/com/Init.h"
#include "corvel/sys/win32/ie/IE.h"
#include "corvel/sys/win32/ie/WebBrowser.h"
#include "platform/win32/ComRuntime.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace pw = platform::win32;
using namespace corvel::sys::win32;
using namespace corvel::sys::win32::com;

TEST(Com, TextsCrossAsBstrs)
{
    struct Case {
        std::string text;
        bool null;
        std::uint32_t length;
        std::string back;
    };
    // Empty text gives a null BSTR, and length counts UTF-16 units: é and € take one each and the
    // emoji takes a surrogate pair, so 1 + 1 + 2 = 4.
    const Case cases[] = {
        {"", true, 0, ""},
        {"abc", false, 3, "abc"},
        {std::string("a\0b", 3), false, 1, "a"},     // ends at the first zero character
        {std::string("\0x", 2), false, 0, ""},       // empty, but not null
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", false, 4, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},  // é € 😀
    };
    for (const Case& c : cases) {
        Bstr b = toBstr(c.text);
        EXPECT_EQ(b.isNull(), c.null) << c.text;
        EXPECT_EQ(pw::sysStringLen(b), c.length) << c.text;
        EXPECT_EQ(fromBstr(b), c.back) << c.text;
        // Freeing also nulls the handle.
        freeBstr(b);
        EXPECT_TRUE(b.isNull());
    }
    EXPECT_EQ(fromBstr(Bstr()), "");
    // fromBstr reads the counted characters, zeros included.
    EXPECT_EQ(fromBstr(pw::sysAllocStringLen(u"a\0b", 3)), std::string("a\0b", 3));
}

TEST(Com, GuidsAndVariantBuilders)
{
    const GUID iunknown = pw::IUnknown::iid;
    // GUIDs print in braced, upper-case form.
    EXPECT_EQ(pw::guidText(iunknown), "{00000000-0000-0000-C000-000000000046}");
    // Parsing accepts lower-case hex but needs the braces and rejects a non-hex digit.
    EXPECT_EQ(pw::parseGuid("{d30c1661-cdaf-11d0-8a3e-00c04fc9e26e}"), ie::IWebBrowser2::iid);
    EXPECT_FALSE(pw::parseGuid("D30C1661-CDAF-11D0-8A3E-00C04FC9E26E").has_value());
    EXPECT_FALSE(pw::parseGuid("{D30C1661-CDAF-11D0-8A3E-00C04FC9E26X}").has_value());
    GUID other = iunknown;
    EXPECT_TRUE(guidEquals(iunknown, other));
    other.data4[7] ^= 1;  // the last byte counts too
    EXPECT_FALSE(guidEquals(iunknown, other));

    Variant text = ie::bstrVariant(pw::VT_BSTR, "frame");
    EXPECT_EQ(text.vt, pw::VT_BSTR);
    EXPECT_EQ(fromBstr(text.bstrVal), "frame");
    // Empty text gives a null string in the variant, just as toBstr does.
    EXPECT_TRUE(ie::bstrVariant(pw::VT_BSTR, "").bstrVal.isNull());
    Variant number = ie::makeVariant(pw::VT_I4, -7);
    EXPECT_EQ(number.vt, pw::VT_I4);
    EXPECT_EQ(number.lVal, -7);
    // An empty byte list gives no array at all.
    EXPECT_EQ(ie::byteSafeArray({}), nullptr);
    auto array = ie::byteSafeArray({1, 2, 255});
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->elementType, pw::VT_UI1);
    EXPECT_EQ(array->lowerBound, 0);
    EXPECT_EQ(array->data, (std::vector<std::uint8_t>{1, 2, 255}));
    // A new array has lower bound 0 and holds no locks.
    EXPECT_EQ(array->locks, 0u);
}

TEST(Com, ClearVariantOnlyWhileComIsUp)
{
    Variant v = ie::bstrVariant(pw::VT_BSTR, "kept");
    clearVariant(v);  // before start-up: nothing happens
    EXPECT_EQ(v.vt, pw::VT_BSTR);

    comInitialize();
    comInitialize();  // once only
    EXPECT_TRUE(comInitialized());
    EXPECT_TRUE(pw::coInitialized());
    clearVariant(v);
    EXPECT_EQ(v.vt, pw::VT_EMPTY);
    EXPECT_TRUE(v.bstrVal.isNull());

    comUninitialize();
    EXPECT_FALSE(comInitialized());
    EXPECT_FALSE(pw::coInitialized());
    // After shutdown, clearing does nothing again.
    Variant after = ie::bstrVariant(pw::VT_BSTR, "after");
    clearVariant(after);
    EXPECT_EQ(fromBstr(after.bstrVal), "after");
}

namespace {

// Counts CountedStream destructions, so the test can see that only the last release deletes the
// stream.
int g_destroyed = 0;

class CountedStream : public COMStream {
public:
    using COMStream::COMStream;
    ~CountedStream() override { ++g_destroyed; }
};

}  // namespace

TEST(Com, ReferenceCountedStream)
{
    auto buffer = std::make_shared<QBuffer>();
    buffer->setData("hello world");
    ASSERT_TRUE(buffer->open(QIODevice::ReadWrite));
    // A new stream starts with one reference and is freed through its count, not by delete.
    auto* stream = new CountedStream(buffer);
    EXPECT_EQ(stream->referenceCount(), 1);

    // The output is preset to non-null to show that a failed query writes null.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(stream->QueryInterface(pw::IDispatch::iid, &out), pw::E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(stream->QueryInterface(pw::IStream::iid, &out), pw::S_OK);
    EXPECT_EQ(out, static_cast<pw::IStream*>(stream));
    EXPECT_EQ(stream->QueryInterface(pw::IUnknown::iid, &out), pw::S_OK);
    // Each successful query adds a reference: 1 + 2 = 3.
    EXPECT_EQ(stream->referenceCount(), 3);

    std::uint64_t position = 0;
    // The buffer holds 11 bytes, so seeking to the end gives 11, then -5 from there gives 6, and
    // reading 8 bytes returns the 5 of "world".
    EXPECT_EQ(stream->Seek(0, STREAM_SEEK_END, &position), pw::S_OK);
    EXPECT_EQ(position, 11u);
    EXPECT_EQ(stream->Seek(-5, STREAM_SEEK_CUR, &position), pw::S_OK);
    char text[8] = {};
    ULONG done = 0;
    EXPECT_EQ(stream->Read(text, 8, &done), pw::S_OK);
    EXPECT_EQ(std::string(text, done), "world");
    // Reading at the end succeeds with zero bytes.
    EXPECT_EQ(stream->Read(text, 8, &done), pw::S_OK);
    EXPECT_EQ(done, 0u);
    // A negative absolute position fails with an error code, and the reported position stays 11.
    EXPECT_EQ(stream->Seek(-1, STREAM_SEEK_SET, &position), pw::STG_E_INVALIDFUNCTION);
    EXPECT_EQ(position, 11u);
    try {
        // An unknown origin throws with the message "origin" rather than returning an error code.
        stream->Seek(0, 7, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const corvel::core::IllegalArgumentException& e) {
        EXPECT_STREQ(e.what(), "origin");
    }
    EXPECT_EQ(stream->Seek(0, STREAM_SEEK_SET, nullptr), pw::S_OK);
    // Writing overwrites in place, and the size stays 11.
    EXPECT_EQ(stream->Write("HE", 2, &done), pw::S_OK);
    EXPECT_EQ(buffer->data(), "HEllo world");
    pw::STATSTG stat;
    // Preset fields and outputs show that Stat zeroes mode and that the unimplemented calls below
    // reset their outputs to zero or null.
    stat.mode = 99;
    EXPECT_EQ(stream->Stat(&stat, 0), pw::S_OK);
    EXPECT_EQ(stat.type, pw::STGTY_STREAM);
    EXPECT_EQ(stat.size, 11u);
    EXPECT_EQ(stat.mode, 0u);
    std::uint64_t read = 5, written = 5;
    EXPECT_EQ(stream->CopyTo(nullptr, 4, &read, &written), pw::E_NOTIMPL);
    EXPECT_EQ(read + written, 0u);
    pw::IStream* clone = stream;
    EXPECT_EQ(stream->Clone(&clone), pw::E_NOTIMPL);
    EXPECT_EQ(clone, nullptr);
    unsigned count = 9;
    EXPECT_EQ(stream->GetTypeInfoCount(&count), pw::E_NOTIMPL);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(stream->GetIDsOfNames(pw::IUnknown::iid, nullptr, 0, 0, nullptr), pw::DISP_E_UNKNOWNNAME);
    EXPECT_EQ(stream->Invoke(0, pw::IUnknown::iid, 0, 0, nullptr, nullptr, nullptr, nullptr), pw::DISP_E_MEMBERNOTFOUND);

    // releaseAfter releases also when the action throws; release counts one Release.
    EXPECT_THROW(releaseAfter(stream, [] { throw std::runtime_error("x"); }), std::runtime_error);
    // releaseAfter returns the action's result; the throwing call and this one each drop one
    // reference, so 3 becomes 1 and nothing is destroyed yet.
    EXPECT_EQ(releaseAfter(stream, [] { return 5; }), 5);
    EXPECT_EQ(g_destroyed, 0);
    // Releasing null reports false; true means the count reached zero.
    EXPECT_FALSE(release(nullptr));
    EXPECT_TRUE(release(stream));  // the last reference: destroyed once
    EXPECT_EQ(g_destroyed, 1);
}

TEST(Com, ClearAfterClearsWhenTheActionThrows)
{
    // COM must be up here, because clearVariant does nothing otherwise.
    comInitialize();
    Variant v = ie::bstrVariant(pw::VT_BSTR, "x");
    EXPECT_THROW(clearAfter(v, [] { throw std::runtime_error("x"); }), std::runtime_error);
    EXPECT_EQ(v.vt, pw::VT_EMPTY);
    comUninitialize();
}

TEST(Com, CreationNeedsComAndARegisteredClass)
{
    const GUID clsid = *pw::parseGuid("{11111111-2222-3333-4444-555555555555}");
    int made = 0;
    // The factory's query adds a reference and Release drops the one from creation, so on success
    // the caller holds the only reference.
    pw::coRegisterClass(clsid, pw::CLSCTX_LOCAL_SERVER, [&](const GUID& iid, void** object) {
        ++made;
        auto* stream = new COMStream(std::make_shared<QBuffer>());
        HRESULT hr = stream->QueryInterface(iid, object);
        stream->Release();
        return hr;
    });
    void* object = nullptr;
    // Before start-up creation fails at once, and the factory is never called.
    EXPECT_EQ(pw::coCreateInstance(clsid, nullptr, pw::CLSCTX_LOCAL_SERVER, pw::IStream::iid, &object),
              pw::CO_E_NOTINITIALIZED);
    comInitialize();
    // A context the class was not registered for counts as an unregistered class.
    EXPECT_EQ(pw::coCreateInstance(clsid, nullptr, pw::CLSCTX_INPROC_SERVER, pw::IStream::iid, &object),
              pw::REGDB_E_CLASSNOTREG);
    // Here the factory runs but the stream lacks the interface, so the output stays null.
    EXPECT_EQ(pw::coCreateInstance(clsid, nullptr, pw::CLSCTX_LOCAL_SERVER, pw::IDispatch::iid, &object),
              pw::E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    ASSERT_EQ(pw::coCreateInstance(clsid, nullptr, pw::CLSCTX_LOCAL_SERVER, pw::IStream::iid, &object), pw::S_OK);
    // True shows the caller held the only reference.
    EXPECT_TRUE(release(static_cast<pw::IStream*>(object)));
    // Only the IDispatch and IStream requests reached the factory.
    EXPECT_EQ(made, 2);
    // The browser class is not registered in this program: no browser, no exception.
    EXPECT_FALSE(ie::createInternetExplorer(ie::kLocalServer));
    // After revoking, the class is unregistered again.
    pw::coRevokeClass(clsid);
    EXPECT_EQ(pw::coCreateInstance(clsid, nullptr, pw::CLSCTX_LOCAL_SERVER, pw::IStream::iid, &object),
              pw::REGDB_E_CLASSNOTREG);
    comUninitialize();
}
