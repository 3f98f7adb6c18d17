#include "ShowsNothing.h"
#include "platform/toolkit/MessageBox.h"
#include "tarnwick/Tarnwick.h"
#include "tarnwick/config/Config.h"
#include "support/TestEnv.h"
#include "support/ui/RecordingBoxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cfg = tarnwick::config;
using namespace platform::toolkit;
using tarnwick::test::RecordingBoxes;

// No QApplication before: the entry function makes its own display.
TEST(Entry, ADatabaseThatCannotBeOpenedIsShownLoggedAndEndsTheProgram)
{
    tarnwick::test::destroyApp();  // an earlier case of the same process may have made one
    cfg::initialize();
    ASSERT_NE(cfg::config(), nullptr);
    tarnwick::test::writeFile(cfg::dataFolder() + "Tarnwick.db", std::string(4096, 'x'));
    RecordingBoxes boxes;
    char arg0[] = "tarnwick";
    char* argv[] = {arg0, nullptr};
    int argc = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(tarnwick::main(argc, argv), 1);  // a failure is not reported as success
    std::string printed = testing::internal::GetCapturedStdout();
    // As every start-up failure: on the standard output, and in a box where a person can answer
    // one (the display that tarnwick::main made is gone: the environment names its platform).
    EXPECT_NE(printed.find("Tarnwick.db"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Data folder: " + cfg::dataFolder() + "\n"), std::string::npos) << printed;
    if (ui_test::showsNothing(qEnvironmentVariable("QT_QPA_PLATFORM"))) {
        EXPECT_TRUE(boxes.requests.empty());
    } else {
        ASSERT_EQ(boxes.requests.size(), 1u);
        EXPECT_EQ(boxes.requests[0].style, IconError | ButtonOk);
        EXPECT_EQ(printed, boxes.requests[0].message + "\n");
    }
    EXPECT_EQ(tarnwick::mainWindow(), nullptr);
    cfg::shutdown();
    EXPECT_NE(tarnwick::test::readFile(cfg::logFilePath()).find("Error  Tarnwick - main catch "), std::string::npos);
    // The user's file is left as it was.
    EXPECT_EQ(tarnwick::test::readFile(cfg::dataFolder() + "Tarnwick.db"), std::string(4096, 'x'));
}
