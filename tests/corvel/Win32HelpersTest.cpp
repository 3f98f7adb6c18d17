/*
 * Exercises the helpers for text conversion between UTF-8, UTF-16 and UTF-32, the zero-terminated
 * and double-zero list forms, the program and user data folders, environment expansion, recursive
 * copying, starting an opener for a file, and waitPumping. Several cases set process-wide
 * environment variables and never unset them, so later cases in the same process see those values.
 * The waitPumping cases depend on whether a QCoreApplication exists: the first destroys any that
 * an earlier case made, and the later ones create one through ensureCoreApp.
 */
#include "corvel/io/Path.h"
#include "corvel/sys/win32/CodePage.h"
#include "corvel/sys/win32/Process.h"
#include "corvel/sys/win32/Shell32.h"
#include "corvel/sys/win32/SpecPath.h"
#include "corvel/sys/win32/Wrapper.h"
#include "corvel/text/convert/Utf.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;
using namespace corvel::sys::win32;
using namespace corvel::text::convert;
using tarnwick::test::readFile;
using tarnwick::test::TempDir;
using tarnwick::test::writeFile;

TEST(Win32Helpers, ConversionsKeepEveryCodePoint)
{
    std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a é € 😀
    std::u16string u16 = toUtf16(text);
    EXPECT_EQ(u16.size(), 5u);  // the emoji takes a surrogate pair
    EXPECT_EQ(toUtf8(u16), text);
    // Each of the four characters becomes exactly one UTF-32 unit, the emoji included.
    EXPECT_EQ(toUtf32(text), (std::u32string{U'a', 0xE9, 0x20AC, 0x1F600}));
    EXPECT_EQ(toUtf8(toUtf32(text)), text);
    EXPECT_EQ(toUtf32("\xFF"), std::u32string(1, 0xFFFD));  // malformed byte
    // A null pointer reads as an empty string rather than being dereferenced.
    EXPECT_EQ(fromStringz(nullptr), "");
    EXPECT_EQ(fromString16z(nullptr), "");
    // Reading stops at the first zero unit, so the "y" after it is dropped.
    EXPECT_EQ(fromString16z(u"x\0y"), "x");
}

TEST(Win32Helpers, ZeroTerminatedForms)
{
    // An empty input gives no value at all, not a lone terminator.
    EXPECT_FALSE(toString16z(std::string()).has_value());
    EXPECT_EQ(*toString16z(std::string("ab")), (std::u16string{u'a', u'b', 0}));
    // An input that already ends in zero gets no second terminator.
    EXPECT_EQ(*toString16z(std::u16string{u'a', 0}), (std::u16string{u'a', 0}));
    // A single path becomes a list with two trailing zeros: one ends the item and one ends the
    // list.
    EXPECT_EQ(*doubleZeroList(std::string("C:\\a")), (std::u16string{u'C', u':', u'\\', u'a', 0, 0}));
    std::u16string already{u'x', 0, 0};
    EXPECT_EQ(*doubleZeroList(already), already);
    EXPECT_FALSE(doubleZeroList(std::string()).has_value());
}

TEST(Win32Helpers, FoldersOfTheProgramAndTheUser)
{
    // exeDir ends with a slash, so appending the file name rebuilds exePath exactly, as the next
    // line checks.
    EXPECT_EQ(exeDir().back(), '/');
    EXPECT_EQ(exeDir() + fs::path(exePath()).filename().string(), exePath());

    TempDir home;
    ::setenv("XDG_DATA_HOME", (home.path() / "new" / "data").c_str(), 1);
    // An absolute XDG_DATA_HOME is used as given, and folders that did not exist yet are created,
    // as the next line checks.
    EXPECT_EQ(appDataPath(), (home.path() / "new" / "data").string());
    EXPECT_TRUE(fs::is_directory(home.path() / "new" / "data"));
    ::setenv("XDG_DATA_HOME", "relative/path", 1);  // not absolute: ignored
    ::setenv("HOME", home.str().c_str(), 1);
    // With the relative value ignored, the path falls back to HOME followed by .local/share.
    EXPECT_EQ(appDataPath(), (home.path() / ".local" / "share").string());
}

TEST(Win32Helpers, ExpandEnvironment)
{
    ::setenv("TW_A", "alpha", 1);
    ::unsetenv("TW_MISSING");
    // In the fourth case the first pair names an unset variable, so "%TW_MISSING" stays as
    // written; its closing percent then opens "%TW_A%", which gives "%TW_MISSINGalpha".
    const std::pair<const char*, const char*> cases[] = {
        {"%TW_A%\\x", "alpha\\x"}, {"%TW_MISSING%", "%TW_MISSING%"}, {"50%", "50%"},
        {"%TW_MISSING%TW_A%", "%TW_MISSINGalpha"}, {"", ""}};
    for (auto [in, out] : cases)
        EXPECT_EQ(expandEnvironment(in), out) << in;
}

TEST(Win32Helpers, CopyPathCopiesFoldersSilentlyAndReplacesFiles)
{
    TempDir dir;
    writeFile(dir.path() / "src" / "styles.css", "new");
    writeFile(dir.path() / "src" / "sub" / "a.jpg", "img");
    writeFile(dir.path() / "out" / "css" / "1" / "styles.css", "old");
    // Copying into an existing folder replaces styles.css there and adds the sub folder beside it.
    EXPECT_TRUE(corvel::io::copyPath((dir.path() / "src").string(), (dir.path() / "out" / "css" / "1").string()));
    EXPECT_EQ(readFile(dir.path() / "out" / "css" / "1" / "styles.css"), "new");
    EXPECT_EQ(readFile(dir.path() / "out" / "css" / "1" / "sub" / "a.jpg"), "img");
    // Missing parents of the destination are created; a missing source returns false.
    EXPECT_TRUE(corvel::io::copyPath((dir.path() / "src").string(), (dir.path() / "deep" / "er").string()));
    EXPECT_FALSE(corvel::io::copyPath((dir.path() / "nothing").string(), (dir.path() / "x").string()));
}

TEST(Win32Helpers, ShellOpenStartsTheOpenerWithoutAShell)
{
    TempDir dir;
    auto recorder = dir.path() / "opener.sh";
    auto record = dir.path() / "args";
    // The opener is a script that writes its first argument to a file, so the test can see exactly
    // what shellOpen passed.
    writeFile(recorder, "#!/bin/sh\nprintf '%s' \"$1\" > '" + record.string() + "'\n");
    fs::permissions(recorder, fs::perms::owner_all);
    ::setenv("TARNWICK_OPENER", recorder.c_str(), 1);
    // A file whose name a shell would read as commands.
    const std::string target = (dir.path() / "a file; rm -rf x $(id)").string();
    writeFile(target, "");
    // An empty returned string means the opener was started.
    EXPECT_EQ(shellOpen(target), "");
    // The opener runs on its own, so this polls for up to 100 × 20 ms = 2 s for the record, then
    // waits 50 ms more for printf to finish writing.
    for (int i = 0; i < 100 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The whole name arrived as one argument, so no shell split it or ran the commands inside it.
    EXPECT_EQ(readFile(record), target);
}

TEST(Win32Helpers, WaitPumpingWithoutApplicationSleeps)
{
    tarnwick::test::destroyApp();  // an earlier case of the same process may have made one
    auto start = std::chrono::steady_clock::now();
    waitPumping(30);
    // With no application there is no loop to run, so the wait just sleeps at least the given
    // time.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

TEST(Win32Helpers, WaitPumpingDispatchesAndNests)
{
    tarnwick::test::ensureCoreApp();
    // Short waits only dispatch what is queued.
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    // A zero-delay timer is already queued, so both a zero and a 3 ms wait run it.
    waitPumping(0);
    EXPECT_TRUE(ran);
    ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    waitPumping(3);
    EXPECT_TRUE(ran);

    // A handler runs inside a long wait and may wait itself.
    bool inner = false;
    // This handler fires 10 ms into the outer 100 ms wait and waits 20 ms itself; the outer wait
    // still runs close to its full length afterwards.
    QTimer::singleShot(10, [&] {
        waitPumping(20);
        inner = true;
    });
    auto start = std::chrono::steady_clock::now();
    waitPumping(100);
    EXPECT_TRUE(inner);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
}

TEST(Win32Helpers, WaitPumpingEndsWhenTheApplicationQuits)
{
    tarnwick::test::ensureCoreApp();
    auto start = std::chrono::steady_clock::now();
    QTimer::singleShot(20, [] { QCoreApplication::exit(0); });
    // The exit request made 20 ms in ends the 5000 ms wait long before it would run out; the check
    // allows up to 2 s.
    waitPumping(5000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));

    // The quit asked for outside the application's loop stays asked for: every later wait of
    // this process would return at once. The application's own loop, run and ended, clears it.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}
