#include "platform/store/PreferenceStore.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using platform::store::PreferenceStore;
using platform::store::StoreException;
using tarnwick::test::readFile;
using tarnwick::test::TempDir;
using tarnwick::test::writeFile;

namespace {

struct RoundTrip {
    std::string value;
    std::string written;  // the value's form in the file
    std::string readBack;
};

}  // namespace

TEST(PreferenceStore, WritesEscapesAndReadsThemBack)
{
    const RoundTrip cases[] = {
        {"Alpha=Beta: Gamma", "Alpha=Beta\\: Gamma", "Alpha=Beta: Gamma"},
        {"line1\r\nline2", "line1\\r\\nline2", "line1\r\nline2"},
        {"C:\\site\\", "C\\:\\\\site\\\\", "C:\\site\\"},
        {"tab\there", "tab\\there", "tab\there"},
        {"  padded  ", "  padded  ", "padded"},
        {"# not a comment", "# not a comment", "# not a comment"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        PreferenceStore store;
        store.setValue("siteName", c.value);
        std::string text = store.serialize();
        EXPECT_EQ(text, "siteName=" + c.written + "\n") << c.value;
        PreferenceStore back;
        back.loadFrom(text);
        EXPECT_EQ(back.getString("siteName"), c.readBack) << c.value;
        EXPECT_TRUE(back.contains("siteName"));
    }
}

TEST(PreferenceStore, ReadsTheFileForm)
{
    struct Case {
        const char* text;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"a=1\r\nb=2\r\n", "b", "2"},                      // CR LF reads like LF
        {"siteNav=a\\\n  b\n", "siteNav", "ab"},            // continuation, next line trimmed
        {"siteNav=a\\\n# comment\n\nb\n", "siteNav", "ab"},  // comments and blanks inside a continuation
        {"# x=1\nx=2\n", "x", "2"},                        // comment line skipped
        {"x=1\nnoequals\nx=3\n", "x", "3"},                // later key wins, line without '=' dropped
        {"  k  =  v = w  ", "k", "v = w"},                 // first '=' splits, both trimmed, no final LF
        {"k\\=y=v", "k=y", "v"},                           // escaped '=' belongs to the key
        {"k=a\\tb\\:c\\\\", "k", "a\tb:c\\"},
        {"k=dangling\\", "k", ""},                         // continued at end of file: lost
    };
    for (const auto& c : cases) {
        PreferenceStore store;
        store.loadFrom(c.text);
        EXPECT_EQ(store.getString(c.key), c.value) << c.text;
    }
    PreferenceStore store;
    store.loadFrom("noequals\n");
    EXPECT_TRUE(store.keys().empty());
}

TEST(PreferenceStore, TypedReadsAndChangeRules)
{
    PreferenceStore store;
    const std::pair<const char*, int> ints[] = {{"42", 42}, {" -7", -7}, {"+3", 3}, {"12 ", 0}, {"1x", 0},
                                                {"", 0}, {"99999999999", 0}, {"+", 0}, {"-", 0},
                                                {"+-5", 0}, {"--5", 0}, {"-+5", 0}, {"++5", 0}};
    for (auto [text, expected] : ints) {
        store.putValue("n", text);
        EXPECT_EQ(store.getInt("n"), expected) << text;
    }
    store.putValue("b", "true");
    EXPECT_TRUE(store.getBoolean("b"));
    store.putValue("b", "True");
    EXPECT_FALSE(store.getBoolean("b"));

    PreferenceStore s2;
    int calls = 0;
    std::string seenOld, seenNew;
    s2.addListener([&](const std::string&, const std::string& o, const std::string& n) {
        ++calls;
        seenOld = o;
        seenNew = n;
    });
    s2.setValue("k", "v");
    EXPECT_TRUE(s2.needsSaving());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenNew, "v");

    PreferenceStore s3;
    s3.loadFrom("k=v\n");
    s3.setValue("k", "v");  // same non-empty value: nothing happens
    EXPECT_FALSE(s3.needsSaving());
    s3.setValue("empty", "");  // absent key set to the empty text is stored
    EXPECT_TRUE(s3.needsSaving());
    EXPECT_TRUE(s3.contains("empty"));
    s3.setDefault("d", "def");
    EXPECT_EQ(s3.getString("d"), "def");
    EXPECT_EQ(s3.serialize().find("def"), std::string::npos);  // defaults are never written
}

TEST(PreferenceStore, FailedSaveKeepsTheOldFile)
{
    // A file-size limit makes the write fail like a full disk, also for root.
    TempDir dir;
    auto file = dir.path() / "1.site";
    writeFile(file, "siteName=old\n");
    PreferenceStore store(file.string());
    store.load();
    store.setValue("siteName", std::string(4096, 'n'));
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 64;
    ::setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_THROW(store.save(), StoreException);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(readFile(file), "siteName=old\n");
    EXPECT_TRUE(store.needsSaving());
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1);  // the temporary file is gone
}

TEST(PreferenceStore, SaveReplacesAtomicallyWithPrivateMode)
{
    TempDir dir;
    auto file = dir.path() / "Global.config";
    PreferenceStore store(file.string());
    EXPECT_THROW(store.load(), StoreException);  // missing file
    // A folder in the file's place is a failure with its reason, not an empty store.
    std::filesystem::create_directory(file);
    try {
        store.load();
        FAIL() << "a folder loaded as a store";
    } catch (const StoreException& e) {
        EXPECT_EQ(std::string(e.what()), file.string() + " (Is a directory)");
    }
    std::filesystem::remove(file);
    store.setValue("lastSiteId", "2");
    store.save();
    EXPECT_FALSE(store.needsSaving());
    EXPECT_EQ(readFile(file), "lastSiteId=2\n");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1);  // no temporary file left behind

    PreferenceStore noName;
    try {
        noName.save();
        FAIL();
    } catch (const StoreException& e) {
        EXPECT_STREQ(e.what(), "File name not specified");
    }
}

// A store that keeps a file it cannot read refuses to write over it, whatever it holds in
// memory, until the failure is cleared; a missing file holds nothing to keep.
TEST(PreferenceStore, AFileItCannotReadIsKeptUntilItsFailureIsCleared)
{
    namespace fs = std::filesystem;
    const struct {
        const char* name;
        void (*damage)(const fs::path& file);
        std::string reason;  // "" : nothing to keep
    } cases[] = {
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }, "Is a directory"},
        {"a link that leads to itself", [](const fs::path& f) { fs::create_symlink(f.filename(), f); },
         "Too many levels of symbolic links"},
        {"NUL bytes", [](const fs::path& f) { writeFile(f, "siteName=A\n" + std::string(64, '\0')); },
         "damaged: it holds NUL bytes, which no settings file does"},
        {"missing", [](const fs::path&) {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path() / "2.site";
        c.damage(file);
        const bool folder = fs::is_directory(fs::symlink_status(file));
        const std::string before = fs::is_regular_file(fs::symlink_status(file)) ? readFile(file) : "";
        PreferenceStore store(file.string());
        store.keepUnreadableFile(true);
        EXPECT_THROW(store.load(), StoreException);
        EXPECT_EQ(store.loadFailure(), c.reason);
        EXPECT_EQ(store.getString("siteName"), "");
        store.setValue("siteName", "B");
        if (c.reason.empty()) {
            store.save();
            EXPECT_EQ(readFile(file), "siteName=B\n");
            continue;
        }
        store.save();
        EXPECT_TRUE(store.needsSaving());
        EXPECT_EQ(fs::is_directory(fs::symlink_status(file)), folder);
        EXPECT_EQ(fs::is_symlink(fs::symlink_status(file)), !folder && before.empty());
        if (!before.empty()) {
            EXPECT_EQ(readFile(file), before);
        }
        // The user's own values are to stand in its place.
        store.setLoadFailure({});
        if (folder) {
            EXPECT_THROW(store.save(), StoreException);
            continue;
        }
        store.save();
        EXPECT_EQ(readFile(file), "siteName=B\n");
    }
}
