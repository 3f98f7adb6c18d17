/*
 * Wraps platform registry handles in RegistryKey objects. Each sub-key call goes through a pw
 * function and hands back a child that owns its new handle and carries a backslash-joined path
 * name. Error codes become exceptions through throwRegistryError, while reads fall back to
 * defaults, zero or empty lists. The seven root keys sit in one static table built on first use,
 * flagged as system so close never releases them.
 */
#include "corvel/sys/win32/Registry.h"

#include "corvel/sys/win32/Wrapper.h"
#include "corvel/text/convert/Utf.h"

#include <array>
#include <filesystem>

namespace corvel::sys::win32 {

namespace pw = platform::win32;

namespace {

// Clears the top four bits of a root handle; what remains is the root's slot in kRootNames and in
// the rootKey table.
constexpr HKEY kTopBitsMask = 0x0FFFFFFF;
constexpr const char* kRootNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",     "HKEY_LOCAL_MACHINE",
                                      "HKEY_USERS",        "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG",
                                      "HKEY_DYN_DATA"};

// Both 0 and the all-ones handle count as unusable, so an open that reports success with either
// one is closed and answered as missing.
bool usableHandle(HKEY h) { return h != 0 && h != static_cast<HKEY>(-1); }

}  // namespace

void throwRegistryError(pw::LSTATUS code, const std::string& name)
{
    if (code == pw::ERROR_FILE_NOT_FOUND)
        throw RegistryException("The specified registry key does not exist.");
    if (code == pw::ERROR_ACCESS_DENIED)
        throw RegistryException("Access to the registry key '" + name + "' is denied.");
    throw corvel::core::Win32Exception(pw::systemMessage(code) + "\r\n" + name);
}

RegistryKey::RegistryKey(HKEY handle, bool writable, bool system, bool performanceData)
    : handle_(handle), system_(system), performanceData_(performanceData), writable_(writable)
{
}

RegistryKey::~RegistryKey() { close(); }

void RegistryKey::close() noexcept
{
    // Root keys are shared for the whole run, so close leaves their handles open; zeroing the
    // handle makes a later close, such as the destructor's after an explicit one, do nothing.
    if (system_ || handle_ == 0)
        return;
    pw::regCloseKey(handle_);
    handle_ = 0;
}

void RegistryKey::flush()
{
    if (handle_ != 0 && dirty_)
        pw::regFlushKey(handle_);
}

std::unique_ptr<RegistryKey> RegistryKey::makeChild(HKEY handle, bool writable, const std::string& name) const
{
    // Children are never system or performance-data keys, so each closes its own handle when
    // destroyed.
    auto key = std::make_unique<RegistryKey>(handle, writable, false, false);
    key->name_ = name;
    return key;
}

std::unique_ptr<RegistryKey> RegistryKey::openSubKey(const std::string& name, bool writable)
{
    HKEY result = 0;
    pw::LSTATUS rc = pw::regOpenKeyEx(handle_, name, writable ? kRegistryWriteAccess : kRegistryReadAccess, &result);
    // The path is built before the outcome is known, so both the child and the access-denied
    // message carry it, e.g. HKEY_CURRENT_USER and Software give HKEY_CURRENT_USER\Software.
    std::string full = name_ + "\\" + name;
    if (rc == pw::ERROR_SUCCESS && usableHandle(result))
        return makeChild(result, writable, full);
    if (rc == pw::ERROR_SUCCESS)
        pw::regCloseKey(result);
    // Only access denied is thrown; not found and every other failure give null.
    if (rc == pw::ERROR_ACCESS_DENIED)
        throwRegistryError(rc, full);
    return nullptr;
}

std::unique_ptr<RegistryKey> RegistryKey::createSubKey(const std::string& name)
{
    HKEY result = 0;
    pw::LSTATUS rc = pw::regCreateKeyEx(handle_, name, kRegistryWriteAccess, &result);
    if (rc != pw::ERROR_SUCCESS)
        throwRegistryError(rc, name_ + "\\" + name);
    // For an empty name the child takes this key's name unchanged instead of ending in a
    // backslash.
    return makeChild(result, true, name.empty() ? name_ : name_ + "\\" + name);
}

std::unique_ptr<RegistryKey> RegistryKey::openOrCreateSubKey(const std::string& name, bool writable)
{
    // A missing or unusable key falls through to create, which gives a writable key even when
    // writable was false; access denied still throws from openSubKey.
    if (auto key = openSubKey(name, writable))
        return key;
    return createSubKey(name);
}

void RegistryKey::deleteSubKey(const std::string& name)
{
    if (pw::LSTATUS rc = pw::regDeleteKey(handle_, name))
        throwRegistryError(rc, name_ + "\\" + name);
}

void RegistryKey::deleteSubKeyTree(const std::string& name)
{
    std::unique_ptr<RegistryKey> key = openSubKey(name, true);
    if (!key)
        throw RegistryException("Cannot delete a subkey tree because the subkey does not exist.");
    // Names are listed once before any deletion, so removing children does not shift the
    // enumeration by index; the recursion removes the deepest keys before their parents.
    if (key->subKeyCount() > 0)
        for (const std::string& child : key->subKeyNames())
            key->deleteSubKeyTree(child);
    key->close();
    // The child's handle was closed first; the delete then goes through this key's handle.
    if (pw::LSTATUS rc = pw::regDeleteKey(handle_, name))
        throwRegistryError(rc, name_ + "\\" + name);
}

void RegistryKey::deleteValue(const std::string& name)
{
    if (pw::LSTATUS rc = pw::regDeleteValue(handle_, name))
        throwRegistryError(rc, name_);
}

int RegistryKey::valueKind(const std::string& name) const
{
    std::uint32_t type = 0;
    // With no data or size buffer the query asks only for the type; any failure, a missing value
    // included, gives 0 (RegistryValueKind::None).
    if (pw::regQueryValueEx(handle_, name, &type, nullptr, nullptr) != pw::ERROR_SUCCESS)
        return 0;
    return static_cast<int>(type);
}

int RegistryKey::subKeyCount() const
{
    std::uint32_t count = 0;
    if (pw::regQueryInfoKey(handle_, &count, nullptr) != pw::ERROR_SUCCESS)
        return 0;
    return static_cast<int>(count);
}

int RegistryKey::valueCount() const
{
    std::uint32_t count = 0;
    if (pw::regQueryInfoKey(handle_, nullptr, &count) != pw::ERROR_SUCCESS)
        return 0;
    return static_cast<int>(count);
}

std::vector<std::string> RegistryKey::subKeyNames() const
{
    // The list is sized from subKeyCount and slot i is filled with the i-th name, so a count of 0,
    // a failed query included, gives an empty list.
    std::vector<std::string> names(static_cast<std::size_t>(subKeyCount()));
    for (std::size_t i = 0; i < names.size(); ++i)
        pw::regEnumKeyEx(handle_, static_cast<std::uint32_t>(i), &names[i]);
    return names;
}

std::vector<std::string> RegistryKey::valueNames() const
{
    std::vector<std::string> names(static_cast<std::size_t>(valueCount()));
    for (std::size_t i = 0; i < names.size(); ++i)
        pw::regEnumValue(handle_, static_cast<std::uint32_t>(i), &names[i]);
    return names;
}

std::string RegistryKey::getValue(const std::string& name, const std::string& defaultValue, bool raw) const
{
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    // The first query reads only the type and the byte size, so the buffer can be sized before the
    // data is fetched.
    if (pw::regQueryValueEx(handle_, name, &type, nullptr, &size) != pw::ERROR_SUCCESS)
        return defaultValue;
    if (type != pw::REG_SZ && type != pw::REG_EXPAND_SZ)
        return defaultValue;
    // Two bytes per UTF-16 unit: 12 bytes give 6 units, and an odd trailing byte is dropped by the
    // division.
    std::u16string units(size / 2, u'\0');
    std::uint32_t got = static_cast<std::uint32_t>(units.size() * 2);
    if (got > 0 &&
        pw::regQueryValueEx(handle_, name, nullptr, reinterpret_cast<std::uint8_t*>(units.data()), &got) !=
            pw::ERROR_SUCCESS)
        return defaultValue;
    // Cuts at the first zero unit, which removes the stored terminator and anything after an
    // embedded zero.
    auto zero = units.find(u'\0');
    if (zero != std::u16string::npos)
        units.resize(zero);
    std::string text = corvel::text::convert::toUtf8(units);
    if (type == pw::REG_EXPAND_SZ && !raw)
        text = expandEnvironment(text);
    return text;
}

RegistryKey& rootKey(HKEY handle)
{
    // The table is built on the first call only and lives until exit; every entry is writable and
    // system.
    static const std::array<std::unique_ptr<RegistryKey>, 7> keys = [] {
        std::array<std::unique_ptr<RegistryKey>, 7> made;
        for (HKEY i = 0; i < made.size(); ++i) {
            HKEY h = pw::HKEY_CLASSES_ROOT + i;
            made[i] = std::make_unique<RegistryKey>(h, true, true, h == pw::HKEY_PERFORMANCE_DATA);
            // The name is picked by the masked handle, so slot i and its name agree only when
            // HKEY_CLASSES_ROOT masks to 0.
            made[i]->name_ = kRootNames[h & kTopBitsMask];
        }
        return made;
    }();
    // The handle must be one of the seven roots; it is masked to its slot index in the same way
    // the names were chosen.
    return *keys[handle & kTopBitsMask];
}

RegistryKey& classesRoot() { return rootKey(pw::HKEY_CLASSES_ROOT); }
RegistryKey& currentUser() { return rootKey(pw::HKEY_CURRENT_USER); }
RegistryKey& localMachine() { return rootKey(pw::HKEY_LOCAL_MACHINE); }
RegistryKey& users() { return rootKey(pw::HKEY_USERS); }
RegistryKey& performanceData() { return rootKey(pw::HKEY_PERFORMANCE_DATA); }
RegistryKey& currentConfig() { return rootKey(pw::HKEY_CURRENT_CONFIG); }
RegistryKey& dynData() { return rootKey(pw::HKEY_DYN_DATA); }

std::string iexplorePath()
{
    // Windows first looks for the browser at its fixed install places; this system has none,
    // so the registered command is the only source.
    std::unique_ptr<RegistryKey> key = classesRoot().openSubKey("HTTP\\shell\\open\\command", false);
    if (!key)
        return {};
    std::string command = key->getValue("", std::string(), false);
    // A quoted command keeps only the text inside the first pair of quotes, e.g. "C:\b\x.exe" -url
    // %1 gives C:\b\x.exe; an unquoted command is kept whole, arguments included.
    if (!command.empty() && command.front() == '"') {
        command.erase(0, 1);
        auto quote = command.find('"');
        if (quote != std::string::npos)
            command.resize(quote);
    }
    std::error_code ec;
    // The result must be an existing regular file; anything else, a filesystem error included,
    // gives the empty text.
    if (command.empty() || !std::filesystem::is_regular_file(command, ec))
        return {};
    return command;
}

std::string shellFolderPath(const std::string& name)
{
    std::unique_ptr<RegistryKey> key =
        localMachine().openSubKey("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", false);
    if (!key)
        return {};
    return key->getValue(name, std::string(), false);
}

}  // namespace corvel::sys::win32
