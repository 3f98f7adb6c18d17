// A stored FTP password that its key cannot open (the key file damaged or missing), met where
// the user meets it: the window's status line at start-up, the FTP page, an upload to a real
// FTP server on 127.0.0.1. Start and close keep the sealed value byte for byte; a new password
// typed on the page is sealed under a usable key and logs in.
#include "PreferenceFixture.h"

#include "corvel/sys/win32/Process.h"
#include "support/FtpServer.h"
#include "support/SettingsFile.h"
#include "support/TestEnv.h"
#include "support/ui/UiTestEnv.h"
#include "tarnwick/Actions.h"
#include "tarnwick/commands/UploadCommand.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/config/Secret.h"
#include "tarnwick/preference/FtpPage.h"

#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace cfg = tarnwick::config;
using namespace uipref_test;
using tarnwick::preference::FtpPage;
using tarnwick::preference::MainDialog;
using tarnwick::test::readFile;

namespace {

const std::string kUnreadable = "The stored FTP password cannot be read (";

std::string passwordLine(const fs::path& site) { return tarnwick::test::settingsLine(site, "ftpPassword"); }

class UnreadablePassword : public PreferenceTest {
protected:
    void SetUp() override
    {
        tarnwick::test::ensureApp();
        // The key file is the only place for the key: no desktop keyring is announced.
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        fs::create_directories(dir_.path() / "server" / "www");
        server_ = std::make_unique<tarnwick::test::FtpServer>(dir_.path() / "server");
    }

    // A first run that stores the site's FTP settings with a password (sealed under a new key
    // file) and closes; then the damage.
    void prepare(const std::function<void(const fs::path& data)>& damage)
    {
        cfg::initialize();
        data_ = cfg::dataFolder();
        auto store = cfg::siteStore();
        store->setValue("ftpHost", "127.0.0.1");
        store->setValue("ftpPort", std::to_string(server_->port()));
        store->setValue("ftpUsername", "someone");
        store->setValue("ftpPassword", "the-old-one");
        // The page's lowest; the login's extra read waits for it once.
        store->setValue("ftpTimeout", "10");
        store->setValue("remotePath", "/www");
        // As a run of the window leaves it: the output folder's default stored.
        cfg::config()->outputDirectory();
        cfg::shutdown();
        cfg::resetForTests();
        damage(data_);
    }

    // Runs the Upload action; whether it opened the preference dialog (cancelled at once).
    bool uploadOpensDialog()
    {
        bool opened = false;
        QTimer::singleShot(0, [&] {
            if (auto* dialog = MainDialog::shared()) {
                opened = true;
                dialog->buttonPressed(MainDialog::CANCEL_ID);
            }
        });
        tarnwick::uploadAction().run();
        return opened;
    }

    std::string shown() const { return window_->getStatusLineManager()->getShownText(); }
    fs::path site() const { return data_ / "1.site"; }
    fs::path key() const { return data_ / "store.key"; }

    tarnwick::test::TempDir dir_{"uipref-ftp"};
    std::unique_ptr<tarnwick::test::FtpServer> server_;
    fs::path data_;
};

}  // namespace

TEST_F(UnreadablePassword, IsKeptToldOfAndReplacedByANewOneThatLogsIn)
{
    const struct {
        const char* name;
        std::function<void(const fs::path& data)> damage;
        std::string reason;
    } cases[] = {
        {"damaged key file",
         [](const fs::path& d) { tarnwick::test::writeFile(d / "store.key", readFile(d / "store.key").substr(0, 20)); },
         "store.key is damaged"},
        {"missing key file", [](const fs::path& d) { fs::remove(d / "store.key"); }, "store.key is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(fs::path(std::getenv("XDG_DATA_HOME")) / "Quenfold");
        server_->clearEvents();
        prepare(c.damage);
        const auto siteLines = tarnwick::test::sortedLines(site());
        const std::string sealed = passwordLine(site());
        const bool hadKey = fs::exists(key());
        const std::string keyBytes = hadKey ? readFile(key()) : std::string();

        // Start and close the window: its status line says why, and nothing changes on disk (but
        // the order of the lines).
        start();
        const std::string message = cfg::unreadablePasswordMessage();
        EXPECT_EQ(message.rfind(kUnreadable + c.reason, 0), 0u) << message;
        EXPECT_EQ(statusWhenOpened(), std::make_pair(message, std::string("priorityHigh.gif")));
        stop();
        EXPECT_EQ(tarnwick::test::sortedLines(site()), siteLines);
        ASSERT_EQ(fs::exists(key()), hadKey);
        if (hadKey) {
            EXPECT_EQ(readFile(key()), keyBytes);
        }

        // An upload fails with that reason before it reaches the server; it does not ask for a
        // password as if none were stored.
        start();
        EXPECT_FALSE(uploadOpensDialog());
        EXPECT_EQ(shown().rfind("upload failed: not connected\t\t" + message + "\t\t", 0), 0u) << shown();
        EXPECT_TRUE(server_->events().empty());

        // The FTP page says so; a user name corrected without a new password keeps the sealed value.
        openDialog("FtpPage");
        auto* ftp = page<FtpPage>();
        ASSERT_NE(ftp, nullptr);
        QLineEdit* password = ftp->ftpPassword->getTextControl();
        EXPECT_EQ(dialog_->getMessageText(), message);
        EXPECT_EQ(password->text(), "");
        EXPECT_FALSE(password->placeholderText().isEmpty());
        type(ftp->ftpUsername->getTextControl(), "tw");
        EXPECT_EQ(dialog_->getMessageText(), message);
        dialog_->buttonPressed(MainDialog::OK_ID);
        EXPECT_NE(readFile(site()).find("ftpUsername=tw"), std::string::npos);
        EXPECT_EQ(passwordLine(site()), sealed);

        // A new password typed: the page no longer complains, and the upload logs in with it.
        openDialog("FtpPage");
        ftp = page<FtpPage>();
        type(ftp->ftpPassword->getTextControl(), "secret");
        EXPECT_EQ(dialog_->getMessageText(), "");
        dialog_->buttonPressed(MainDialog::OK_ID);
        EXPECT_NE(passwordLine(site()), sealed);
        EXPECT_EQ(readFile(key()).size(), 32u);
        if (hadKey) {
            EXPECT_EQ(readFile(data_ / "store.key.damaged"), keyBytes);
        } else {
            EXPECT_FALSE(fs::exists(data_ / "store.key.damaged"));
        }
        std::vector<std::string> lines;
        auto* status = window_->getStatusLineManager();
        tarnwick::commands::uploadScope(root_, [&](int) {
            lines.push_back(status->getShownText());
            // Logged in is all this case needs to see.
            if (lines.back() == "connected to 127.0.0.1")
                status->getProgressMonitor().setCanceled(true);
            corvel::sys::win32::waitPumping(5);
        });
        EXPECT_NE(std::find(lines.begin(), lines.end(), "connected to 127.0.0.1"), lines.end()) << shown();
        stop();

        // The next start reads it, and has nothing to say about it.
        start();
        EXPECT_EQ(cfg::config()->ftpPassword(), "secret");
        EXPECT_EQ(shown(), "");
        stop();
    }
}
