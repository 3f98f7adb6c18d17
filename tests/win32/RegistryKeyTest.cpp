/*
 * Exercises RegistryKey over the registry layer: opening and creating keys under the root
 * accessors, reading text values, and deletes that report failure by throwing. It also covers the
 * machine root, which refuses writes, and the user hive kept in user.reg inside the folder given
 * to setHiveFolder. Values are stored through the lower-level regSetValueEx so that kinds getValue
 * will not read can still be set up. File-backed tests check both the decoded hive text and the
 * in-memory keys after each change.
 */
#include "corvel/sys/win32/Registry.h"
#include "platform/win32/RegFile.h"
#include "platform/win32/RegistryHive.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;
namespace pw = platform::win32;
using namespace corvel::sys::win32;
using tarnwick::test::readFile;
using tarnwick::test::TempDir;
using tarnwick::test::writeFile;

namespace {

// Writes through regSetValueEx so the caller picks the value kind and may embed a zero character.
// A failed ASSERT_EQ here ends only this helper, not the calling test.
void setText(const RegistryKey& key, const std::string& name, const std::string& text,
             std::uint32_t type = pw::REG_SZ)
{
    ASSERT_EQ(pw::regSetValueEx(key.handle(), name, type, pw::textValueData(text)), pw::ERROR_SUCCESS);
}

// The message of the exception of type E that `action` throws; fails the test when it throws
// nothing or something else.
template <class E>
std::string thrown(const std::function<void()>& action)
{
    // E is caught first, so an E that is also a std::exception is not reported as unexpected. The
    // empty result on failure makes the caller's comparison fail as well.
    try {
        action();
    } catch (const E& e) {
        return e.what();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "unexpected exception: " << e.what();
        return {};
    }
    ADD_FAILURE() << "nothing thrown";
    return {};
}

// Decodes the UTF-16 hive file back to text so it can be compared with expected registry text.
std::string hiveText(const fs::path& folder) { return pw::decodeRegFile(readFile(folder / "user.reg")); }

}  // namespace

TEST(Registry, KeysOpenCreateAndNameTheirPath)
{
    // A missing key opens as null instead of throwing.
    EXPECT_EQ(currentUser().openSubKey("SYSTEM"), nullptr);
    auto system = currentUser().createSubKey("SYSTEM");
    auto select = system->createSubKey("Select");
    EXPECT_EQ(select->name(), "HKEY_CURRENT_USER\\SYSTEM\\Select");
    EXPECT_EQ(select->toString(), select->name());
    EXPECT_TRUE(select->isWritable());
    // An empty path names the key itself.
    EXPECT_EQ(system->createSubKey("")->name(), "HKEY_CURRENT_USER\\SYSTEM");

    // Creating an existing key opens it; names are found whatever their case, and kept as made.
    EXPECT_EQ(currentUser().createSubKey("system\\SELECT")->name(), "HKEY_CURRENT_USER\\system\\SELECT");
    // Only one subkey exists, because "system\\SELECT" matched SYSTEM and Select ignoring case.
    // The returned handle's name uses the path as it was asked, while subKeyNames keeps the stored
    // "Select".
    EXPECT_EQ(system->subKeyCount(), 1);
    EXPECT_EQ(system->subKeyNames(), std::vector<std::string>{"Select"});
    auto reopened = currentUser().openSubKey("System\\select");
    ASSERT_NE(reopened, nullptr);
    // openSubKey without the writable flag gives a read-only handle.
    EXPECT_FALSE(reopened->isWritable());
    EXPECT_EQ(reopened->name(), "HKEY_CURRENT_USER\\System\\select");

    // openOrCreateSubKey of a missing key creates it writable, whatever was asked.
    auto created = system->openOrCreateSubKey("New", false);
    EXPECT_TRUE(created->isWritable());
    // "New" is listed before "Select" even though it was made after it.
    EXPECT_EQ(system->subKeyNames(), (std::vector<std::string>{"New", "Select"}));

    // Malformed paths are refused by the registry itself.
    EXPECT_EQ(system->openSubKey("\\Select"), nullptr);
    EXPECT_NE(thrown<corvel::core::Win32Exception>([&] { system->createSubKey("a\\\\b"); })
                  .find("The specified path is invalid.\r\nHKEY_CURRENT_USER\\SYSTEM\\a\\\\b"),
              std::string::npos);

    // A root key is never closed.
    currentUser().close();
    // Closing a root has no effect: it still opens subkeys afterwards.
    EXPECT_NE(currentUser().openSubKey("SYSTEM"), nullptr);
    EXPECT_TRUE(currentUser().isSystem());
    EXPECT_TRUE(performanceData().isPerformanceData());
    EXPECT_FALSE(users().isPerformanceData());
    const std::pair<RegistryKey*, const char*> roots[] = {
        {&classesRoot(), "HKEY_CLASSES_ROOT"},   {&currentUser(), "HKEY_CURRENT_USER"},
        {&localMachine(), "HKEY_LOCAL_MACHINE"}, {&users(), "HKEY_USERS"},
        {&performanceData(), "HKEY_PERFORMANCE_DATA"}, {&currentConfig(), "HKEY_CURRENT_CONFIG"},
        {&dynData(), "HKEY_DYN_DATA"}};
    // Each of the seven roots reports its full predefined name.
    for (auto [key, name] : roots)
        EXPECT_EQ(key->name(), name);

    // A closed key answers nothing and throws nothing.
    select->close();
    // A second close is accepted.
    select->close();
    // After close, counts read 0 and getValue falls back to its default.
    EXPECT_EQ(select->subKeyCount(), 0);
    EXPECT_EQ(select->getValue("x", "dflt"), "dflt");
}

TEST(Registry, OnlyTextValuesAreRead)
{
    auto key = currentUser().createSubKey("Software\\Values");
    ::setenv("WINDIR", "/opt/win", 1);
    setText(*key, "Plain", "text");
    // Stored unexpanded; getValue expands %WINDIR% from the environment set above unless raw is
    // true.
    setText(*key, "Expand", "%WINDIR%\\system", pw::REG_EXPAND_SZ);
    // The 12-byte string keeps its zero character, and reading stops there, giving "before".
    setText(*key, "Cut", std::string("before\0after", 12));
    // getValue reads only text kinds, so this dword yields the default.
    ASSERT_EQ(pw::regSetValueEx(key->handle(), "Number", pw::REG_DWORD, {1, 0, 0, 0}), pw::ERROR_SUCCESS);
    // The default value, named "", has no data at all, yet it reads as "" rather than falling back
    // to the default.
    ASSERT_EQ(pw::regSetValueEx(key->handle(), "", pw::REG_SZ, {}), pw::ERROR_SUCCESS);

    struct Case {
        const char* name;
        bool raw;
        std::string expected;
    };
    const Case cases[] = {
        {"Plain", false, "text"},
        {"PLAIN", false, "text"},
        {"Expand", false, "/opt/win\\system"},
        {"Expand", true, "%WINDIR%\\system"},
        {"Cut", false, "before"},
        {"Number", false, "dflt"},
        {"Missing", false, "dflt"},
        {"", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(key->getValue(c.name, "dflt", c.raw), c.expected) << c.name;

    // valueKind gives the RegistryValueKind as an int, or 0 when the name is missing; lookups
    // ignore case.
    EXPECT_EQ(key->valueKind("Expand"), static_cast<int>(RegistryValueKind::ExpandString));
    EXPECT_EQ(key->valueKind("number"), static_cast<int>(RegistryValueKind::DWord));
    EXPECT_EQ(key->valueKind("Missing"), 0);
    EXPECT_EQ(key->valueCount(), 5);
    // Names keep the order the values were made, including the default value's empty name.
    EXPECT_EQ(key->valueNames(), (std::vector<std::string>{"Plain", "Expand", "Cut", "Number", ""}));
    // A differently cased name still deletes "Plain".
    key->deleteValue("plain");
    EXPECT_EQ(key->getValue("Plain", "gone"), "gone");
}

TEST(Registry, DeletesReportFailuresByThrowing)
{
    auto base = currentUser().createSubKey("Software\\Del");
    base->createSubKey("Tree\\Branch\\Leaf");
    base->createSubKey("Tree\\Other");
    // Kept open across the tree delete below, to see how a handle behaves once its key is gone.
    auto leaf = base->openSubKey("Tree\\Branch\\Leaf", true);
    setText(*base, "v", "1");

    const std::string missing = "The specified registry key does not exist.";
    // A missing key or value throws RegistryException with the system's message; deleteSubKeyTree
    // has its own wording.
    EXPECT_EQ(thrown<RegistryException>([&] { base->deleteSubKey("Nope"); }), missing);
    EXPECT_EQ(thrown<RegistryException>([&] { base->deleteValue("Nope"); }), missing);
    EXPECT_EQ(thrown<RegistryException>([&] { base->deleteSubKeyTree("Nope"); }),
              "Cannot delete a subkey tree because the subkey does not exist.");
    // deleteSubKey refuses a key that still has subkeys, reported as access denied with the full
    // key name.
    EXPECT_EQ(thrown<RegistryException>([&] { base->deleteSubKey("Tree"); }),
              "Access to the registry key 'HKEY_CURRENT_USER\\Software\\Del\\Tree' is denied.");

    // Removes the key and all its descendants, matched ignoring case.
    base->deleteSubKeyTree("tree");
    EXPECT_EQ(base->subKeyCount(), 0);
    // A key deleted under an open handle: the handle answers that the key is gone.
    EXPECT_EQ(leaf->subKeyCount(), 0);
    // The error text is followed by CRLF and the full path that was asked for.
    EXPECT_EQ(thrown<corvel::core::Win32Exception>([&] { leaf->createSubKey("x"); }),
              "Illegal operation attempted on a registry key that has been marked for deletion.\r\n"
              "HKEY_CURRENT_USER\\Software\\Del\\Tree\\Branch\\Leaf\\x");

    base->deleteValue("V");
    EXPECT_EQ(base->valueCount(), 0);
    base->createSubKey("Single");
    base->deleteSubKey("SINGLE");
    EXPECT_EQ(base->openSubKey("Single"), nullptr);
}

TEST(Registry, MachineRootRefusesEveryWrite)
{
    // This key exists under the machine root without the test making it.
    const std::string shell = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    auto readable = localMachine().openSubKey(shell);
    ASSERT_NE(readable, nullptr);
    EXPECT_EQ(readable->name(), "HKEY_LOCAL_MACHINE\\" + shell);

    // Each write-style call throws the same access-denied message naming the target path. That
    // includes opening for write, openOrCreateSubKey with writable true on an existing key, and
    // deleting a value through a read-only handle.
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[] { localMachine().createSubKey("Tarnwick"); }, "HKEY_LOCAL_MACHINE\\Tarnwick"},
        {[&] { localMachine().createSubKey(shell); }, "HKEY_LOCAL_MACHINE\\" + shell},
        {[&] { localMachine().openSubKey(shell, true); }, "HKEY_LOCAL_MACHINE\\" + shell},
        {[&] { localMachine().openOrCreateSubKey("SOFTWARE", true); }, "HKEY_LOCAL_MACHINE\\SOFTWARE"},
        {[&] { localMachine().deleteSubKeyTree("SOFTWARE"); }, "HKEY_LOCAL_MACHINE\\SOFTWARE"},
        {[&] { localMachine().deleteSubKey(shell); }, "HKEY_LOCAL_MACHINE\\" + shell},
        {[&] { readable->deleteValue("Personal"); }, "HKEY_LOCAL_MACHINE\\" + shell},
    };
    for (const auto& [action, name] : cases)
        EXPECT_EQ(thrown<RegistryException>(action), "Access to the registry key '" + name + "' is denied.");
    // The refused calls left the key in place.
    EXPECT_NE(localMachine().openSubKey(shell), nullptr);
}

TEST(Registry, UserHiveLivesInItsFile)
{
    TempDir dir;
    // Made before the hive folder is set, so it lives only in memory and is dropped when the file
    // loads.
    currentUser().createSubKey("BeforeTheFolder");
    // LF line ends are accepted in the hive file.
    writeFile(dir.path() / "user.reg",
              "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Tw]\n\"Name\"=\"from file\"\n");
    ASSERT_TRUE(pw::setHiveFolder(dir.str()));
    EXPECT_EQ(pw::userHiveFile(), (dir.path() / "user.reg").string());
    EXPECT_EQ(currentUser().openSubKey("BeforeTheFolder"), nullptr);  // the file's keys replace memory
    // Found ignoring case, and opened writable for the changes below.
    auto tw = currentUser().openSubKey("software\\TW", true);
    ASSERT_NE(tw, nullptr);
    EXPECT_EQ(tw->getValue("name"), "from file");

    // The change is saved at once, with a key line for every ancestor down from the root and names
    // in their stored case.
    tw->createSubKey("Child");
    EXPECT_EQ(hiveText(dir.path()), "Windows Registry Editor Version 5.00\r\n"
                                    "\r\n[HKEY_CURRENT_USER]\r\n"
                                    "\r\n[HKEY_CURRENT_USER\\Software]\r\n"
                                    "\r\n[HKEY_CURRENT_USER\\Software\\Tw]\r\n\"Name\"=\"from file\"\r\n"
                                    "\r\n[HKEY_CURRENT_USER\\Software\\Tw\\Child]\r\n"
                                    "\r\n");
    // Saved as UTF-16 with the FF FE mark, readable and writable only by the owner.
    EXPECT_EQ(readFile(dir.path() / "user.reg").substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(fs::status(dir.path() / "user.reg").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    tw->deleteValue("Name");
    currentUser().deleteSubKeyTree("Software\\Tw\\Child");
    EXPECT_EQ(hiveText(dir.path()).find("from file"), std::string::npos);
    EXPECT_EQ(hiveText(dir.path()).find("Child"), std::string::npos);
    // Loading again replaces the in-memory tree with the file's contents.
    ASSERT_TRUE(pw::setHiveFolder(dir.str()));  // read back what was written
    EXPECT_NE(currentUser().openSubKey("Software\\Tw"), nullptr);
    EXPECT_EQ(tw->valueCount(), 0);  // the old handle points into the replaced tree
    // Saves go through a temporary file beside the hive, so only user.reg remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);  // no temporary left
}

TEST(Registry, FaultyHiveFileIsLeftUntouched)
{
    TempDir dir;
    const std::string hiveBefore = pw::userHiveFile();
    const std::string bad = "Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\K]\r\n\"x\"=hex:zz\r\n";
    // Load failures: a parse fault keeps its line number, a key outside HKEY_CURRENT_USER is
    // refused, and so is a name with an empty path part.
    const std::pair<std::string, std::string> cases[] = {
        {bad, "line 3: hex data"},
        {"Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\K]\r\n",
         "the key HKEY_LOCAL_MACHINE\\K lies outside HKEY_CURRENT_USER"},
        {"Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\a\\\\b]\r\n",
         "the key HKEY_CURRENT_USER\\a\\\\b has an invalid name"},
    };
    for (const auto& [content, reason] : cases) {
        writeFile(dir.path() / "user.reg", content);
        std::string error;
        // On failure setHiveFolder returns false and writes the reason into error.
        EXPECT_FALSE(pw::setHiveFolder(dir.str(), &error));
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
    EXPECT_EQ(pw::userHiveFile(), hiveBefore);
    // The earlier hive stays active, so this write must not reach the faulty file.
    currentUser().createSubKey("MemoryOnly");
    // The file still holds the last case's text.
    EXPECT_EQ(readFile(dir.path() / "user.reg"), "Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\a\\\\b]\r\n");
}

TEST(Registry, FailedHiveWriteUndoesTheChange)
{
    TempDir dir;
    fs::path folder = dir.path() / "data";
    fs::create_directories(folder);
    ASSERT_TRUE(pw::setHiveFolder(folder.string()));
    auto key = currentUser().createSubKey("Kept");
    setText(*key, "v", "1");
    // The folder turns into a file: no temporary file can be made beside the hive any more.
    fs::remove_all(folder);
    // With the folder path now a regular file, every save fails.
    writeFile(folder, "not a folder");

    const std::string io = "An I/O operation initiated by the registry failed unrecoverably.";
    // A failed save throws Win32Exception starting with the I/O text and undoes the change: New is
    // absent, v keeps "1", and Kept is not deleted.
    EXPECT_EQ(thrown<corvel::core::Win32Exception>([&] { currentUser().createSubKey("New\\Deep"); }).rfind(io, 0), 0u);
    EXPECT_EQ(currentUser().openSubKey("New"), nullptr);
    EXPECT_EQ(thrown<corvel::core::Win32Exception>([&] { key->deleteValue("v"); }).rfind(io, 0), 0u);
    EXPECT_EQ(key->getValue("v"), "1");
    EXPECT_EQ(thrown<corvel::core::Win32Exception>([&] { currentUser().deleteSubKey("Kept"); }).rfind(io, 0), 0u);
    EXPECT_NE(currentUser().openSubKey("Kept"), nullptr);
    // At the lower level the failure comes back as a non-success code, not an exception, and the
    // old value stays.
    EXPECT_NE(pw::regSetValueEx(key->handle(), "v", pw::REG_SZ, pw::textValueData("2")), pw::ERROR_SUCCESS);
    EXPECT_EQ(key->getValue("v"), "1");
}

TEST(Registry, ShellFoldersAndTheBrowserCommand)
{
    // The machine keys are filled when the registry is first used: set the user's folders first.
    TempDir dir;
    fs::create_directories(dir.path() / "docs");
    // The user-dirs file maps the documents folder to docs; XDG_CONFIG_HOME below points to it.
    writeFile(dir.path() / "config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + (dir.path() / "docs").string() + "\"\n");
    ::setenv("XDG_CONFIG_HOME", (dir.path() / "config").c_str(), 1);

    // Folder names ignore case. AppData follows XDG_DATA_HOME, and a name with no mapping gives
    // "".
    EXPECT_EQ(shellFolderPath("Personal"), (dir.path() / "docs").string());
    EXPECT_EQ(shellFolderPath("personal"), (dir.path() / "docs").string());
    EXPECT_EQ(shellFolderPath("AppData"), std::getenv("XDG_DATA_HOME"));
    EXPECT_EQ(shellFolderPath("Common Start Menu"), "");

    // The space in the file name means only a quoted command can find it.
    fs::path program = dir.path() / "my browser";
    writeFile(program, "#!/bin/sh\n");
    auto command = classesRoot().createSubKey("HTTP\\shell\\open\\command");
    // iexplorePath reads the default value of HTTP\shell\open\command. A quoted path, even without
    // its closing quote, yields that path when the file exists. Unquoted text with arguments is
    // taken whole and matches no file. A missing file or an empty value yields "".
    const std::pair<std::string, std::string> cases[] = {
        {"\"" + program.string() + "\" \"%1\"", program.string()},
        {"\"" + program.string(), program.string()},
        {program.string() + " %1", ""},  // unquoted with arguments: no such file
        {"\"" + (dir.path() / "missing").string() + "\"", ""},
        {"", ""},
    };
    for (const auto& [value, path] : cases) {
        setText(*command, "", value);
        EXPECT_EQ(iexplorePath(), path) << value;
    }
    classesRoot().deleteSubKeyTree("HTTP");
    // With the whole tree deleted there is no command to read.
    EXPECT_EQ(iexplorePath(), "");
}
