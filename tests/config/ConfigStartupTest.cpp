#include "tarnwick/config/Config.h"
#include "tarnwick/config/Logger.h"
#include "tarnwick/config/Secret.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "corvel/database/sqlite/Base.h"
#include "corvel/database/sqlite/Extra.h"
#include "platform/io/AtomicFile.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <string_view>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
namespace cfg = tarnwick::config;
using tarnwick::test::readFile;
using tarnwick::test::TempDir;
using tarnwick::test::writeFile;

namespace {

// Every case runs on its own empty data home.
class ConfigStartup : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("XDG_DATA_HOME", home_.str().c_str(), 1); }
    void TearDown() override { cfg::resetForTests(); }
    fs::path data() const { return home_.path() / "Quenfold" / tarnwick::test::programDir().filename(); }

    TempDir home_{"home"};
};

// Sets the atomic writer's crash-point hook for the scope.
class CrashPointHook {
public:
    explicit CrashPointHook(std::function<void(std::string_view, const std::string&)> hook)
    {
        platform::io::setCrashPointHookForTests(std::move(hook));
    }
    ~CrashPointHook() { platform::io::setCrashPointHookForTests(nullptr); }
    CrashPointHook(const CrashPointHook&) = delete;
    CrashPointHook& operator=(const CrashPointHook&) = delete;
};

// Everything in a folder: each file's content by its relative path, each folder as "<folder>".
std::map<std::string, std::string> snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> content;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string name = fs::relative(entry.path(), folder).string();
        content[name] = entry.is_directory() ? std::string("<folder>") : readFile(entry.path());
    }
    return content;
}

// The names whose entry differs between two snapshots (the contents are too large to print).
std::string changedNames(const std::map<std::string, std::string>& before,
                         const std::map<std::string, std::string>& after)
{
    std::string names;
    for (const auto& [name, content] : before)
        if (!after.count(name) || after.at(name) != content)
            names += " " + name;
    for (const auto& [name, content] : after)
        if (!before.count(name))
            names += " " + name;
    return names;
}

// The names in a folder that are temporaries of the atomic writer.
std::vector<std::string> temporariesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (!platform::io::temporaryTargetOf(entry.path().filename().string()).empty())
            names.push_back(entry.path().filename().string());
    return names;
}

}  // namespace

TEST_F(ConfigStartup, FirstRunPreparesTheDataFolderAndLogsInTheFixedForm)
{
    cfg::initialize();
    ASSERT_NE(cfg::config(), nullptr);
    EXPECT_EQ(cfg::dataFolder(), data().string() + "/");
    EXPECT_TRUE(fs::is_directory(data() / "html"));
    EXPECT_TRUE(fs::exists(data() / "Global.config"));
    EXPECT_TRUE(fs::exists(data() / "1.site"));
    EXPECT_EQ(cfg::getLastSiteId(), "1");
    EXPECT_EQ(cfg::siteStorePath(), data().string() + "/1.site");

    cfg::logger().error("first {}", 1);
    cfg::logger().info("second");
    cfg::shutdown();
    std::string log = readFile(data() / "log.txt");
    std::regex line(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2},\d{3} Error  Tarnwick - first 1\r\n)"
                    R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2},\d{3} Info   Tarnwick - second\r\n)");
    EXPECT_TRUE(std::regex_match(log, line)) << log;

    // A second start appends, with no header.
    cfg::resetForTests();
    cfg::initialize();
    cfg::logger().info("third");
    cfg::shutdown();
    std::string again = readFile(data() / "log.txt");
    EXPECT_EQ(again.substr(0, log.size()), log);
    EXPECT_NE(again.find("Info   Tarnwick - third\r\n"), std::string::npos);
}

// Titles, basenames and server replies hold whatever the user or a server put there. Each
// entry stays one line of valid UTF-8: control characters and bytes that are no UTF-8 are
// written escaped where the line is written, and only the entry's end is a CR LF.
TEST_F(ConfigStartup, EachEntryIsOneLineWhateverItsTextHolds)
{
    const struct {
        const char* name;
        std::string text;
        std::string logged;
    } cases[] = {
        {"a title with a line break", "Two\nlines", R"(Two\nlines)"},
        {"CR LF and a tab", "a\r\n\tb", R"(a\r\n\tb)"},
        {"a terminal's escape sequence and DEL", "\x1b[31mred\x7f", R"(\x1B[31mred\x7F)"},
        {"a zero byte", std::string("a\0b", 3), R"(a\x00b)"},
        {"a C1 control (next line)", "a\xC2\x85" "b", R"(a\u0085b)"},
        {"bytes that are no UTF-8", "\xFF\xFE", R"(\xFF\xFE)"},
        {"a sequence cut off at the end", "caf\xC3", R"(caf\xC3)"},
        {"an overlong form and a surrogate", "\xC0\xAF\xED\xA0\x80", R"(\xC0\xAF\xED\xA0\x80)"},
        {"valid UTF-8 and a backslash, kept", "Grüße € \xF0\x9D\x84\x9E \\n", "Grüße € \xF0\x9D\x84\x9E \\n"},
    };
    cfg::initialize();
    for (const auto& c : cases)
        cfg::logger().error("save catch title \"{}\" refused", c.text);
    cfg::shutdown();

    std::string log = readFile(data() / "log.txt");
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(log.substr(start, end - start));
    ASSERT_EQ(lines.size(), std::size(cases)) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), static_cast<long>(std::size(cases))) << log;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        std::string tail = " Error  Tarnwick - save catch title \"" + cases[i].logged + "\" refused";
        EXPECT_TRUE(lines[i].ends_with(tail)) << lines[i];
    }
}

TEST_F(ConfigStartup, UserSettingsAreNeverOverwrittenByTheDefaults)
{
    // A user who deleted html/ keeps their stores.
    writeFile(data() / "Global.config", "lastSiteId=2\n");
    writeFile(data() / "1.site", "siteName=Mine\n");
    cfg::initialize();
    EXPECT_EQ(readFile(data() / "Global.config"), "lastSiteId=2\n");
    EXPECT_EQ(readFile(data() / "1.site"), "siteName=Mine\n");
    // No database yet: the site table to be made marks site 1, so the run is site 1's.
    EXPECT_EQ(cfg::getLastSiteId(), "1");
}

TEST_F(ConfigStartup, LastSiteIdGivesWayToTheMarkedSiteBeforeAnyTableOrSettingsFile)
{
    namespace db = tarnwick::db;
    namespace sql = corvel::database::sqlite;
    const std::string line = "Info   Tarnwick - lastSiteId ";
    struct Case {
        const char* sites;  // run on the site table of a first start (site 1, marked)
        const char* last;
        const char* used;
    };
    const Case cases[] = {
        {"", "2", "1"},  // names no site row
        {"INSERT INTO site (id, locale, checked) VALUES (2, 'two', '0')", "2", "1"},  // not the marked one
        {"UPDATE site SET checked = '0'", "3", "1"},                                  // nothing marked
        {"INSERT INTO site (id, locale, checked) VALUES (2, 'two', '1'); UPDATE site SET checked = '0' "
         "WHERE id = 1",
         "1", "2"},
        {"", "1", "1"},  // agrees: nothing said
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sites) + " / lastSiteId=" + c.last);
        fs::remove_all(data());
        cfg::initialize();
        {
            db::DB first;
            sql::Cursor cursor(db::connection());
            cursor.executeScript(std::string("UPDATE entry_1 SET title = 'Site one' WHERE id = 1;") + c.sites,
                                 nullptr);
        }
        cfg::resetForTests();
        writeFile(data() / "Global.config", std::string("lastSiteId=") + c.last + "\n");

        cfg::initialize();
        EXPECT_EQ(cfg::getLastSiteId(), c.used);
        EXPECT_EQ(cfg::siteStore()->fileName(), data().string() + "/" + c.used + ".site");
        std::string log = readFile(data() / "log.txt");
        EXPECT_EQ(log.find(line) != std::string::npos, std::string(c.last) != c.used) << log;
        {
            db::DB again;
            if (std::string(c.last) != c.used && std::string(c.last) != "1") {
                EXPECT_FALSE(sql::tableExists(db::connection(), std::string("entry_") + c.last));
            }
            EXPECT_TRUE(sql::tableExists(db::connection(), std::string("entry_") + c.used));
            // The tree is the site's own.
            auto root = db::tree::makeRootNode();
            ASSERT_FALSE(root->getChildren().empty());
            EXPECT_EQ(tarnwick::getField(root->getChildren().front()->record, "title"),
                      c.used == std::string("1") ? "Site one" : tarnwick::trSite("install default category title"));
            db::tree::setRootNode(nullptr);
        }
        cfg::resetForTests();
    }
}

// Global.config lost from a data folder that has been prepared costs no start: it is made again
// from the program folder's copy, and the user is told. One that is there but cannot be read is
// named with its reason, the defaults stand in (the site the site table marks is active), and it
// is kept as it is at the close.
TEST_F(ConfigStartup, AGlobalStoreMissingIsMadeAgainAndOneUnreadableIsNamedAndKept)
{
    const fs::path global = data() / "Global.config";
    const struct {
        const char* name;
        std::function<void()> damage;
        std::string told;  // what the notice says after the file's path
    } cases[] = {
        {"missing", [&] { fs::remove(global); }, " was missing; it was made again from the program's default."},
        {"a folder in its place",
         [&] {
             fs::remove(global);
             fs::create_directory(global);
         },
         " could not be read (Is a directory). The site marked active in the Site Manager is used; the file is kept "
         "as it is. Remove or rename that folder, then start Tarnwick again."},
        {"a read error",
         [&] {
             fs::remove(global);
             fs::create_symlink("/proc/self/mem", global);
         },
         " could not be read (Input/output error). The site marked active in the Site Manager is used; the file is "
         "kept as it is. Remove the file (it is made again at the next start) or mend it, then start Tarnwick "
         "again."},
        {"zeroed",
         [&] { writeFile(global, std::string(13, '\0')); },
         " could not be read (damaged: it holds NUL bytes, which no settings file does). The site marked active in "
         "the Site Manager is used; the file is kept as it is. Remove the file (it is made again at the next start) "
         "or mend it, then start Tarnwick again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home_.path() / "Quenfold");
        cfg::initialize();
        cfg::shutdown();
        cfg::resetForTests();
        c.damage();
        const std::string damaged = fs::is_symlink(global)     ? "link"
                                    : fs::is_directory(global) ? "folder"
                                    : fs::exists(global)       ? readFile(global)
                                                               : "nothing";

        cfg::initialize();
        ASSERT_NE(cfg::config(), nullptr);
        EXPECT_EQ(cfg::getLastSiteId(), "1");
        EXPECT_EQ(cfg::globalSettingsMessage(), "The global settings file " + global.string() + c.told);
        if (damaged == "nothing") {
            EXPECT_EQ(readFile(global), readFile(tarnwick::test::programDir() / "Global.config"));
        }
        cfg::setLastSiteId("2");  // a change meanwhile is not written over a kept file
        cfg::shutdown();
        // The notice is in the log too, whole.
        EXPECT_NE(readFile(data() / "log.txt").find(cfg::globalSettingsMessage()), std::string::npos);
        if (damaged == "nothing") {
            EXPECT_EQ(readFile(global), "lastSiteId=2\n");
        } else if (damaged == "link") {
            EXPECT_EQ(fs::read_symlink(global), "/proc/self/mem");
        } else if (damaged == "folder") {
            EXPECT_TRUE(fs::is_directory(global));
        } else {
            EXPECT_EQ(readFile(global), damaged);
        }
        cfg::resetForTests();
    }
}

TEST_F(ConfigStartup, MissingSiteStoreReadsAsDefaultsAndIsWrittenAtShutdown)
{
    cfg::initialize();
    cfg::resetForTests();
    fs::remove(data() / "1.site");
    cfg::initialize();
    ASSERT_NE(cfg::config(), nullptr);
    ASSERT_NE(cfg::siteStore(), nullptr);
    EXPECT_EQ(cfg::siteStore()->getString("siteName"), "");
    cfg::shutdown();
    EXPECT_TRUE(fs::exists(data() / "1.site"));
    EXPECT_NE(readFile(data() / "log.txt").find("preference store load error "), std::string::npos);
}

TEST_F(ConfigStartup, LogIsTrimmedOnlyAboveOneMebibyte)
{
    for (std::size_t size : {std::size_t(1048576), std::size_t(1048577)}) {
        cfg::initialize();
        cfg::shutdown();
        cfg::resetForTests();
        writeFile(data() / "log.txt", std::string(size, 'x'));
        cfg::initialize();
        cfg::logger().info("after");
        cfg::shutdown();
        cfg::resetForTests();
        auto now = fs::file_size(data() / "log.txt");
        if (size == 1048576)
            EXPECT_GT(now, size);
        else
            EXPECT_LT(now, 200u);
    }
}

TEST_F(ConfigStartup, LastSiteIdMustBeAPlainNumber)
{
    cfg::initialize();
    const std::pair<const char*, const char*> cases[] = {
        {"7", "7"}, {"1234567890", "1234567890"}, {"", "1"}, {"0", "1"}, {"07", "1"},
        {"../x", "1"}, {"1; DROP TABLE site", "1"}, {"12345678901", "1"}, {"-1", "1"}};
    for (auto [stored, expected] : cases) {
        cfg::globalStore().putValue("lastSiteId", stored);
        EXPECT_EQ(cfg::getLastSiteId(), expected) << stored;
    }
}

TEST_F(ConfigStartup, SecondCopyOnTheSameDataFolderFailsAtTheLog)
{
    cfg::initialize();
    pid_t pid = ::fork();
    if (pid == 0) {
        // The child must fail to take the log that the parent holds.
        try {
            cfg::openLog(cfg::logFilePath());
        } catch (const std::exception&) {
            ::_exit(3);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 3);
}

TEST_F(ConfigStartup, DataFolderThatIsAFileFailsClearly)
{
    writeFile(home_.path() / "Quenfold", "not a folder");
    EXPECT_THROW(cfg::initialize(), std::exception);
}

TEST_F(ConfigStartup, FtpPasswordIsNeverStoredOrLoggedInClear)
{
    const std::string secret = "s3cr3t-Pa55";
    cfg::initialize();
    cfg::siteStore()->setValue("ftpPassword", secret);
    cfg::shutdown();
    std::string file = readFile(data() / "1.site");
    EXPECT_EQ(file.find(secret), std::string::npos);
    EXPECT_NE(file.find(std::string("ftpPassword=") + cfg::kProtectedPrefix), std::string::npos);
    auto keyMode = fs::status(data() / "store.key").permissions();
    EXPECT_EQ(keyMode & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    cfg::resetForTests();
    cfg::initialize();
    EXPECT_EQ(cfg::siteStore()->getString("ftpPassword"), secret);
    cfg::shutdown();
    cfg::resetForTests();

    // A plain password from an older file is read, then written protected.
    writeFile(data() / "1.site", "ftpPassword=oldplain\n");
    cfg::initialize();
    EXPECT_EQ(cfg::siteStore()->getString("ftpPassword"), "oldplain");
    cfg::shutdown();
    cfg::resetForTests();
    EXPECT_EQ(readFile(data() / "1.site").find("oldplain"), std::string::npos);

    // A protected value that does not open reads as empty, and the log does not show it.
    std::string damaged = std::string(cfg::kProtectedPrefix) + "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
    writeFile(data() / "1.site", "ftpPassword=" + damaged + "\n");
    cfg::initialize();
    EXPECT_EQ(cfg::siteStore()->getString("ftpPassword"), "");
    cfg::shutdown();
    std::string log = readFile(data() / "log.txt");
    EXPECT_NE(log.find("protected password"), std::string::npos);
    EXPECT_EQ(log.find("AAAAAAAAAAAAAAAA"), std::string::npos);
    EXPECT_EQ(log.find(secret), std::string::npos);
}

// The first copy is in the middle of a settings write, its log is over the trimming limit, and
// a second copy starts on the same data folder: the second is refused before it touches
// anything (the log that it would trim, the temporary that its sweep would remove), and the
// first copy's write and log go on.
TEST_F(ConfigStartup, ASecondStartIsRefusedAndChangesNothingWhateverTheLogsSize)
{
    cfg::initialize();
    ASSERT_NE(cfg::config(), nullptr);
    {
        std::ofstream log(data() / "log.txt", std::ios::binary | std::ios::app);
        log << std::string(1048577, 'x');
    }
    std::map<std::string, std::string> before, after;
    int status = -1;
    {
        CrashPointHook hook([&](std::string_view point, const std::string& path) {
            if (point != "temporary written" || fs::path(path).filename() != "Global.config")
                return;
            before = snapshot(data());
            pid_t child = ::fork();
            if (child == 0) {
                // A fresh process holds nothing of the first copy's.
                cfg::resetForTests();
                platform::io::resetLeftoverSweepsForTests();
                try {
                    cfg::initialize();
                } catch (const std::exception& e) {
                    ::_exit(std::string(e.what()) == "the data folder is in use by another copy of the program" ? 3 : 4);
                }
                ::_exit(0);
            }
            ::waitpid(child, &status, 0);
            after = snapshot(data());
        });
        cfg::globalStore().putValue("probe", "written");
        EXPECT_NO_THROW(cfg::globalStore().save());
    }
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_GT(before["log.txt"].size(), 1048576u);
    EXPECT_EQ(std::count_if(before.begin(), before.end(),
                            [](const auto& file) { return platform::io::isTemporaryOf(file.first, "Global.config"); }),
              1);
    EXPECT_TRUE(after == before) << "changed:" << changedNames(before, after);

    // The first copy's write completed; its log keeps its history and goes on.
    EXPECT_NE(readFile(data() / "Global.config").find("probe=written\n"), std::string::npos);
    EXPECT_TRUE(temporariesIn(data()).empty());
    cfg::logger().info("still running");
    std::string log = readFile(data() / "log.txt");
    EXPECT_TRUE(log.starts_with(before["log.txt"]));
    EXPECT_TRUE(log.ends_with("Tarnwick - still running\r\n"));

    // Once the first copy has ended, the next start takes the folder and trims the log.
    cfg::shutdown();
    cfg::resetForTests();
    cfg::initialize();
    EXPECT_NE(cfg::config(), nullptr);
    EXPECT_LT(fs::file_size(data() / "log.txt"), 1048576u);
}

// The first start killed at each step of copying the defaults (the temporary written, the
// copy in place) leaves no mark of a finished preparation, and the next start completes it.
TEST_F(ConfigStartup, AFirstStartKilledWhileCopyingTheDefaultsIsCompletedByTheNext)
{
    const struct {
        const char* point;
        const char* file;
    } kills[] = {
        {"temporary written", "1.site"},
        {"default copied", "1.site"},
        {"temporary written", "Global.config"},
        {"default copied", "Global.config"},
    };
    for (const auto& kill : kills) {
        SCOPED_TRACE(std::string(kill.point) + " " + kill.file);
        fs::remove_all(data());
        pid_t child = ::fork();
        if (child == 0) {
            platform::io::setCrashPointHookForTests([&kill](std::string_view point, const std::string& path) {
                if (point == kill.point && fs::path(path).filename() == kill.file)
                    ::raise(SIGKILL);
            });
            cfg::initialize();
            ::_exit(3);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        EXPECT_FALSE(fs::exists(data() / "html"));

        cfg::initialize();
        EXPECT_NE(cfg::config(), nullptr);
        EXPECT_TRUE(fs::is_directory(data() / "html"));
        for (const char* store : {"1.site", "Global.config"})
            EXPECT_EQ(readFile(data() / store), readFile(tarnwick::test::programDir() / store)) << store;
        EXPECT_TRUE(temporariesIn(data()).empty());
        cfg::resetForTests();
        platform::io::resetLeftoverSweepsForTests();
    }
}

// The key file is written once, and a kill while it was written left key material beside it:
// the start removes it, and only what is the key file's temporary.
TEST_F(ConfigStartup, TheStartRemovesWhatAKillLeftOfTheKeyFile)
{
    const std::pair<const char*, bool> cases[] = {
        {"store.key.tmp-a1B2c3", true},
        {"store.key.tmp-abc12", false},    // not a temporary's name
        {"store.keys.tmp-abc123", false},  // not the key file's
    };
    fs::create_directories(data());
    for (const auto& [name, removed] : cases)
        writeFile(data() / name, "key material");
    cfg::initialize();
    for (const auto& [name, removed] : cases)
        EXPECT_EQ(!fs::exists(data() / name), removed) << name;
}
