// The Upload command against a real FTP server on 127.0.0.1 (pyftpdlib): a compiled site is
// sent and reported done, a second upload chosen while the first waits is refused, a failed
// login is never reported done; and its refusals without a server.
#include "CommandTest.h"

#include "corvel/sys/win32/Process.h"
#include "support/FtpServer.h"
#include "support/TestEnv.h"
#include "tarnwick/Actions.h"
#include "tarnwick/commands/CompileCommand.h"
#include "tarnwick/commands/UploadCommand.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/preference/FtpPage.h"
#include "tarnwick/preference/MainDialog.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>

namespace fs = std::filesystem;
using namespace uicmd_test;
using namespace tarnwick;

namespace {

class UploadCommand : public CommandTest {
protected:
    // The server serves <temp>/server with the remote folder www; the site's FTP settings point
    // at it (with `password`), and the site is compiled.
    void serve(const std::string& password = "secret")
    {
        fs::create_directories(dir_.path() / "server" / "www");
        server_ = std::make_unique<test::FtpServer>(dir_.path() / "server");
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

    test::TempDir dir_{"uicmd-ftp"};
    std::unique_ptr<test::FtpServer> server_;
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
