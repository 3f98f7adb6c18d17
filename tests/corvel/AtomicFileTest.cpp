#include "platform/io/AtomicFile.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::io::AtomicWriteError;
using platform::io::Durability;
using tarnwick::test::readFile;
using tarnwick::test::TempDir;
using tarnwick::test::writeFile;

namespace {

std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.insert(it->path().filename().string());
    return names;
}

// Makes file permission checks apply to this process as to an ordinary user, also when the
// tests run as root (root writes into a read-only folder otherwise).
class OrdinaryUserFiles {
public:
    OrdinaryUserFiles() : wasRoot_(::geteuid() == 0)
    {
        if (wasRoot_)
            ::setfsuid(65534);
    }
    ~OrdinaryUserFiles()
    {
        if (wasRoot_)
            ::setfsuid(0);
    }
    OrdinaryUserFiles(const OrdinaryUserFiles&) = delete;
    OrdinaryUserFiles& operator=(const OrdinaryUserFiles&) = delete;

private:
    bool wasRoot_;
};

// A file-size limit makes writes fail like a full disk, also for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    sighandler_t oldHandler_ = SIG_DFL;
};

}  // namespace

TEST(AtomicFile, ReplacesTheContentWithTheGivenModeAndLeavesNoTemporary)
{
    TempDir dir;
    fs::path file = dir.path() / "1.site";
    writeFile(file, "old");
    for (Durability durability : {Durability::flushToDisk, Durability::noFlush}) {
        platform::io::writeFileAtomically(file.string(), "new content", 0640, durability);
        EXPECT_EQ(readFile(file), "new content");
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);
        EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"1.site"});
    }
    // A new file is made where none was.
    platform::io::writeFileAtomically((dir.path() / "fresh").string(), "", 0600, Durability::noFlush);
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"1.site", "fresh"}));
}

TEST(AtomicFile, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary)
{
    struct Case {
        const char* name;
        const char* step;  // the step expected to fail
        // Prepares the folder and returns the target; `during` is set for the write itself.
        std::function<fs::path(const fs::path& folder)> prepare;
        std::function<void(const std::function<void()>&)> during;
    };
    auto plain = [](const std::function<void()>& write) { write(); };
    const Case cases[] = {
        {"read-only folder", "create",
         [](const fs::path& folder) {
             writeFile(folder / "page.html", "old");
             fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
             return folder / "page.html";
         },
         [](const std::function<void()>& write) {
             OrdinaryUserFiles asUser;
             write();
         }},
        {"target is a folder", "rename",
         [](const fs::path& folder) {
             fs::create_directory(folder / "page.html");
             writeFile(folder / "page.html" / "inside", "old");
             return folder / "page.html";
         },
         plain},
        {"missing folder", "create", [](const fs::path& folder) { return folder / "gone" / "page.html"; }, plain},
        {"full disk", "write",
         [](const fs::path& folder) {
             writeFile(folder / "page.html", "old");
             return folder / "page.html";
         },
         [](const std::function<void()>& write) {
             FileSizeLimit limit(16);
             write();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::path target = c.prepare(dir.path());
        std::set<std::string> before = namesIn(dir.path());
        std::string oldContent = fs::is_regular_file(target) ? readFile(target) : "";
        std::string failedStep;
        c.during([&] {
            try {
                platform::io::writeFileAtomically(target.string(), std::string(4096, 'n'), 0644, Durability::flushToDisk);
            } catch (const AtomicWriteError& e) {
                failedStep = e.step();
                EXPECT_NE(e.code().value(), 0);
                EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos) << e.what();
            }
        });
        fs::permissions(dir.path(), fs::perms::owner_all);
        EXPECT_EQ(failedStep, c.step);
        EXPECT_EQ(namesIn(dir.path()), before);
        if (fs::is_regular_file(target)) {
            EXPECT_EQ(readFile(target), oldContent);
        } else if (fs::is_directory(target)) {
            EXPECT_EQ(readFile(target / "inside"), "old");
        }
    }
}

TEST(AtomicFile, LeftoversOfItsOwnNamingGoAndNothingElse)
{
    TempDir dir;
    fs::path file = dir.path() / "index.html";
    writeFile(file, "page");
    writeFile(dir.path() / "index.html.tmp-Ab12Cd", "half a page");
    writeFile(dir.path() / "index.html.tmp-toolong", "not ours");
    writeFile(dir.path() / "index.html.tmp-ab.cde", "not ours");
    writeFile(dir.path() / "other.html.tmp-Ab12Cd", "another file's");
    fs::create_directory(dir.path() / "index.html.tmp-Folder");
    fs::create_symlink(file, dir.path() / "index.html.tmp-Link12");
    platform::io::removeLeftoverTemporaries(file.string());
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"index.html", "index.html.tmp-toolong", "index.html.tmp-ab.cde",
                                                          "other.html.tmp-Ab12Cd", "index.html.tmp-Folder",
                                                          "index.html.tmp-Link12"}));
    EXPECT_EQ(readFile(file), "page");
    // A missing folder is no error.
    platform::io::removeLeftoverTemporaries((dir.path() / "gone" / "index.html").string());
}

// A crash of an earlier run is the only way a temporary file stays, so a run looks for the
// leftovers of a file once, at its first write, and not at every write after it.
TEST(AtomicFile, LeftoversGoAtTheFirstWriteOfARunOnly)
{
    TempDir dir;
    fs::path file = dir.path() / "index.html";
    fs::path leftover = dir.path() / "index.html.tmp-Ab12Cd";
    const struct {
        bool newRun;
        bool leftoverStays;
    } writes[] = {{false, false}, {false, true}, {true, false}};
    for (const auto& w : writes) {
        if (w.newRun)
            platform::io::resetLeftoverSweepsForTests();
        writeFile(leftover, "half a page");
        platform::io::writeFileAtomically(file.string(), "page", 0644, Durability::noFlush);
        EXPECT_EQ(fs::exists(leftover), w.leftoverStays);
        EXPECT_EQ(readFile(file), "page");
    }
}

// When no temporary file could be made (no descriptor left), nothing is removed: a file that
// happens to bear the name pattern itself is not the writer's.
TEST(AtomicFile, AFailedCreateRemovesNothing)
{
    TempDir dir;
    fs::path file = dir.path() / "page.html";
    platform::io::writeFileAtomically(file.string(), "old", 0644, Durability::noFlush);
    fs::path patternNamed = file.string() + ".tmp-XXXXXX";
    writeFile(patternNamed, "someone's");
    // A folder that is not there fails the same step. Thrown here first, it also lets the
    // undefined-behaviour checker know the error's type before no descriptor is left (it needs
    // one to look at an object it has not seen).
    std::string missingStep;
    try {
        platform::io::writeFileAtomically((dir.path() / "gone" / "page.html").string(), "new", 0644, Durability::noFlush);
    } catch (const AtomicWriteError& e) {
        missingStep = e.step();
    }
    EXPECT_EQ(missingStep, "create");
    rlimit saved{};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    rlimit none = saved;
    none.rlim_cur = 0;
    ::setrlimit(RLIMIT_NOFILE, &none);
    std::string step;
    try {
        platform::io::writeFileAtomically(file.string(), "new", 0644, Durability::noFlush);
    } catch (const AtomicWriteError& e) {
        step = e.step();
    }
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(step, "create");
    EXPECT_EQ(readFile(patternNamed), "someone's");
    EXPECT_EQ(readFile(file), "old");
}
