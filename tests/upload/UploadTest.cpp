// The uploader against a real local FTP server, on a real content database and output folder:
// what is sent, in which order, what the sync files remember, what the status line and the
// log say, and how each failure and Cancel ends.
//
// The site: root (index.html) with News (default category: news/) holding Welcome (default
// entry: welcome/) and Secret (a draft: secret/), and About (a page: about/); the default
// template's style sheets in css/1/ and another template's in css/2/; images/ with two
// images, a sub-folder and a symbolic link; download/ with one file.
#include "platform/ftp/FtpClient.h"
#include "support/FtpServer.h"
#include "support/TestEnv.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/templates/TemplatesGuiNode.h"
#include "tarnwick/db/templates/TemplatesTable.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/db/tree/TreeInsert.h"
#include "tarnwick/upload/SyncFiles.h"
#include "tarnwick/upload/Upload.h"
#include "tarnwick/utils/Fields.h"
#include "upload/FakeStatusLine.h"
#include "support/LogCapture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace tarnwick;
using db::tree::NodePtr;
using test::FakeStatusLine;
using test::FtpServer;
using test::FtpServerOptions;
using test::LogCapture;
using test::readFile;
using test::TempDir;
using test::writeFile;
using upload::SyncDocument;
using upload::Upload;

namespace {

using Events = std::vector<std::string>;

const Events kFirstUpload = {
    "MKD css",        "MKD css/1",          "STOR css/1/styles.css", "STOR css/1/tarnwick-120.jpg",
    "MKD images",     "STOR images/a.png",  "STOR images/b&c.png",   "MKD download",
    "STOR download/file.zip", "STOR index.html", "MKD news", "STOR news/index.html",
    "MKD welcome",    "STOR welcome/index.html", "MKD about", "STOR about/index.html"};

// Content of at least `size` bytes that shows where a copy was cut: numbers counting up.
std::string numbered(std::size_t size)
{
    std::string content;
    for (int i = 0; content.size() < size; ++i)
        content += fmt::format("{:08x}", i);
    return content;
}

struct Outcome {
    bool connected = false;
    bool uploaded = false;
    bool finished = false;
    bool cancelled = false;
    int sent = 0;
    int failed = 0;
    std::string cause;
};

class UploadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config::initialize();
        ASSERT_NE(config::config(), nullptr);
        db_ = std::make_unique<db::DB>();
        root_ = db::tree::makeRootNode();
        templates_ = std::make_unique<db::templates::TemplatesGuiNode>(db::templates::getTemplates());
        ASSERT_EQ(templates_->checkedId(), "1");

        news_ = root_->getChildren().at(0);
        welcome_ = news_->getChildren().at(0);
        ASSERT_EQ(rowBasename(news_->record), "news");
        ASSERT_EQ(rowBasename(welcome_->record), "welcome");
        secret_ = store(news_->createDefaultEntry(), "secret", "1");
        about_ = store(root_->createDefaultPage(), "about", "0");

        output_ = work_.path() / "html";
        for (const char* page : {"index.html", "news/index.html", "welcome/index.html", "secret/index.html",
                                 "about/index.html", "css/1/styles.css", "css/1/tarnwick-120.jpg", "css/2/other.css",
                                 "images/a.png", "images/b&c.png", "images/sub/deep.png", "download/file.zip"})
            put(page, std::string("content of ") + page);
        fs::create_symlink("/etc/hostname", output_ / "images" / "link.png");

        serverRoot_ = work_.path() / "server";
        fs::create_directories(serverRoot_ / "www");
    }

    void TearDown() override
    {
        templates_.reset();
        db::tree::setRootNode(nullptr);
        root_.reset();
        db_.reset();
        config::resetForTests();
    }

    NodePtr store(NodePtr node, const std::string& basename, const std::string& status)
    {
        setRowTitle(node->record, basename);
        setRowBasename(node->record, basename);
        setRowStatus(node->record, status);
        EXPECT_TRUE(db::tree::treeInsert(*node));
        return node;
    }

    void put(const std::string& relative, const std::string& content)
    {
        fs::create_directories((output_ / relative).parent_path());
        writeFile(output_ / relative, content);
    }

    void startServer(FtpServerOptions options = {})
    {
        server_ = std::make_unique<FtpServer>(serverRoot_, options);
        auto store = config::siteStore();
        store->setValue("ftpHost", "127.0.0.1");
        store->setValue("ftpPort", std::to_string(server_->port()));
        store->setValue("ftpUsername", "tw");
        store->setValue("ftpPassword", "secret");
        store->setValue("ftpTimeout", "1");
        store->setValue("remotePath", "/www");
        store->setValue("outputDirectory", output_.string() + "/");
    }

    // One Upload command: construct, connect, upload when connected, finish.
    Outcome run(const NodePtr& node)
    {
        Outcome o;
        status_ = FakeStatusLine();
        status_.onMessage = onMessage_;
        waits_.clear();
        server_->clearEvents();
        Upload upload(node, status_, [this](int ms) {
            waits_.push_back(ms);
            if (onWait_)
                onWait_(ms);
        });
        running_ = &upload;
        o.connected = upload.connect();
        if (o.connected)
            o.uploaded = upload.upload(true);
        o.finished = upload.finish();
        o.cancelled = upload.cancelled();
        o.sent = upload.sentCount();
        o.failed = upload.failedCount();
        o.cause = upload.cause();
        running_ = nullptr;
        return o;
    }

    std::string syncPath(const char* file) const { return (output_ / file).string(); }

    // The target record of the server startServer set up.
    std::string target() const
    {
        return "host=127.0.0.1\nport=" + std::to_string(server_->port()) + "\nuser=tw\nremotePath=/www\n";
    }

    // name -> stamp ("" for a folder record) of a sync file, in file order.
    std::vector<std::pair<std::string, std::string>> records(const char* file) const
    {
        SyncDocument doc;
        EXPECT_TRUE(doc.parse(syncPath(file)));
        std::vector<std::pair<std::string, std::string>> result;
        pugi::xml_document xml;
        xml.load_string(readFile(syncPath(file)).c_str());
        for (auto r : xml.child("twsync").children("file"))
            result.emplace_back(r.attribute("name").value(), r.attribute("remote").value());
        return result;
    }

    std::vector<std::string> recordNames(const char* file) const
    {
        std::vector<std::string> names;
        for (const auto& r : records(file))
            names.push_back(r.first);
        return names;
    }

    std::string stampOf(const std::string& relative) const
    {
        return std::to_string(upload::fileStampMillis((output_ / relative).string()));
    }

    void touchLater(const std::string& relative, int seconds)
    {
        struct stat st {};
        ASSERT_EQ(::stat((output_ / relative).c_str(), &st), 0);
        timespec times[2] = {st.st_atim, st.st_mtim};
        times[1].tv_sec += seconds;
        ASSERT_EQ(::utimensat(AT_FDCWD, (output_ / relative).c_str(), times, 0), 0);
    }

    // What the server received, as paths below the remote folder.
    Events events() const
    {
        Events result;
        for (std::string e : server_->events()) {
            auto at = e.find(" www/");
            if (at != std::string::npos)
                e.erase(at + 1, 4);
            result.push_back(e);
        }
        return result;
    }

    long countWaits(int ms) const { return std::count(waits_.begin(), waits_.end(), ms); }

    TempDir work_{"upload"};
    fs::path output_;
    fs::path serverRoot_;
    std::unique_ptr<db::DB> db_;
    std::unique_ptr<db::templates::TemplatesGuiNode> templates_;
    NodePtr root_, news_, welcome_, secret_, about_;
    std::unique_ptr<FtpServer> server_;
    FakeStatusLine status_;
    std::vector<int> waits_;
    std::function<void(int)> onWait_;
    std::function<void(const FakeStatusLine::Message&)> onMessage_;
    // The uploader of the run in progress (null between runs), as its owner holds it.
    Upload* running_ = nullptr;
};

}  // namespace

TEST_F(UploadTest, firstUploadSendsEveryFileAndMakesTheFolders)
{
    startServer();
    LogCapture log;
    Outcome o = run(root_);
    EXPECT_TRUE(o.connected && o.uploaded && o.finished);
    EXPECT_FALSE(o.cancelled);
    EXPECT_EQ(o.sent, 9);
    // The linked image is not sent, and the user is told.
    EXPECT_EQ(o.failed, 1);
    EXPECT_TRUE(status_.shownAsWarning("skipped " + (output_ / "images" / "link.png").string() +
                                       ": a symbolic link is not followed"));

    // Drafts, other templates' style sheets, sub-folders and links stay at home.
    EXPECT_EQ(events(), kFirstUpload);
    EXPECT_EQ(readFile(serverRoot_ / "www" / "welcome" / "index.html"), "content of welcome/index.html");
    EXPECT_FALSE(fs::exists(serverRoot_ / "www" / "secret"));

    using Records = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(records("post_sync.xml"), (Records{{"index.html", stampOf("index.html")},
                                                 {"news", ""},
                                                 {"news/index.html", stampOf("news/index.html")},
                                                 {"welcome", ""},
                                                 {"welcome/index.html", stampOf("welcome/index.html")},
                                                 {"about", ""},
                                                 {"about/index.html", stampOf("about/index.html")}}));
    EXPECT_EQ(records("css_sync.xml"), (Records{{"css", ""},
                                                {"css/1", ""},
                                                {"css/1/styles.css", stampOf("css/1/styles.css")},
                                                {"css/1/tarnwick-120.jpg", stampOf("css/1/tarnwick-120.jpg")}}));
    EXPECT_EQ(records("image_sync.xml"),
              (Records{{"images", ""}, {"images/a.png", stampOf("images/a.png")}, {"images/b&c.png", stampOf("images/b&c.png")}}));
    EXPECT_EQ(records("other_sync.xml"), (Records{{"download", ""}, {"download/file.zip", stampOf("download/file.zip")}}));
    EXPECT_NE(readFile(syncPath("image_sync.xml")).find("name=\"images/b&amp;c.png\""), std::string::npos);

    // The specified waits: connecting, then per file 50 before and 500 after, 100 per block
    // and per folder made.
    EXPECT_EQ(std::vector<int>(waits_.begin(), waits_.begin() + 3), (std::vector<int>{1000, 3000, 1000}));
    EXPECT_EQ(countWaits(50), 9);
    EXPECT_EQ(countWaits(500), 9);
    EXPECT_EQ(countWaits(100), 9 + 7);

    for (const char* text : {"connecting... 127.0.0.1", "connected to 127.0.0.1", "cd /www", "Made dir css",
                             "uploading css/1/styles.css", "uploaded: css/1/styles.css", "uploading about/index.html"})
        EXPECT_TRUE(status_.shown(text)) << text;
    std::string progress = "uploading " + (output_ / "index.html").string() + "    21/21";
    EXPECT_TRUE(status_.shown(progress)) << progress;
    EXPECT_TRUE(log.contains("info uploaded css/1/styles.css"));
    for (const auto& line : log.lines())
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    EXPECT_EQ(status_.tasks.front(), "connect");
}

TEST_F(UploadTest, secondUploadSendsNothingAndAChangedPageIsTheOnlyFileSent)
{
    startServer();
    ASSERT_EQ(run(root_).sent, 9);

    LogCapture log;
    Outcome o = run(root_);
    EXPECT_TRUE(o.connected && o.uploaded && o.finished);
    EXPECT_EQ(o.sent, 0);
    EXPECT_EQ(events(), Events{});
    EXPECT_EQ(waits_, (std::vector<int>{1000, 3000, 1000}));
    EXPECT_TRUE(status_.shown("index.html not changed"));
    EXPECT_TRUE(status_.shown("images/b&c.png not changed"));
    std::string page = (output_ / "index.html").string();
    EXPECT_TRUE(log.contains("error " + page + ", lastUpload " + stampOf("index.html") + ", modified " +
                             stampOf("index.html")));

    touchLater("welcome/index.html", 1);
    o = run(welcome_);
    EXPECT_EQ(events(), Events{"STOR welcome/index.html"});
    EXPECT_EQ(o.sent, 1);
    EXPECT_TRUE(status_.shown("uploading... welcome/index.html"));
    bool found = false;
    for (const auto& [name, stamp] : records("post_sync.xml"))
        if (name == "welcome/index.html") {
            EXPECT_EQ(stamp, stampOf("welcome/index.html"));
            found = true;
        }
    EXPECT_TRUE(found);
}

TEST_F(UploadTest, failedLoginsReportTheirCauseAndStillWriteTheSyncFiles)
{
    struct Case {
        const char* what;
        std::function<void(FtpServerOptions&)> server;
        std::function<void()> settings;
        std::string message;  // shown with the warning image
        bool logged;
    };
    const Case cases[] = {
        {"wrong password", {}, [] { config::siteStore()->setValue("ftpPassword", "not-the-password"); },
         "connect to 127.0.0.1 catch 530 Authentication failed.", false},
        {"a line after the login", [](FtpServerOptions& o) { o.extraAfterLogin = true; }, {},
         "connect to 127.0.0.1 failed One more line.", false},
        {"a remote folder the server refuses", {}, [] { config::siteStore()->setValue("remotePath", "/missing"); },
         "connect to 127.0.0.1 catch 550 No such file or directory.", true},
        // A time-out names the step that met it.
        {"a server silent at the login", [](FtpServerOptions& o) { o.silentOn = {"USER"}; }, {},
         "connect to 127.0.0.1 catch Timeout: no reply to USER tw within 1.0 s", false},
        {"a server silent at the remote folder", [](FtpServerOptions& o) { o.silentOn = {"CWD"}; }, {},
         "connect to 127.0.0.1 catch Timeout: no reply to CWD /www within 1.0 s", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FtpServerOptions options;
        if (c.server)
            c.server(options);
        startServer(options);
        if (c.settings)
            c.settings();
        LogCapture log;
        auto start = std::chrono::steady_clock::now();
        Outcome o = run(root_);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_FALSE(o.connected);
        EXPECT_TRUE(o.finished);
        EXPECT_TRUE(status_.shownAsWarning(c.message)) << status_.messages.back().text;
        EXPECT_EQ(log.contains("error " + c.message), c.logged);
        EXPECT_EQ(events(), Events{});
        for (const char* file : {"post_sync.xml", "css_sync.xml", "image_sync.xml", "other_sync.xml"})
            EXPECT_EQ(readFile(syncPath(file)), "\r\n<twsync/>") << file;
        for (const auto& line : log.lines())
            EXPECT_EQ(line.find("not-the-password"), std::string::npos);
        for (const auto& m : status_.messages)
            EXPECT_EQ(m.text.find("not-the-password"), std::string::npos);
        EXPECT_EQ(status_.images.back(), "priorityHigh.gif");
    }
}

TEST_F(UploadTest, aFailedTransferLeavesNoStampAndTheWalkGoesOn)
{
    put("download/file.zip", std::string(8 * 1024 * 1024, 'z'));
    FtpServerOptions options;
    options.refuseStor = {"www/images/a.png"};
    options.dropData = {"www/download/file.zip"};
    startServer(options);
    LogCapture log;
    Outcome o = run(root_);
    EXPECT_TRUE(o.connected);
    EXPECT_EQ(o.failed, 2 + 1);  // and the linked image
    EXPECT_EQ(o.sent, 7);

    EXPECT_TRUE(status_.shownAsWarning("uploading images/a.png catch 550 Refused by the test server."));
    EXPECT_TRUE(log.contains("error uploading images/a.png catch 550 Refused by the test server."));
    EXPECT_TRUE(status_.anyContains("uploading download/file.zip catch "));
    Events expected = kFirstUpload;
    expected.erase(std::remove(expected.begin(), expected.end(), "STOR images/a.png"), expected.end());
    expected.erase(std::remove(expected.begin(), expected.end(), "STOR download/file.zip"), expected.end());
    EXPECT_EQ(events(), expected);

    EXPECT_EQ(recordNames("image_sync.xml"), (std::vector<std::string>{"images", "images/b&c.png"}));
    EXPECT_EQ(recordNames("other_sync.xml"), (std::vector<std::string>{"download"}));
}

TEST_F(UploadTest, aSlowLineDeliversAFileThatTakesManyTimeoutsAndStampsIt)
{
    // 600 kB at 100 kB a second: about six times the one-second time-out of the site.
    std::string image = numbered(600 * 1000);
    put("images/a.png", image);
    FtpServerOptions options;
    options.readRate = 100 * 1000;
    startServer(options);
    auto start = std::chrono::steady_clock::now();
    Outcome o = run(root_);
    // Connecting waits two time-outs for replies that never come; the image took at least
    // three more.
    EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(o.connected && o.uploaded && o.finished);
    EXPECT_EQ(o.sent, 9);
    EXPECT_EQ(o.failed, 1);  // the linked image
    EXPECT_EQ(events(), kFirstUpload);
    std::string arrived = readFile(serverRoot_ / "www" / "images" / "a.png");
    EXPECT_EQ(arrived.size(), image.size());
    EXPECT_TRUE(arrived == image);
    EXPECT_EQ(records("image_sync.xml").at(1), std::make_pair(std::string("images/a.png"), stampOf("images/a.png")));
}

TEST_F(UploadTest, aServerThatFallsSilentCostsOneTimeoutAndStampsNothing)
{
    FtpServerOptions options;
    options.silentOn = {"STOR"};
    startServer(options);
    auto start = std::chrono::steady_clock::now();
    Outcome o = run(root_);
    // Connecting costs two time-outs, the first store one more; the rest fails at once.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
    EXPECT_TRUE(o.connected);
    EXPECT_EQ(o.sent, 0);
    EXPECT_EQ(o.failed, 9 + 1);  // and the linked image
    const std::string lost = "uploading css/1/styles.css catch Timeout: no reply to STOR css/1/styles.css within 1.0 s";
    EXPECT_TRUE(status_.shownAsWarning(lost));
    EXPECT_TRUE(status_.shownAsWarning("uploading index.html catch not connected"));
    EXPECT_TRUE(status_.shownAsWarning("make dir images failed"));
    // What explains every later "not connected" is the failure that lost the connection.
    EXPECT_EQ(o.cause, lost);
    for (const auto& [name, stamp] : records("post_sync.xml"))
        ADD_FAILURE() << "recorded " << name;
}

TEST_F(UploadTest, aServerStoppedBeforeTheLastByteFailsWithinTheStatedBoundAndTheNextUploadRepairsIt)
{
    // The server process stops (SIGSTOP) once the client's kernel has taken the image's first
    // block: its own kernel still acknowledges what fits in its buffer.
    struct Case {
        const char* where;
        std::size_t size;
        int rate;
        int receiveBuffer;
        bool afterAccept;
        // Every byte acknowledged: the server may hold all of them unread.
        bool heldWhole;
    };
    const Case cases[] = {
        {"the server's kernel holds the rest of the file", 60 * 1000, 100 * 1000, 200 * 1000, false, true},
        {"in a buffer set after the connection was accepted", 60 * 1000, 100 * 1000, 200 * 1000, true, true},
        {"the rest waits at the client", 3 * platform::ftp::FtpClient::kBlockSize, 400 * 1000, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        std::string image = numbered(c.size);
        put("images/a.png", image);
        touchLater("images/a.png", 1);
        FtpServerOptions options;
        options.readRate = c.rate;
        options.receiveBuffer = c.receiveBuffer;
        options.receiveBufferAfterAccept = c.afterAccept;
        startServer(options);

        std::optional<std::chrono::steady_clock::time_point> stoppedAt, failedAt;
        onWait_ = [&](int ms) {
            if (!stoppedAt && ms == 100 && status_.anyContains("images/a.png    ")) {
                server_->pause();
                stoppedAt = std::chrono::steady_clock::now();
            }
            if (stoppedAt && !failedAt && status_.anyContains("uploading images/a.png catch "))
                failedAt = std::chrono::steady_clock::now();
        };
        Outcome o = run(root_);
        server_->resume();
        onWait_ = nullptr;
        ASSERT_TRUE(stoppedAt && failedAt);
        EXPECT_TRUE(o.connected);
        EXPECT_GE(o.failed, 1);
        // The failure names its bound ("within N s"), and came within it (a second of room for
        // a slow machine).
        auto failure = std::find_if(status_.messages.begin(), status_.messages.end(), [](const auto& m) {
            return m.warning && m.text.rfind("uploading images/a.png catch ", 0) == 0;
        });
        ASSERT_NE(failure, status_.messages.end());
        auto within = failure->text.find("within ");
        ASSERT_NE(within, std::string::npos) << failure->text;
        double bound = std::stod(failure->text.substr(within + 7));
        EXPECT_GE(bound, 1.0) << failure->text;
        EXPECT_LT(std::chrono::duration<double>(*failedAt - *stoppedAt).count(), bound + 1.0) << failure->text;
        // It never claims the server may hold less than it can: all of the file, here. Having
        // taken all of it, the server may only be slow: the time-out is where to give it more.
        const std::string suggestion = "raise Timeout Seconds on the FTP Server page of Options";
        if (c.heldWhole) {
            EXPECT_NE(failure->text.find(fmt::format("up to {} bytes it acknowledged", image.size())),
                      std::string::npos)
                << failure->text;
            EXPECT_NE(failure->text.find(suggestion), std::string::npos) << failure->text;
        } else {
            EXPECT_EQ(failure->text.find(suggestion), std::string::npos) << failure->text;
        }
        for (const auto& [name, stamp] : records("image_sync.xml"))
            EXPECT_NE(name, "images/a.png");

        // Running again, the server takes the whole file.
        Outcome again = run(root_);
        EXPECT_EQ(again.failed, 1);  // the linked image
        std::string arrived = readFile(serverRoot_ / "www" / "images" / "a.png");
        EXPECT_EQ(arrived.size(), image.size());
        EXPECT_TRUE(arrived == image);
        auto stamps = records("image_sync.xml");
        auto stamped = std::make_pair(std::string("images/a.png"), stampOf("images/a.png"));
        EXPECT_NE(std::find(stamps.begin(), stamps.end(), stamped), stamps.end());
        server_.reset();
    }
}

TEST_F(UploadTest, cancelDuringAFileLetsTheServerCompleteItAndCancelAgainGivesItUp)
{
    // The whole image goes at once into a buffer the server set after accepting the connection,
    // and the server reads it for four times the site's one-second time-out.
    std::string image = numbered(100 * 1000);
    put("images/a.png", image);
    FtpServerOptions options;
    options.readRate = 25 * 1000;
    options.receiveBuffer = 200 * 1000;
    options.receiveBufferAfterAccept = true;
    startServer(options);

    const std::string handedOver = fmt::format("images/a.png    {}/{}", image.size(), image.size());
    const std::string still = "uploading images/a.png: the server is still taking the file; waiting at most ";
    const std::string finishing = "upload cancelled: finishing images/a.png, at most ";
    struct Case {
        const char* when;
        // Whether the message just shown is where the user presses Cancel.
        std::function<bool(const std::string&)> at;
        bool again;  // Cancel pressed once more while the image finishes
    };
    const Case cases[] = {
        // In the pause after the image's only block, before the client shuts its sending side.
        {"while it is being sent", [&](const std::string& m) { return m.find(handedOver) != std::string::npos; },
         false},
        {"while the server is still taking it", [&](const std::string& m) { return m.rfind(still, 0) == 0; }, false},
        {"and again while it finishes", [&](const std::string& m) { return m.rfind(still, 0) == 0; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        touchLater("images/a.png", 1);
        fs::remove(serverRoot_ / "www" / "images" / "a.png");
        std::optional<std::chrono::steady_clock::time_point> againAt, gaveUpAt;
        std::string shown;
        bool pressed = false;
        onMessage_ = [&](const FakeStatusLine::Message& m) {
            if (!pressed && c.at(m.text)) {
                pressed = true;
                status_.canceled = true;
            }
            if (pressed && shown.empty() && m.text.rfind(finishing, 0) == 0) {
                shown = m.text;
                if (c.again) {
                    againAt = std::chrono::steady_clock::now();
                    status_.canceled = true;
                }
            }
            if (againAt && !gaveUpAt && m.text.rfind("gave up images/a.png", 0) == 0)
                gaveUpAt = std::chrono::steady_clock::now();
        };
        LogCapture log;
        Outcome o = run(root_);
        onMessage_ = nullptr;
        ASSERT_TRUE(pressed);
        EXPECT_TRUE(o.cancelled);
        // "... at most N s more; Cancel again gives it up": no
        // more than the whole bound, the time-out and the image at the least rate assumed.
        ASSERT_FALSE(shown.empty()) << status_.messages.back().text;
        int atMost = std::stoi(shown.substr(finishing.size()));
        EXPECT_LE(atMost, 1 + static_cast<int>(image.size() / platform::ftp::Intake::kLeastRate) + 1) << shown;
        EXPECT_NE(shown.find(" s more; Cancel again gives it up (cut on the server until the next upload)"),
                  std::string::npos)
            << shown;
        Events got = events();
        // Nothing after the image.
        EXPECT_EQ(std::count(got.begin(), got.end(), "STOR images/b&c.png"), 0);
        auto stamps = records("image_sync.xml");
        bool isStamped = std::find(stamps.begin(), stamps.end(),
                                   std::make_pair(std::string("images/a.png"), stampOf("images/a.png"))) != stamps.end();
        if (!c.again) {
            // The server got the whole image and confirmed it; it is stamped.
            EXPECT_EQ(got.back(), "STOR images/a.png");
            EXPECT_TRUE(readFile(serverRoot_ / "www" / "images" / "a.png") == image);
            EXPECT_TRUE(isStamped);
            continue;
        }
        // Given up at once (half the wait it named leaves a slow machine room): the server keeps
        // a cut copy, which the status line and the log name, and the next upload replaces.
        ASSERT_TRUE(gaveUpAt);
        EXPECT_LT(std::chrono::duration<double>(*gaveUpAt - *againAt).count(), std::max(atMost, 2) / 2.0);
        const std::string cut = "gave up images/a.png: the server keeps a cut copy of it until the next upload sends "
                                "it again";
        EXPECT_TRUE(status_.shownAsWarning(cut));
        EXPECT_TRUE(log.contains("error " + cut));
        EXPECT_EQ(std::count(got.begin(), got.end(), "STOR images/a.png"), 0);
        EXPECT_FALSE(isStamped);
        onWait_ = nullptr;
        Outcome again = run(root_);
        EXPECT_FALSE(again.cancelled);
        EXPECT_TRUE(readFile(serverRoot_ / "www" / "images" / "a.png") == image);
    }
}

TEST_F(UploadTest, aReplyOneLineTooManyDropsTheConnectionAndNoErrorNamesAnotherCommandsReply)
{
    // The server confirms the first style sheet twice.
    FtpServerOptions options;
    options.strayAfterStor = {"www/css/1/styles.css"};
    startServer(options);
    Outcome o = run(root_);
    EXPECT_TRUE(o.connected);
    EXPECT_GT(o.failed, 1);
    EXPECT_EQ(records("css_sync.xml").at(2), std::make_pair(std::string("css/1/styles.css"), stampOf("css/1/styles.css")));
    // The next command met the extra line: the dialog was out of step, so the connection was
    // dropped, and that is the cause the upload names.
    EXPECT_NE(o.cause.find("out of step"), std::string::npos) << o.cause;
    EXPECT_NE(o.cause.find("226 Stray reply."), std::string::npos) << o.cause;
    // No failure takes a reply meant for one command as the answer to another.
    const std::regex positive("catch [123][0-9][0-9] ");
    for (const auto& m : status_.messages)
        EXPECT_FALSE(m.warning && std::regex_search(m.text, positive)) << m.text;
    Events got = events();
    EXPECT_EQ(std::count(got.begin(), got.end(), "STOR index.html"), 0);
}

TEST_F(UploadTest, cancelBetweenTwoFilesStopsBeforeTheNextOne)
{
    startServer();
    // Cancel pressed during the wait that follows the first transfer.
    onWait_ = [this](int ms) {
        if (ms == 500)
            status_.canceled = true;
    };
    Outcome o = run(root_);
    EXPECT_TRUE(o.connected);
    EXPECT_TRUE(o.cancelled);
    EXPECT_EQ(o.sent, 1);
    EXPECT_EQ(events(), (Events{"MKD css", "MKD css/1", "STOR css/1/styles.css"}));
    EXPECT_EQ(records("css_sync.xml").size(), 3u);
    EXPECT_TRUE(records("post_sync.xml").empty());
    EXPECT_EQ(status_.doneCount, 2);  // the connect task and the walk's
}

TEST_F(UploadTest, cancelDuringATransferLetsItFinishWhoeverCancels)
{
    put("css/1/styles.css", std::string(3 * platform::ftp::FtpClient::kBlockSize, 's'));
    startServer();
    // Cancel pressed in the pause after the first block of the style sheet: by the user, or by
    // the owner (leaving the program, deleting a node, switching sites).
    std::string firstBlock = fmt::format("    {}/", platform::ftp::FtpClient::kBlockSize);
    struct Case {
        const char* who;
        std::function<void()> cancel;
    };
    const Case cases[] = {{"the user", [this] { status_.canceled = true; }},
                          {"the owner", [this] { running_->cancel(); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        touchLater("css/1/styles.css", 1);
        onWait_ = [&](int ms) {
            if (ms == 100 && status_.messages.back().text.find(firstBlock) != std::string::npos)
                c.cancel();
        };
        Outcome o = run(root_);
        EXPECT_TRUE(o.cancelled);
        EXPECT_EQ(o.sent, 1);
        Events expected{"STOR css/1/styles.css"};
        if (&c == &cases[0])
            expected.insert(expected.begin(), {"MKD css", "MKD css/1"});
        EXPECT_EQ(events(), expected);
        EXPECT_EQ(fs::file_size(serverRoot_ / "www/css/1/styles.css"), 3 * platform::ftp::FtpClient::kBlockSize);
        EXPECT_EQ(records("css_sync.xml").at(2).second, stampOf("css/1/styles.css"));
        EXPECT_EQ(countWaits(100), 3 + (&c == &cases[0] ? 2 : 0));  // the blocks (and the folders)
    }
}

TEST_F(UploadTest, aDamagedSyncFileOnlyCostsTheFilesItDidNotYield)
{
    startServer();
    ASSERT_EQ(run(root_).sent, 9);
    std::string text = readFile(syncPath("post_sync.xml"));
    auto cut = text.find("<file name=\"news/index.html\"");
    ASSERT_NE(cut, std::string::npos);
    writeFile(syncPath("post_sync.xml"), text.substr(0, cut + 20));

    LogCapture log;
    Outcome o = run(root_);
    EXPECT_TRUE(o.connected && o.finished);
    EXPECT_TRUE(log.contains("error parse " + syncPath("post_sync.xml") + " catch "));
    // index.html and the news folder were read before the damage; news/ exists on the
    // server already, so making it again fails and its page still goes out.
    EXPECT_EQ(events(),
              (Events{"STOR news/index.html", "STOR welcome/index.html", "STOR about/index.html"}));
    EXPECT_TRUE(status_.shownAsWarning("make dir welcome failed"));
    EXPECT_TRUE(status_.shown("index.html not changed"));

    EXPECT_EQ(recordNames("post_sync.xml"), (std::vector<std::string>{"index.html", "news", "news/index.html", "welcome/index.html",
                                               "about/index.html"}));
}

TEST_F(UploadTest, missingPagesUnsafeNamesAndAnUnwritableFinish)
{
    fs::remove(output_ / "news" / "index.html");
    put("images/bad\nname.png", "x");
    startServer();
    LogCapture log;
    Upload upload(welcome_, status_, [](int) {});
    EXPECT_THROW(Upload(root_, status_, [](int) {}), std::logic_error);  // one at a time
    ASSERT_TRUE(upload.connect());
    EXPECT_TRUE(upload.upload(true));

    // The walk for Welcome: its ancestors News (never compiled) and the root, the groups, Welcome.
    // The missing page and the unsafe name are failures: the upload is not "done".
    EXPECT_EQ(upload.failedCount(), 2 + 1);  // and the linked image
    EXPECT_TRUE(status_.shownAsWarning("File not exists " + (output_ / "news" / "index.html").string()));
    std::string bad = (output_ / "images" / "bad\nname.png").string();
    EXPECT_TRUE(status_.shownAsWarning("uploading " + bad + " catch the name holds a line break or NUL"));

    fs::remove_all(output_);
    EXPECT_FALSE(upload.finish());
    EXPECT_TRUE(status_.anyContains("finish catch "));
    EXPECT_TRUE(log.contains("error finish catch "));

    // The server has answered the closing QUIT, so it has recorded every store.
    Events got = events();
    EXPECT_EQ(std::count(got.begin(), got.end(), "STOR welcome/index.html"), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), "STOR index.html"), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), "STOR about/index.html"), 0);
}

TEST_F(UploadTest, aSyncFileNestedWithoutEndIsDroppedAndTheUploadGoesOn)
{
    // An output folder typed without its final "/": the sync files still lie inside it.
    std::string opening, closing;
    opening.reserve(300000 * 3);
    closing.reserve(300000 * 4);
    for (int i = 0; i < 300000; ++i) {
        opening += "<x>";
        closing += "</x>";
    }
    struct Case {
        const char* what;
        bool complete;
    };
    for (const Case& c : {Case{"nested 300,000 levels", true}, Case{"nested and cut off", false}}) {
        SCOPED_TRACE(c.what);
        startServer();
        config::siteStore()->setValue("outputDirectory", output_.string());
        std::string text = "\r\n<twsync>\r\n  <file name=\"index.html\" remote=\"" + stampOf("index.html") + "\"/>" +
                           opening + (c.complete ? closing + "\r\n</twsync>" : closing.substr(0, 1000));
        writeFile(syncPath("post_sync.xml"), text);
        writeFile(syncPath("sync_target.txt"), target());

        LogCapture log;
        Outcome o = run(root_);
        EXPECT_TRUE(o.connected && o.uploaded && o.finished);
        EXPECT_EQ(o.failed, 1);  // the linked image
        EXPECT_TRUE(log.contains("error parse " + syncPath("post_sync.xml") + " catch "));
        Events got = events();
        EXPECT_EQ(std::count(got.begin(), got.end(), "STOR index.html"), 0);  // its record was kept
        EXPECT_EQ(std::count(got.begin(), got.end(), "STOR welcome/index.html"), 1);
        EXPECT_LT(fs::file_size(syncPath("post_sync.xml")), 2000u);
        EXPECT_EQ(recordNames("post_sync.xml").front(), "index.html");
        EXPECT_FALSE(fs::exists(output_.string() + "post_sync.xml"));
        fs::remove_all(serverRoot_ / "www");
        fs::create_directories(serverRoot_ / "www");
        for (const char* file : {"post_sync.xml", "css_sync.xml", "image_sync.xml", "other_sync.xml"})
            fs::remove(syncPath(file));
    }
}

TEST_F(UploadTest, anotherServerTargetGetsEveryFileAndAFailedSwitchKeepsTheOldRecords)
{
    startServer();
    ASSERT_EQ(run(root_).sent, 9);
    const std::string afresh = "new server target: sending all files";
    EXPECT_FALSE(status_.shown(afresh));

    struct Case {
        const char* what;
        std::function<void()> change;
        fs::path place;  // where the files must arrive
    };
    std::unique_ptr<FtpServer> other;
    const Case cases[] = {
        {"another remote path", [&] { config::siteStore()->setValue("remotePath", "/www2"); }, serverRoot_ / "www2"},
        {"another server",
         [&] {
             other = std::make_unique<FtpServer>(work_.path() / "other");
             fs::create_directories(work_.path() / "other" / "www2");
             config::siteStore()->setValue("ftpPort", std::to_string(other->port()));
         },
         work_.path() / "other" / "www2"},
    };
    fs::create_directories(serverRoot_ / "www2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        Outcome o = run(root_);
        EXPECT_TRUE(o.connected && o.uploaded && o.finished);
        EXPECT_EQ(o.sent, 9);
        EXPECT_EQ(std::count_if(status_.messages.begin(), status_.messages.end(),
                                [&](const auto& m) { return m.text == afresh; }),
                  1);
        // The new place holds exactly what the output folder holds of the published files.
        for (const char* file : {"index.html", "news/index.html", "welcome/index.html", "about/index.html",
                                 "css/1/styles.css", "css/1/tarnwick-120.jpg", "images/a.png", "images/b&c.png",
                                 "download/file.zip"})
            EXPECT_EQ(readFile(c.place / file), readFile(output_ / file)) << file;
        EXPECT_EQ(run(root_).sent, 0);
    }

    // A new target that cannot be reached leaves the records of the one they describe.
    config::siteStore()->setValue("remotePath", "/missing");
    EXPECT_FALSE(run(root_).connected);
    config::siteStore()->setValue("remotePath", "/www2");
    Outcome o = run(root_);
    EXPECT_TRUE(o.connected);
    EXPECT_EQ(o.sent, 0);
    EXPECT_FALSE(status_.shown(afresh));
    EXPECT_EQ(readFile(syncPath("sync_target.txt")),
              "host=127.0.0.1\nport=" + std::to_string(other->port()) + "\nuser=tw\nremotePath=/www2\n");
}

TEST_F(UploadTest, aReplacementWithAnOlderTimeIsSent)
{
    startServer();
    ASSERT_EQ(run(root_).sent, 9);
    // As a restored backup or "cp -p" leaves it: other content, an older time.
    put("images/a.png", "the replacement");
    touchLater("images/a.png", -3600);
    Outcome o = run(root_);
    EXPECT_EQ(o.sent, 1);
    EXPECT_EQ(events(), Events{"STOR images/a.png"});
    EXPECT_EQ(readFile(serverRoot_ / "www" / "images" / "a.png"), "the replacement");
    EXPECT_EQ(run(root_).sent, 0);  // and its new stamp holds
}

TEST_F(UploadTest, nothingOutsideTheOutputFolderIsReadOrSent)
{
    // Elsewhere on the disk: an images folder, a page folder and a sync file that claims the
    // home page is on the server already.
    fs::path outside = work_.path() / "outside";
    fs::create_directories(outside / "images");
    fs::create_directories(outside / "welcome");
    writeFile(outside / "images" / "private.png", "private");
    writeFile(outside / "welcome" / "index.html", "not this site's");
    std::string claim = "\r\n<twsync>\r\n  <file name=\"index.html\" remote=\"99999999999999\"/>\r\n</twsync>";
    writeFile(outside / "post.xml", claim);
    fs::remove_all(output_ / "images");
    fs::remove_all(output_ / "welcome");
    fs::create_directory_symlink(outside / "images", output_ / "images");
    fs::create_directory_symlink(outside / "welcome", output_ / "welcome");
    fs::create_symlink(outside / "post.xml", output_ / "post_sync.xml");

    startServer();
    Outcome o = run(root_);
    EXPECT_TRUE(o.connected && o.finished);
    EXPECT_EQ(o.failed, 3);
    for (const fs::path& skipped : {output_ / "post_sync.xml", output_ / "images", output_ / "welcome" / "index.html"})
        EXPECT_TRUE(status_.shownAsWarning("skipped " + skipped.string() + ": it leads outside the output folder"))
            << skipped;
    Events got = events();
    EXPECT_EQ(std::count(got.begin(), got.end(), "STOR index.html"), 1);  // the claim was not read
    for (const std::string& e : got)
        EXPECT_TRUE(e.find("images") == std::string::npos && e.find("welcome") == std::string::npos) << e;
    EXPECT_FALSE(fs::exists(serverRoot_ / "www" / "images"));
    // The linked sync file was replaced by the program's own, the file it pointed at untouched.
    EXPECT_EQ(readFile(outside / "post.xml"), claim);
    EXPECT_FALSE(fs::is_symlink(output_ / "post_sync.xml"));
}
