// A stored FTP password whose key cannot open it (the key file damaged, replaced or missing, the
// keyring out of reach) or whose stored form is damaged: start and close keep it in the settings
// file byte for byte, nothing offers it as an empty password, and a new one typed is sealed
// under a usable key without destroying the old key file.
#include "tarnwick/config/Config.h"
#include "tarnwick/config/Secret.h"
#include "support/SettingsFile.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace cfg = tarnwick::config;
using tarnwick::test::readFile;
using tarnwick::test::writeFile;

namespace {

const std::string kOld = "0ld-Pa55word";
const std::string kNew = "n3w-Pa55word";

// The settings file's line that holds the password ("" when none).
std::string passwordLine(const fs::path& site) { return tarnwick::test::settingsLine(site, "ftpPassword"); }

class SealedPassword : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The key file is the only place for the key: no desktop keyring is announced.
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    void TearDown() override { cfg::resetForTests(); }

    // A first run that stores the password (sealed under a new key file) and closes.
    void storeFirstPassword()
    {
        cfg::initialize();
        data_ = cfg::dataFolder();
        cfg::siteStore()->setValue("ftpPassword", kOld);
        cfg::shutdown();
        cfg::resetForTests();
    }
    void restart()
    {
        cfg::shutdown();
        cfg::resetForTests();
        cfg::initialize();
    }

    fs::path data_;
};

}  // namespace

TEST_F(SealedPassword, AnUnreadablePasswordIsKeptUntilANewOneIsTyped)
{
    const struct {
        const char* name;
        std::function<void(const fs::path& data)> damage;
        std::string reason;
        bool keyKeptAside;  // the key file is unusable, so a new key takes its place
    } cases[] = {
        {"key file cut short", [](const fs::path& d) { writeFile(d / "store.key", readFile(d / "store.key").substr(0, 9)); },
         "(store.key is damaged; the desktop's keyring cannot be reached (no session bus))", true},
        {"key file grown by a byte", [](const fs::path& d) { writeFile(d / "store.key", readFile(d / "store.key") + "x"); },
         "(store.key is damaged;", true},
        {"key file holding another key",
         [](const fs::path& d) {
             std::string key = readFile(d / "store.key");
             key[0] = static_cast<char>(key[0] ^ 0x5a);
             writeFile(d / "store.key", key);
         },
         "(it does not open with the key in store.key; the desktop's keyring cannot be reached", false},
        {"key file missing", [](const fs::path& d) { fs::remove(d / "store.key"); },
         "(store.key is missing; the desktop's keyring cannot be reached (no session bus))", false},
        {"sealed value damaged",
         [](const fs::path& d) {
             std::string line = passwordLine(d / "1.site");
             std::string text = readFile(d / "1.site");
             text.replace(text.find(line), line.size(), line.substr(0, line.find('}') + 1) + "not base64!");
             writeFile(d / "1.site", text);
         },
         "(the stored value is damaged)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(fs::path(std::getenv("XDG_DATA_HOME")) / "Quenfold");
        storeFirstPassword();
        c.damage(data_);
        const auto site = tarnwick::test::sortedLines(data_ / "1.site");
        const std::string sealedLine = passwordLine(data_ / "1.site");
        const bool hadKey = fs::exists(data_ / "store.key");
        const std::string key = hadKey ? readFile(data_ / "store.key") : std::string();

        // Start and close: nothing changes on disk (but the order of the lines).
        cfg::initialize();
        EXPECT_EQ(cfg::config()->ftpPassword(), "");
        std::string message = cfg::unreadablePasswordMessage();
        EXPECT_EQ(message.rfind("The stored FTP password cannot be read (", 0), 0u) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        restart();
        EXPECT_EQ(tarnwick::test::sortedLines(data_ / "1.site"), site);
        EXPECT_EQ(fs::exists(data_ / "store.key"), hadKey);
        if (hadKey) {
            EXPECT_EQ(readFile(data_ / "store.key"), key);
        }

        // Other settings changed, and the empty field stored over it: the sealed value stays.
        cfg::siteStore()->setValue("siteKeywords", "changed");
        cfg::siteStore()->setValue("ftpPassword", "");
        EXPECT_EQ(cfg::unreadablePasswordMessage(), message);
        restart();
        EXPECT_EQ(passwordLine(data_ / "1.site"), sealedLine);
        EXPECT_NE(readFile(data_ / "1.site").find("siteKeywords=changed"), std::string::npos);

        // A new password is sealed under a usable key; an unusable key file is kept beside it.
        cfg::siteStore()->setValue("ftpPassword", kNew);
        EXPECT_EQ(cfg::unreadablePasswordMessage(), "");
        restart();
        EXPECT_EQ(cfg::config()->ftpPassword(), kNew);
        EXPECT_EQ(cfg::unreadablePasswordMessage(), "");
        EXPECT_NE(passwordLine(data_ / "1.site"), sealedLine);
        EXPECT_EQ(readFile(data_ / "store.key").size(), 32u);
        EXPECT_EQ(fs::status(data_ / "store.key").permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(fs::exists(data_ / "store.key.damaged"), c.keyKeptAside);
        if (c.keyKeptAside) {
            EXPECT_EQ(readFile(data_ / "store.key.damaged"), key);
        } else if (hadKey) {
            EXPECT_EQ(readFile(data_ / "store.key"), key);
        }

        std::string log = readFile(data_ / "log.txt");
        EXPECT_EQ(log.find(kOld), std::string::npos);
        EXPECT_EQ(log.find(kNew), std::string::npos);
        EXPECT_EQ(log.find(sealedLine.substr(sealedLine.size() - 16)), std::string::npos);
        cfg::shutdown();
        cfg::resetForTests();
    }
}

TEST_F(SealedPassword, AKeyFileKeptAsideNeverReplacesOneKeptBefore)
{
    storeFirstPassword();
    writeFile(data_ / "store.key.damaged", "kept the first time");
    writeFile(data_ / "store.key", "damaged again");
    cfg::initialize();
    cfg::siteStore()->setValue("ftpPassword", kNew);
    restart();
    EXPECT_EQ(cfg::config()->ftpPassword(), kNew);
    EXPECT_EQ(readFile(data_ / "store.key.damaged"), "kept the first time");
    EXPECT_EQ(readFile(data_ / "store.key.damaged-2"), "damaged again");
}
