// A start-up that fails before the window: the user sees the reason in a box (and on the
// standard output), naming the data folder; the program does not go on. On a platform that
// shows nothing, the standard output alone carries it.
#include "ShowsNothing.h"
#include "support/ui/RecordingBoxes.h"
#include "support/ui/UiTestEnv.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/ui/Startup.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;
using tarnwick::test::RecordingBoxes;

namespace {

fs::path dataHome() { return std::getenv("XDG_DATA_HOME"); }
fs::path dataFolder() { return dataHome() / "Quenfold" / tarnwick::test::programDir().filename(); }

}  // namespace

TEST(Startup, AFailureBeforeTheWindowIsShownWithTheFolderAndTheReason)
{
    tarnwick::test::ensureApp();
    const fs::path home = dataHome();
    const fs::path blocked = home / "a file" / "data";
    const struct {
        const char* name;
        std::function<void()> damage;
        std::string reason;  // a part of the message that says why
        fs::path folder;     // the data folder the message names
    } cases[] = {
        {"a file where the data folder's parent should be",
         [&] { tarnwick::test::writeFile(home / "Quenfold", "not a folder"); }, "Not a directory", dataFolder()},
        {"a folder where the log should be",
         [] {
             fs::create_directories(dataFolder() / "html");
             fs::create_directories(dataFolder() / "log.txt");
         },
         "log.txt: Is a directory", dataFolder()},
        // The folder that was tried is named even when the application-data folder itself
        // could not be made.
        {"an application-data folder that cannot be made",
         [&] {
             tarnwick::test::writeFile(home / "a file", "not a folder");
             ::setenv("XDG_DATA_HOME", blocked.c_str(), 1);
         },
         "application-data folder is not available", blocked / "Quenfold" / tarnwick::test::programDir().filename()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::setenv("XDG_DATA_HOME", home.c_str(), 1);
        fs::remove_all(home / "Quenfold");
        fs::remove_all(home / "a file");
        tarnwick::config::resetForTests();
        c.damage();
        RecordingBoxes boxes;
        testing::internal::CaptureStdout();
        bool started = tarnwick::ui::startConfiguration();
        std::string printed = testing::internal::GetCapturedStdout();

        EXPECT_FALSE(started);
        EXPECT_NE(printed.find(c.reason), std::string::npos) << printed;
        EXPECT_NE(printed.find("Data folder: " + c.folder.string() + "/\n"), std::string::npos) << printed;
        if (ui_test::showsNothing()) {
            EXPECT_TRUE(boxes.requests.empty());
        } else {
            ASSERT_EQ(boxes.requests.size(), 1u);
            EXPECT_TRUE(boxes.requests[0].style & platform::toolkit::IconError);
            EXPECT_EQ(printed, boxes.requests[0].message + "\n");
        }
    }
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    fs::remove_all(home / "Quenfold");
    tarnwick::config::resetForTests();
}

// Before the window there is no application object yet: the report makes one for itself to
// show its box (where a person can answer one), and disposes of it. Run in a process of its
// own, where no other case has made the display.
TEST(Startup, TheBoxMakesItsOwnDisplayWhenNoneExistsYet)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (QCoreApplication::instance())
                std::_Exit(2);
            RecordingBoxes boxes;
            tarnwick::ui::reportStartupFailure("cannot create the data folder /nowhere: Permission denied");
            const bool box = boxes.requests.size() == 1 && boxes.requests[0].message.find("/nowhere") != std::string::npos;
            const bool expected = ui_test::showsNothing(qEnvironmentVariable("QT_QPA_PLATFORM")) ? boxes.requests.empty() : box;
            std::_Exit(expected && !QCoreApplication::instance() ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}
