// Compile and upload together, as the two commands run one after the other: a site with a
// draft category holding a published entry is compiled and uploaded to a real local FTP
// server, and every link of every page on the server must lead to a file that is there; a
// second compile of unchanged content leaves the pages (and so the next upload) alone.
#include "SiteFixture.h"

#include "platform/io/AtomicFile.h"
#include "platform/store/PreferenceStore.h"
#include "support/DamagedDatabase.h"
#include "support/FtpServer.h"
#include "support/LogCapture.h"
#include "tarnwick/compileHtml/NodeCompile.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/upload/Upload.h"
#include "tarnwick/utils/Fields.h"
#include "upload/FakeStatusLine.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace tarnwick;
using namespace tarnwick::compileHtml;
using tarnwick::test::readFile;
using tarnwick::test::writeFile;

namespace {

constexpr const char* kSite = "http://example.test/";

struct Sent {
    bool done = false;  // what the Upload command calls "done"
    int sent = 0;
    int failed = 0;
};

class Publish : public tarnwick::test::SiteFixture {
protected:
    void SetUp() override
    {
        SiteFixture::SetUp();
        NodePtr news = addCategory(root, "News", "news");
        addEntry(news, "Hello", "hello", "Hello body.");
        addEntry(news, "Second", "second", "Second body.");
        NodePtr hidden = addCategory(root, "Hidden", "hidden", {{"status", "1"}});
        addEntry(hidden, "Orphan", "orphan", "Orphan body.");
        addPage(root, "About", "about", "About body.");
        fs::create_directories(remote());
        server_ = std::make_unique<test::FtpServer>(serverRoot_.path());
        set("ftpHost", "127.0.0.1");
        set("ftpPort", std::to_string(server_->port()));
        set("ftpUsername", "tw");
        set("ftpPassword", "secret");
        set("ftpTimeout", "1");
        set("remotePath", "/www");
    }

    void TearDown() override
    {
        server_.reset();
        SiteFixture::TearDown();
    }

    CompileCount compileAll()
    {
        reloadTree();
        return SiteFixture::compileAll();
    }

    // One Upload command for the whole site.
    Sent uploadAll()
    {
        server_->clearEvents();
        test::FakeStatusLine status;
        upload::Upload upload(root, status, [](int) {});
        Sent s;
        bool uploaded = upload.connect() && upload.upload(true);
        bool finished = upload.finish();
        s.done = uploaded && finished && !upload.cancelled() && upload.failedCount() == 0;
        s.sent = upload.sentCount();
        s.failed = upload.failedCount();
        return s;
    }

    fs::path remote() const { return serverRoot_.path() / "www"; }

    // Modification times of every file below the output folder.
    std::map<fs::path, timespec> stamps() const
    {
        std::map<fs::path, timespec> result;
        for (const auto& entry : fs::recursive_directory_iterator(outputDir())) {
            struct stat st {};
            if (entry.is_regular_file() && ::stat(entry.path().c_str(), &st) == 0)
                result[entry.path()] = st.st_mtim;
        }
        return result;
    }

    test::TempDir serverRoot_{"server"};
    std::unique_ptr<test::FtpServer> server_;
};

TEST_F(Publish, EveryLinkOfEveryUploadedPageResolvesAndTheDraftStaysHome)
{
    CompileCount count = compileAll();
    EXPECT_EQ(count.failed, 0);
    Sent s = uploadAll();
    EXPECT_TRUE(s.done);
    EXPECT_EQ(s.failed, 0);

    EXPECT_TRUE(fs::exists(remote() / "orphan" / "index.html"));  // below the draft
    EXPECT_FALSE(fs::exists(remote() / "hidden"));                // the draft's own page

    // Every address of the site that a page names (pages, style sheets, images) is a file
    // on the server; "x/" stands for "x/index.html".
    std::regex address(R"re((?:href|src)="http://example\.test/([^"#?]*)")re");
    int pagesSeen = 0, linksSeen = 0;
    for (const auto& entry : fs::recursive_directory_iterator(remote())) {
        if (entry.path().filename() != "index.html")
            continue;
        ++pagesSeen;
        std::string html = readFile(entry.path());
        for (std::sregex_iterator it(html.begin(), html.end(), address), end; it != end; ++it) {
            std::string target = (*it)[1];
            if (target.empty() || target.back() == '/')
                target += "index.html";
            ++linksSeen;
            EXPECT_TRUE(fs::is_regular_file(remote() / target)) << kSite << target << " on " << entry.path();
        }
    }
    EXPECT_EQ(pagesSeen, 6);
    EXPECT_GT(linksSeen, 6);
    EXPECT_NE(readFile(remote() / "index.html").find("http://example.test/orphan/"), std::string::npos);
}

TEST_F(Publish, UnchangedPagesKeepTheirFilesAndTheNextUploadSendsNothing)
{
    ASSERT_EQ(compileAll().failed, 0);
    ASSERT_TRUE(uploadAll().done);
    auto before = stamps();
    // A temporary file of a page write interrupted by a crash goes at the first compile of the
    // next run, also when the page is not written again.
    fs::path leftover = outputDir() / "hello" / "index.html.tmp-Ab12Cd";
    writeFile(leftover, "half a page");
    fs::path notOurs = outputDir() / "hello" / "index.html.tmp-notours";
    writeFile(notOurs, "someone else's");
    platform::io::resetLeftoverSweepsForTests();  // the program starts again

    CompileCount again = compileAll();
    EXPECT_EQ(again.failed, 0);
    EXPECT_EQ(again.built, 6);
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::exists(notOurs));
    fs::remove(notOurs);
    auto after = stamps();
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [file, stamp] : before) {
        EXPECT_EQ(after[file].tv_sec, stamp.tv_sec) << file;
        EXPECT_EQ(after[file].tv_nsec, stamp.tv_nsec) << file;
    }

    Sent s = uploadAll();
    EXPECT_TRUE(s.done);
    EXPECT_EQ(s.sent, 0);
    EXPECT_TRUE(server_->events().empty());
}

TEST_F(Publish, AMissingPageMakesTheUploadAFailure)
{
    ASSERT_EQ(compileAll().failed, 0);
    fs::remove(outputDir() / "news" / "index.html");
    Sent s = uploadAll();
    EXPECT_FALSE(s.done);
    EXPECT_EQ(s.failed, 1);
    EXPECT_FALSE(fs::exists(remote() / "news"));
}

// A tree the upload cannot read would leave out the pages below it without a word.
TEST_F(Publish, AFailedReadOfTheTreeMakesTheUploadAFailure)
{
    ASSERT_EQ(compileAll().failed, 0);
    ASSERT_TRUE(uploadAll().done);
    std::string database = config::dataFolder() + "Tarnwick.db";
    reopenDatabase([&] { test::damageLeafPage(database, db::entryTable(), 0.5); });
    tarnwick::test::LogCapture log;
    Sent s = uploadAll();
    EXPECT_FALSE(s.done);
    EXPECT_GE(s.failed, 1);
    EXPECT_TRUE(log.contains("database disk image is malformed")) << ::testing::PrintToString(log.lines());
}

TEST_F(Publish, AFolderLinkedOutsideTheOutputFolderGetsNoPage)
{
    test::TempDir elsewhere("elsewhere");
    fs::create_symlink(elsewhere.path(), outputDir() / "hello");
    CompileCount count = compileAll();
    EXPECT_EQ(count.failed, 1);
    EXPECT_FALSE(fs::exists(elsewhere.path() / "index.html"));
    EXPECT_TRUE(fs::exists(outputDir() / "second" / "index.html"));
}

// Loading only reads (another site's store is loaded to compare output folders): what an
// interrupted write left stays until the store is written.
TEST_F(Publish, LeftoversOfAnInterruptedStoreWriteGoWhenTheStoreIsWrittenNotWhenItLoads)
{
    fs::path file = outputDir() / "1.site";
    writeFile(file, "siteName=Loaded\n");
    writeFile(file.string() + ".tmp-x1Y2z3", "half");
    writeFile(file.string() + ".tmp-toolong1", "not ours");
    platform::store::PreferenceStore store(file.string());
    store.load();
    EXPECT_EQ(store.getString("siteName"), "Loaded");
    EXPECT_TRUE(fs::exists(file.string() + ".tmp-x1Y2z3"));
    store.setValue("siteName", "Saved");
    store.save();
    EXPECT_FALSE(fs::exists(file.string() + ".tmp-x1Y2z3"));
    EXPECT_TRUE(fs::exists(file.string() + ".tmp-toolong1"));
    EXPECT_EQ(readFile(file), "siteName=Saved\n");
}

}  // namespace
