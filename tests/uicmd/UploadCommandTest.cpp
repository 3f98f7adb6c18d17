// The Upload command against a real FTP server on 127.0.0.1 (pyftpdlib): a compiled site is
// sent and reported done, a second upload chosen while the first waits is refused, a failed
// login is never reported done, what the window does during an upload (close, delete, Options)
// never cuts a file or moves the upload, the links of uploaded pages resolve on the server;
// and its refusals without a server.
#include "CommandTest.h"

#include "corvel/sys/win32/Process.h"
#include "support/FtpServer.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"
#include "platform/ftp/FtpClient.h"
#include "platform/toolkit/MessageBox.h"
#include "tarnwick/Actions.h"
#include "tarnwick/Utils.h"
#include "tarnwick/commands/NodeCommands.h"
#include "tarnwick/commands/CompileCommand.h"
#include "tarnwick/commands/UploadCommand.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/preference/FtpPage.h"
#include "tarnwick/preference/MainDialog.h"
#include "tarnwick/utils/PageData.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace uicmd_test;
using namespace tarnwick;

namespace {

class UploadCommand : public CommandTest {
protected:
    // The server serves <temp>/server with the remote folder www; the site's FTP settings point
    // at it (with `password`), and the site is compiled.
    void serve(const std::string& password = "secret", const test::FtpServerOptions& options = {})
    {
        fs::create_directories(dir_.path() / "server" / "www");
        server_.reset();
        server_ = std::make_unique<test::FtpServer>(dir_.path() / "server", options);
        auto store = config::siteStore();
        store->setValue("ftpHost", "127.0.0.1");
        store->setValue("ftpPort", std::to_string(server_->port()));
        store->setValue("ftpUsername", "tw");
        store->setValue("ftpPassword", password);
        store->setValue("ftpTimeout", "5");  // a busy machine may be slow to answer
        store->setValue("remotePath", "/www");
        commands::compileScope(nullptr);
    }

    long stored(const std::string& remote) const
    {
        auto events = server_->events();
        return std::count(events.begin(), events.end(), "STOR www/" + remote);
    }

    fs::path output() const { return config::config()->outputDirectory(); }
    fs::path served() const { return dir_.path() / "server" / "www"; }

    // Every file on the server is the output folder's file of the same path, byte for byte;
    // with `whole`, every file the upload publishes is there (pages, style sheets, images,
    // downloads: all but the top level's own files besides the home page).
    void expectServerHoldsOutput(bool whole, const fs::path& from) const
    {
        for (const auto& entry : fs::recursive_directory_iterator(served())) {
            if (!entry.is_regular_file())
                continue;
            fs::path relative = fs::relative(entry.path(), served());
            EXPECT_TRUE(fs::is_regular_file(from / relative)) << relative;
            EXPECT_EQ(test::readFile(entry.path()), test::readFile(from / relative)) << relative;
        }
        if (!whole)
            return;
        for (const auto& entry : fs::recursive_directory_iterator(from)) {
            fs::path relative = fs::relative(entry.path(), from);
            bool published = std::distance(relative.begin(), relative.end()) > 1 || relative == "index.html";
            if (entry.is_regular_file() && published) {
                EXPECT_TRUE(fs::is_regular_file(served() / relative)) << relative;
            }
        }
    }

    test::TempDir dir_{"uicmd-ftp"};
    std::unique_ptr<test::FtpServer> server_;
};

// What the status line shows (text and image) each time it changes during an upload.
struct ShownLine {
    std::string text;
    std::string image;
    bool operator==(const ShownLine&) const = default;
};

// Short waits that still dispatch events, so other commands can run inside them.
void shortWait(int) { corvel::sys::win32::waitPumping(5); }

using Clock = std::chrono::steady_clock;
double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

TEST_F(UploadCommand, IncompleteSettingsOpenTheFtpPageUnlessAnUploadRuns)
{
    // A new site has no FTP settings.
    EXPECT_EQ(dialogPageOf([] { uploadAction().run(); }), "FtpPage");

    // The page names what is missing.
    config::siteStore()->setValue("ftpHost", "127.0.0.1");
    config::siteStore()->setValue("ftpUsername", "tw");
    std::string message;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = preference::MainDialog::shared()) {
            message = dialog->getCurrentPage()->getMessage();
            dialog->buttonPressed(preference::MainDialog::CANCEL_ID);
        }
    });
    uploadAction().run();
    EXPECT_EQ(message, "missing: Remote Path, Password");

    // While the window's busy operation (the running upload) lasts, the command does nothing.
    {
        MainWindow::BusyOperation upload(window.get(), [] {});
        EXPECT_EQ(dialogPageOf([] { uploadAction().run(); }), "");
    }
}

TEST_F(UploadCommand, TheSiteIsSentOnceAndASecondUploadIsRefusedMeanwhile)
{
    serve();
    bool busyInside = false;
    bool tried = false;
    commands::uploadScope(root, [&](int ms) {
        if (!tried) {
            tried = true;
            busyInside = window->isBusy();
            uploadAction().run();  // refused at once: it would otherwise wait seconds and send again
        }
        shortWait(ms);
    });
    EXPECT_TRUE(busyInside);
    EXPECT_FALSE(window->isBusy());
    EXPECT_EQ(stored("index.html"), 1);
    EXPECT_EQ(stored(spacesToDashes(rowBasename(root->getChildren().at(0)->record)) + "/index.html"), 1);
    EXPECT_TRUE(fs::exists(dir_.path() / "server" / "www" / "index.html"));
    const std::regex done(R"(upload HTML done\t\t \d+\.\d{4} seconds\t\t\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)");
    std::string status = window->getStatusLineManager()->getShownText();
    EXPECT_TRUE(std::regex_match(status, done)) << status;
}

TEST_F(UploadCommand, AFailedLoginIsNotReportedDone)
{
    serve("wrong");
    commands::uploadScope(root, shortWait);
    EXPECT_FALSE(window->isBusy());
    EXPECT_EQ(stored("index.html"), 0);
    std::string status = window->getStatusLineManager()->getShownText();
    EXPECT_EQ(status.find("upload HTML done"), std::string::npos) << status;
    EXPECT_FALSE(status.empty());
}

TEST_F(UploadCommand, AfterAFailedUploadTheNextOnesProgressShowsFromItsFirstMessage)
{
    serve("wrong");
    commands::uploadScope(root, shortWait);
    auto* line = window->getStatusLineManager();
    ASSERT_EQ(line->getShownText().rfind("upload failed: not connected", 0), 0u) << line->getShownText();

    // Nothing else reports in between: the failure is still on the line when the next starts.
    config::siteStore()->setValue("ftpPassword", "secret");
    std::vector<ShownLine> shown;
    commands::uploadScope(root, [&](int ms) {
        ShownLine now{line->getShownText(), line->getMessageImage()};
        if (shown.empty() || !(shown.back() == now))
            shown.push_back(now);
        shortWait(ms);
    });
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0], (ShownLine{"connecting... 127.0.0.1", ""}));
    EXPECT_EQ(shown[1], (ShownLine{"connected to 127.0.0.1", ""}));
    EXPECT_EQ(stored("index.html"), 1);
    const std::regex done(R"(upload HTML done\t\t \d+\.\d{4} seconds\t\t\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)");
    EXPECT_TRUE(std::regex_match(line->getShownText(), done)) << line->getShownText();
    EXPECT_EQ(line->getErrorMessage(), "");
}

TEST_F(UploadCommand, ClosingTheWindowStopsTheUploadBeforeTheWindowGoes)
{
    serve();
    bool refused = false;
    commands::uploadScope(root, [&](int ms) {
        if (!refused)
            refused = !window->close();  // the upload is on the stack: it must unwind first
        shortWait(ms);
    });
    EXPECT_TRUE(refused);
    EXPECT_EQ(stored("index.html"), 0);
    EXPECT_EQ(window->getStatusLineManager()->getShownText().find("upload HTML done"), std::string::npos);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->getShell() == nullptr; }, 5000));
}

TEST_F(UploadCommand, CancelDuringTheSilentExtraReadEndsTheUploadAtOnceAndSaysSo)
{
    serve();
    const double timeout = 10;  // nothing follows the login: 10 s of waiting
    config::siteStore()->setValue("ftpTimeout", "10");
    auto start = Clock::now();
    std::optional<Clock::time_point> pressed;
    QTimer::singleShot(1000, [&] {
        pressed = Clock::now();
        window->getStatusLineManager()->cancelButton()->click();
    });
    commands::uploadScope(root, shortWait);
    auto end = Clock::now();
    ASSERT_TRUE(pressed);
    // The window's timer fired during the wait, and Cancel ended it long before its time-out
    // (half of it: room for a slow machine).
    EXPECT_LT(seconds(*pressed - start), timeout / 2);
    EXPECT_LT(seconds(end - *pressed), timeout / 2);
    EXPECT_EQ(stored("index.html"), 0);
    std::vector<std::string> fields = statusFields();
    ASSERT_GE(fields.size(), 3u) << window->getStatusLineManager()->getMessage();
    EXPECT_EQ(fields[0], "upload cancelled");
    EXPECT_EQ(fields[2], "files sent: 0");
}

TEST_F(UploadCommand, ACancelledUploadSaysHowManyFilesWentOut)
{
    serve();
    bool pressed = false;
    commands::uploadScope(root, [&](int ms) {
        if (!pressed && !server_->events().empty() && server_->events().back().rfind("STOR", 0) == 0) {
            pressed = true;  // after the first file: it is complete, nothing more goes out
            window->getStatusLineManager()->cancelButton()->click();
        }
        shortWait(ms);
    });
    ASSERT_TRUE(pressed);
    auto events = server_->events();
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("STOR", 0) == 0; }),
              1);
    std::vector<std::string> fields = statusFields();
    ASSERT_GE(fields.size(), 3u) << window->getStatusLineManager()->getMessage();
    EXPECT_EQ(fields[0], "upload cancelled");
    EXPECT_EQ(fields[2], "files sent: 1");
}

TEST_F(UploadCommand, RemotePathSlashUploadsIntoTheServersRoot)
{
    serve();
    config::siteStore()->setValue("remotePath", "/");
    EXPECT_TRUE(preference::ftpSettingsComplete());
    commands::uploadScope(root, shortWait);
    EXPECT_TRUE(fs::exists(dir_.path() / "server" / "index.html"));
    EXPECT_FALSE(fs::exists(dir_.path() / "server" / "www" / "index.html"));
}

TEST_F(UploadCommand, WarningsAreOrdinaryMessagesThatTheNextProgressReplaces)
{
    CommandTest::stored(root, "entry", "later");
    serve();
    // The server has css/ already, so making it fails; a page is missing.
    fs::create_directories(served() / "css");
    NodePtr first = root->getChildren().at(0);
    fs::path missing = *getOutputFile(*first);
    fs::remove(missing);
    // What the line shows at each wait, when it changed.
    std::vector<ShownLine> shown;
    commands::uploadScope(root, [&](int ms) {
        auto* line = window->getStatusLineManager();
        ShownLine now{line->getShownText(), line->getMessageImage()};
        if (shown.empty() || !(shown.back() == now))
            shown.push_back(now);
        shortWait(ms);
    });
    // A warning shows with the image until the next message replaces it.
    auto warning = std::find(shown.begin(), shown.end(), ShownLine{"make dir css failed", "priorityHigh.gif"});
    ASSERT_NE(warning, shown.end());
    ASSERT_NE(warning + 1, shown.end());
    EXPECT_EQ(*(warning + 1), (ShownLine{"Made dir css/1", ""}));
    // The missing page's warning is followed by the next page's progress, not kept in front.
    std::string nextPage = fs::relative(*getOutputFile(*root->getChildren().at(1)), output()).string();
    auto next = std::find(shown.begin(), shown.end(), ShownLine{"uploading " + nextPage, ""});
    ASSERT_NE(next, shown.end());
    for (auto it = warning + 1; it != shown.end(); ++it)
        EXPECT_EQ(it->text.find("File not exists"), std::string::npos) << it->text;
    EXPECT_EQ(window->getStatusLineManager()->getErrorMessage().rfind("upload failed: 1 files not sent\t\tFile not exists " +
                                                                      missing.string(), 0), 0u)
        << window->getStatusLineManager()->getErrorMessage();
}

TEST_F(UploadCommand, AFailedUploadSaysHowManyFilesWereNotSentNextToTheLastError)
{
    struct Case {
        const char* what;
        std::function<void(test::FtpServerOptions&)> server;
        std::string password;
        std::string status;  // its first field, a pattern
        std::string error;   // the start of its second field, a pattern
    };
    const Case cases[] = {
        {"a store refused", [](test::FtpServerOptions& o) { o.refuseStor = {"www/index.html"}; }, "secret",
         "upload failed: 1 files not sent", "uploading index\\.html catch 550"},
        {"a login refused", {}, "wrong", "upload failed: not connected", "connect to 127\\.0\\.0\\.1 catch 530"},
        // Every file after the first fails with "not connected"; the first says why.
        {"a connection lost", [](test::FtpServerOptions& o) { o.silentOn = {"STOR"}; }, "secret",
         "upload failed: [0-9]+ files not sent",
         "uploading css/1/[^ ]+ catch Timeout: no reply to STOR css/1/[^ ]+ within 2\\.0 s\t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::FtpServerOptions options;
        if (c.server)
            c.server(options);
        serve(c.password, options);
        config::siteStore()->setValue("ftpTimeout", "2");
        commands::uploadScope(root, shortWait);
        auto* line = window->getStatusLineManager();
        EXPECT_EQ(line->getErrorImage(), "priorityHigh.gif");
        std::string status = line->getErrorMessage();
        auto tab = status.find("\t\t");
        ASSERT_NE(tab, std::string::npos) << status;
        EXPECT_TRUE(std::regex_match(status.substr(0, tab), std::regex(c.status))) << status;
        EXPECT_TRUE(std::regex_search(status.substr(tab + 2), std::regex("^" + c.error))) << status;
        fs::remove_all(dir_.path() / "server");
        for (const char* sync : {"post_sync.xml", "css_sync.xml", "image_sync.xml", "other_sync.xml", "sync_target.txt"})
            fs::remove(output() / sync);
    }
}

TEST_F(UploadCommand, CloseDeleteAndSiteSwitchLetTheFileBeingSentCompleteAndSayWhy)
{
    NodePtr victim = CommandTest::stored(root, "entry", "victim");
    serve();
    // A file of three blocks: each block is followed by a wait, in which the user acts.
    std::size_t size = 3 * platform::ftp::FtpClient::kBlockSize;
    test::writeFile(output() / "images" / "big.png", std::string(size, 'b'));
    std::string firstBlock = "big.png    " + std::to_string(platform::ftp::FtpClient::kBlockSize) + "/";
    boxes.answer = platform::toolkit::ButtonYes;
    struct Case {
        const char* what;
        std::function<void()> act;
        std::string status;
    };
    const Case cases[] = {
        {"delete", [&] { commands::deleteNode(victim); }, "upload stopped: a node was deleted"},
        {"site switch", [&] { window->cancelBusyOperation(MainWindow::kStopSiteSwitched); },
         "upload stopped: the site is switched"},
        {"close", [&] { EXPECT_FALSE(window->close()); }, "upload stopped: the window is closing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(served());
        fs::create_directories(served());
        server_->clearEvents();
        for (const char* sync : {"post_sync.xml", "css_sync.xml", "image_sync.xml", "other_sync.xml"})
            fs::remove(output() / sync);
        bool acted = false;
        commands::uploadScope(root, [&](int ms) {
            if (!acted && ms == 100 && window->getStatusLineManager()->getShownText().find(firstBlock) != std::string::npos) {
                acted = true;
                c.act();
            }
            shortWait(ms);
        });
        ASSERT_TRUE(acted);
        EXPECT_EQ(fs::file_size(served() / "images" / "big.png"), size);
        EXPECT_EQ(stored("images/big.png"), 1);
        EXPECT_EQ(stored("index.html"), 0);  // nothing after it
        expectServerHoldsOutput(false, output());
        std::vector<std::string> fields = statusFields();
        ASSERT_GE(fields.size(), 3u) << window->getStatusLineManager()->getMessage();
        EXPECT_EQ(fields[0], c.status);
        EXPECT_EQ(fields[2].rfind("files sent: ", 0), 0u);
    }
    // The confirmation said what would happen to the upload.
    ASSERT_FALSE(boxes.requests.empty());
    EXPECT_NE(boxes.requests.front().message.find("The running upload will stop after the file it is sending."),
              std::string::npos)
        << boxes.requests.front().message;
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->getShell() == nullptr; }, 5000));
}

TEST_F(UploadCommand, OptionsChangedDuringAnUploadLeaveItOnItsFirstFolder)
{
    serve();
    fs::path first = output();
    fs::path second = dir_.path() / "second";
    test::writeFile(second / "index.htm", "the other folder's home page");
    test::writeFile(second / "images" / "other.png", "the other folder's image");
    test::writeFile(first / "images" / "first.png", "the first folder's image");
    bool changed = false;
    commands::uploadScope(root, [&](int ms) {
        if (!changed) {
            changed = true;
            config::siteStore()->setValue("outputDirectory", second.string() + "/");
            config::siteStore()->setValue("fileExtension", "htm");
        }
        shortWait(ms);
    });
    ASSERT_TRUE(changed);
    EXPECT_TRUE(std::regex_search(window->getStatusLineManager()->getMessage(), std::regex("^upload HTML done")))
        << window->getStatusLineManager()->getShownText();
    expectServerHoldsOutput(true, first);
    EXPECT_FALSE(fs::exists(served() / "index.htm"));
    EXPECT_FALSE(fs::exists(served() / "images" / "other.png"));
    EXPECT_TRUE(fs::exists(first / "post_sync.xml"));
    EXPECT_FALSE(fs::exists(second / "post_sync.xml"));
}

TEST_F(UploadCommand, EveryLinkOfEveryUploadedPageResolvesOnTheServer)
{
    const std::string site = "http://site.test/blog/";
    config::siteStore()->setValue("siteUrl", site);
    // Basenames may hold characters that end or change a URL path.
    for (const char* title : {"why?", "a;b=c&d", "it's (50+)"})
        CommandTest::stored(root, "entry", title);
    serve();
    commands::uploadScope(root, shortWait);
    expectServerHoldsOutput(true, output());

    auto unescape = [](std::string text) {
        for (auto [entity, c] : {std::pair{"&#39;", "'"}, {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
            for (std::string::size_type at; (at = text.find(entity)) != std::string::npos;)
                text.replace(at, std::string(entity).size(), c);
        return text;
    };
    auto decode = [](const std::string& text) {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
                out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += text[i];
            }
        }
        return out;
    };
    const std::regex link(R"re((?:href|src)="([^"]*)")re");
    std::set<std::string> reached;
    int pages = 0;
    for (const auto& entry : fs::recursive_directory_iterator(served())) {
        if (entry.path().extension() != ".html")
            continue;
        ++pages;
        std::string html = test::readFile(entry.path());
        for (std::sregex_iterator it(html.begin(), html.end(), link), end; it != end; ++it) {
            // As a browser reads the attribute.
            std::string address = unescape((*it)[1]);
            if (address.rfind(site, 0) != 0)
                continue;
            // As a browser asks: the fragment and then the query split off, the path decoded.
            std::string path = address.substr(site.size());
            path = path.substr(0, path.find('#'));
            path = decode(path.substr(0, path.find('?')));
            if (path.empty() || path.back() == '/')
                path += "index.html";
            EXPECT_TRUE(fs::is_regular_file(served() / path)) << address << " in " << entry.path();
            reached.insert(path);
        }
    }
    EXPECT_GT(pages, 3);
    for (const char* folder : {"why?", "a;b=c&d", "it's-(50+)"})
        EXPECT_EQ(reached.count(std::string(folder) + "/index.html"), 1u) << folder;
}

namespace {

// A slow server and an image it takes for four times the one-second time-out once it is handed
// over (25 kB a second into a buffer set after accepting the connection); the window is closed
// by its title bar while the server still takes the image and, with `again`, once more by Exit
// while the window says it is finishing it. What the window said then.
class ClosingDuringAnUpload : public UploadCommand {
protected:
    std::string closeWhileTheServerStillTakesTheImage(bool again)
    {
        test::FtpServerOptions slow;
        slow.readRate = 25 * 1000;
        slow.receiveBuffer = 200 * 1000;
        slow.receiveBufferAfterAccept = true;
        serve("secret", slow);
        config::siteStore()->setValue("ftpTimeout", "1");
        for (int i = 0; image.size() < 100 * 1000; ++i)
            image += std::to_string(i) + " ";
        test::writeFile(output() / "images" / "big.png", image);
        const std::string still = "uploading images/big.png: the server is still taking the file";
        const std::string finishing =
            "upload stopped: the window is closing: finishing images/big.png, at most ";
        std::string shown;
        int closes = 0;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const std::string& text = window->getStatusLineManager()->getShownText();
            if (closes == 0 && text.rfind(still, 0) == 0) {
                ++closes;
                window->getShell()->close();
            } else if (closes == 1 && shown.empty() && text.rfind(finishing, 0) == 0) {
                shown = text;
                if (again) {
                    ++closes;
                    exitAction().run();
                }
            }
        });
        watch.start(20);
        commands::uploadScope(root, shortWait);
        watch.stop();
        EXPECT_EQ(closes, again ? 2 : 1);
        EXPECT_NE(shown.find(" s more; Cancel or closing again gives it up (cut on the server until the next upload)"),
                  std::string::npos)
            << shown;
        return shown;
    }

    bool imageStamped() const
    {
        return test::readFile(output() / "image_sync.xml").find("name=\"images/big.png\"") != std::string::npos;
    }

    std::string image;
};

}  // namespace

TEST_F(ClosingDuringAnUpload, TheFileInHandCompletesOnTheServerBeforeTheWindowCloses)
{
    closeWhileTheServerStillTakesTheImage(false);
    // The server got the whole image and confirmed it; it is stamped, and nothing went after it.
    EXPECT_TRUE(test::readFile(served() / "images" / "big.png") == image);
    EXPECT_EQ(stored("images/big.png"), 1);
    EXPECT_EQ(stored("index.html"), 0);
    EXPECT_TRUE(imageStamped());
    std::vector<std::string> fields = statusFields();
    ASSERT_GE(fields.size(), 3u) << window->getStatusLineManager()->getMessage();
    EXPECT_EQ(fields[0], "upload stopped: the window is closing");
    // The window closes once the upload has unwound.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->getShell() == nullptr; }, 5000));
}

TEST_F(ClosingDuringAnUpload, ClosingAgainGivesTheFileUpAndSaysTheServerKeepsACutCopy)
{
    test::LogCapture log;
    closeWhileTheServerStillTakesTheImage(true);
    EXPECT_EQ(stored("images/big.png"), 0);
    EXPECT_FALSE(imageStamped());
    std::vector<std::string> fields = statusFields();
    ASSERT_GE(fields.size(), 3u) << window->getStatusLineManager()->getMessage();
    EXPECT_EQ(fields[0], "upload stopped: the window is closing; images/big.png was given up half-sent: the server "
                         "keeps a cut copy until the next upload");
    EXPECT_TRUE(log.contains("error gave up images/big.png: the server keeps a cut copy of it until the next upload "
                             "sends it again"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->getShell() == nullptr; }, 5000));
}
