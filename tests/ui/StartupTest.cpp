// A start-up that fails before the window: the user sees the reason in a box (and on the
// standard output), naming the data folder; the program does not go on.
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
    const struct {
        const char* name;
        std::function<void()> damage;
        std::string reason;  // a part of the message that says why
    } cases[] = {
        {"a file where the data folder's parent should be",
         [] { tarnwick::test::writeFile(dataHome() / "Quenfold", "not a folder"); }, "Not a directory"},
        {"a folder where the log should be",
         [] {
             fs::create_directories(dataFolder() / "html");
             fs::create_directories(dataFolder() / "log.txt");
         },
         "log.txt: Is a directory"},
        {"settings that cannot be loaded",
         [] { fs::create_directories(dataFolder() / "html"); }, "settings could not be loaded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dataHome() / "Quenfold");
        tarnwick::config::resetForTests();
        c.damage();
        RecordingBoxes boxes;
        testing::internal::CaptureStdout();
        bool started = tarnwick::ui::startConfiguration();
        std::string printed = testing::internal::GetCapturedStdout();

        EXPECT_FALSE(started);
        ASSERT_EQ(boxes.requests.size(), 1u);
        const std::string& shown = boxes.requests[0].message;
        EXPECT_TRUE(boxes.requests[0].style & platform::toolkit::IconError);
        EXPECT_NE(shown.find(c.reason), std::string::npos) << shown;
        EXPECT_NE(shown.find(dataFolder().string()), std::string::npos) << shown;
        EXPECT_EQ(printed, shown + "\n");
    }
    fs::remove_all(dataHome() / "Quenfold");
    tarnwick::config::resetForTests();
}

// Before the window there is no application object yet: the box makes one for itself, and
// disposes of it. Run in a process of its own, where no other case has made the display.
TEST(Startup, TheBoxMakesItsOwnDisplayWhenNoneExistsYet)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (QCoreApplication::instance())
                std::_Exit(2);
            RecordingBoxes boxes;
            tarnwick::ui::reportStartupFailure("cannot create the data folder /nowhere: Permission denied");
            bool shown = boxes.requests.size() == 1 && boxes.requests[0].message.find("/nowhere") != std::string::npos;
            std::_Exit(shown && !QCoreApplication::instance() ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}
