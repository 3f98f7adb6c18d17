// An open key of the registry (our own hive, platform/win32/RegistryHive.h): opens, creates and
// deletes sub keys (also whole trees), reads text values and lists sub keys and values; it never
// writes a value. The seven predefined root keys exist once for the whole run and are never
// closed. A key owns its handle: it is neither copied nor moved, and its destructor closes it.
//
// Failures of the registry are thrown by one rule (see throwRegistryError): not found and access
// denied as RegistryException, any other code as Win32Exception. Opening a missing key gives
// null; reads never throw for a missing value and give the default, 0 or an empty list.
// Not thread-safe per key; different keys may be used from different threads.
#pragma once

#include "corvel/core/Exception.h"
#include "platform/win32/RegistryHive.h"

#include <memory>
#include <string>
#include <vector>

namespace corvel::sys::win32 {

using platform::win32::HKEY;

// The registry's own exception: a missing key or a refused access.
class RegistryException : public corvel::core::Exception {
public:
    explicit RegistryException(const std::string& message) : corvel::core::Exception(message) {}
};

// The value types valueKind answers, numbered as the registry numbers them.
enum class RegistryValueKind : int {
    None = 0,
    String = 1,
    ExpandString = 2,
    Binary = 3,
    DWord = 4,
    DWordBigEndian = 5,
    Link = 6,
    MultiString = 7,
    ResourceList = 8,
    FullResourceDescriptor = 9,
    ResourceRequirementsList = 10,
    QWord = 11,
};

// Read access, and write access (read together with set-value and create-sub-key).
inline constexpr platform::win32::REGSAM kRegistryReadAccess = 0x20019;
inline constexpr platform::win32::REGSAM kRegistryWriteAccess = 0x2001F;

// Throws the exception for a registry error code concerning the key `name`:
// 2 → RegistryException "The specified registry key does not exist.",
// 5 → RegistryException "Access to the registry key '<name>' is denied.",
// other → Win32Exception "<system message>\r\n<name>".
[[noreturn]] void throwRegistryError(platform::win32::LSTATUS code, const std::string& name);

class RegistryKey {
public:
    // Keeps the handle and the flags; the name is set by the operation that made the key.
    RegistryKey(HKEY handle, bool writable, bool system, bool performanceData);
    virtual ~RegistryKey();
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    virtual std::string toString() const { return name_; }
    // Closes the handle unless this is a root key; a closed key does nothing.
    virtual void close() noexcept;
    virtual void flush();
    // The sub key, or null when it does not exist or cannot be opened; throws when access is
    // denied.
    virtual std::unique_ptr<RegistryKey> openSubKey(const std::string& name, bool writable = false);
    // Opens the sub key, creating it when missing; always writable. Throws on any failure.
    virtual std::unique_ptr<RegistryKey> createSubKey(const std::string& name);
    virtual std::unique_ptr<RegistryKey> openOrCreateSubKey(const std::string& name, bool writable);
    // Deletes a sub key without sub keys of its own; throws on failure (a missing key, a key
    // with sub keys, a refused access).
    virtual void deleteSubKey(const std::string& name);
    // Deletes the sub key and everything under it, depth first; throws RegistryException
    // "Cannot delete a subkey tree because the subkey does not exist." when it is missing.
    virtual void deleteSubKeyTree(const std::string& name);
    // Deletes a value; throws on failure (a missing value, a refused access).
    virtual void deleteValue(const std::string& name);
    // The value's type (RegistryValueKind numbers); 0 when it cannot be read.
    virtual int valueKind(const std::string& name) const;
    virtual std::string name() const { return name_; }
    virtual int subKeyCount() const;
    virtual std::vector<std::string> subKeyNames() const;
    virtual int valueCount() const;
    virtual std::vector<std::string> valueNames() const;

    // A text value (plain or expandable); the default for a missing value or another type.
    // Expandable texts have their %VARIABLES% expanded unless raw is set.
    std::string getValue(const std::string& name, const std::string& defaultValue = std::string(),
                         bool raw = false) const;

    HKEY handle() const { return handle_; }
    bool isSystem() const { return system_; }
    bool isWritable() const { return writable_; }
    bool isPerformanceData() const { return performanceData_; }

private:
    friend RegistryKey& rootKey(HKEY);

    std::unique_ptr<RegistryKey> makeChild(HKEY handle, bool writable, const std::string& name) const;

    HKEY handle_;
    std::string name_;
    bool system_;
    bool performanceData_;
    bool writable_;
    bool dirty_ = false;  // holds changes not yet flushed; no operation sets it
};

// The predefined root keys, made once on first use.
RegistryKey& classesRoot();
RegistryKey& currentUser();
RegistryKey& localMachine();
RegistryKey& users();
RegistryKey& performanceData();
RegistryKey& currentConfig();
RegistryKey& dynData();

// Look-ups of the program-folder module that read the registry.
// The default web browser's program file (the command registered for HTTP under the classes
// root); the empty text when none is registered or the file does not exist.
std::string iexplorePath();
// A folder of the user by its shell name ("Personal", "Desktop", "My Pictures", ...), read from
// the machine's Shell Folders key; the empty text when the key or the name is missing.
std::string shellFolderPath(const std::string& name);

}  // namespace corvel::sys::win32
