// A registry of our own in place of the Windows registry: one tree of keys per predefined root
// key, reached through handles with the handful of registry functions the support library's key
// class needs, and answering with Windows' error codes.
//
// - Names of keys and values are compared without regard to case; the case they were made with
//   is kept.
// - HKEY_CURRENT_USER is kept in the file "user.reg" (registry-export text form, see RegFile.h) in
//   the folder given to setHiveFolder; every change is written at once (temporary file renamed
//   over the old one) and a change that cannot be written is undone and fails. Until a folder is
//   given, and for the other roots always, the keys live in memory only.
// - HKEY_LOCAL_MACHINE is read-only: opening one of its keys for writing, creating, deleting and
//   setting values there give ERROR_ACCESS_DENIED. Its Shell Folders key holds the user's XDG
//   folders under the Windows names that have one; HKEY_CLASSES_ROOT holds the web-browser
//   command when the system names a default browser (/usr/bin/x-www-browser).
// - A key deleted while handles to it are open leaves those handles answering
//   ERROR_KEY_DELETED, as Windows does.
// All functions may be called from any thread (one lock guards the whole registry).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::win32 {

using HKEY = std::uintptr_t;
using LSTATUS = long;
using REGSAM = std::uint32_t;

inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;
inline constexpr HKEY HKEY_USERS = 0x80000003;
inline constexpr HKEY HKEY_PERFORMANCE_DATA = 0x80000004;
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005;
inline constexpr HKEY HKEY_DYN_DATA = 0x80000006;

inline constexpr LSTATUS ERROR_SUCCESS = 0;
inline constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;
inline constexpr LSTATUS ERROR_ACCESS_DENIED = 5;
inline constexpr LSTATUS ERROR_INVALID_HANDLE = 6;
inline constexpr LSTATUS ERROR_INVALID_PARAMETER = 87;
inline constexpr LSTATUS ERROR_BAD_PATHNAME = 161;
inline constexpr LSTATUS ERROR_MORE_DATA = 234;
inline constexpr LSTATUS ERROR_NO_MORE_ITEMS = 259;
inline constexpr LSTATUS ERROR_REGISTRY_IO_FAILED = 1016;
inline constexpr LSTATUS ERROR_KEY_DELETED = 1018;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_CREATE_LINK = 0x0020;
inline constexpr REGSAM DELETE_ACCESS = 0x00010000;
inline constexpr REGSAM READ_CONTROL = 0x00020000;
inline constexpr REGSAM WRITE_DAC = 0x00040000;
inline constexpr REGSAM WRITE_OWNER = 0x00080000;
inline constexpr REGSAM KEY_READ = 0x00020019;
inline constexpr REGSAM KEY_WRITE = 0x00020006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;
inline constexpr std::uint32_t REG_DWORD_BIG_ENDIAN = 5;
inline constexpr std::uint32_t REG_LINK = 6;
inline constexpr std::uint32_t REG_MULTI_SZ = 7;
inline constexpr std::uint32_t REG_QWORD = 11;

inline constexpr const char* kUserHiveFileName = "user.reg";

// Sub-key paths are names joined by single backslashes; an empty path means the key itself.
// A path may not begin with a backslash or hold an empty name (ERROR_BAD_PATHNAME); a name is
// at most 255 UTF-16 units and holds no line break or zero (ERROR_INVALID_PARAMETER).
LSTATUS regOpenKeyEx(HKEY key, std::string_view subKey, REGSAM access, HKEY* result);
// Opens the key, creating it and any missing keys on its path.
LSTATUS regCreateKeyEx(HKEY key, std::string_view subKey, REGSAM access, HKEY* result);
// A predefined root key is never closed (success, nothing happens).
LSTATUS regCloseKey(HKEY key);
LSTATUS regFlushKey(HKEY key);
// Deletes a key that has no sub keys (one with sub keys gives ERROR_ACCESS_DENIED).
LSTATUS regDeleteKey(HKEY key, std::string_view subKey);
LSTATUS regDeleteValue(HKEY key, std::string_view name);
LSTATUS regSetValueEx(HKEY key, std::string_view name, std::uint32_t type, const std::vector<std::uint8_t>& data);
// With data null: the type and the size in bytes. Else the data when *size is large enough,
// otherwise ERROR_MORE_DATA with the size needed in *size. type and size may be null.
LSTATUS regQueryValueEx(HKEY key, std::string_view name, std::uint32_t* type, std::uint8_t* data, std::uint32_t* size);
LSTATUS regQueryInfoKey(HKEY key, std::uint32_t* subKeys, std::uint32_t* values);
// Sub keys come in order of their names (case-blind), values in the order they were made.
LSTATUS regEnumKeyEx(HKEY key, std::uint32_t index, std::string* name);
LSTATUS regEnumValue(HKEY key, std::uint32_t index, std::string* name);

// The system's message text for an error code, as the error-message service gives it.
std::string systemMessage(LSTATUS code);

// Keeps HKEY_CURRENT_USER in `folder`/user.reg from now on: the file's keys replace those held
// in memory (handles opened before answer ERROR_KEY_DELETED); a missing file means an empty
// tree. A file that cannot be read or is not in the export form is left untouched, the keys stay
// in memory only, and false is returned with the reason in *error.
bool setHiveFolder(const std::string& folder, std::string* error = nullptr);
// The file of HKEY_CURRENT_USER; empty while it lives in memory only.
std::string userHiveFile();

// Testing aid: drops every key, handle and the hive file; the next use seeds the machine's keys
// anew from the environment of that moment, as at the start of the process.
void resetRegistryForTests();

}  // namespace platform::win32
