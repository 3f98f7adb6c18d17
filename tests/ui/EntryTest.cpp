#include "platform/toolkit/MessageBox.h"
#include "tarnwick/Tarnwick.h"
#include "tarnwick/config/Config.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cfg = tarnwick::config;
using namespace platform::toolkit;

namespace {

class RecordingBoxes : public MessageBoxHandler {
public:
    RecordingBoxes() { setMessageBoxHandler(this); }
    ~RecordingBoxes() override { setMessageBoxHandler(nullptr); }
    int open(const MessageBoxRequest& request) override
    {
        requests.push_back(request);
        return ButtonOk;
    }
    std::vector<MessageBoxRequest> requests;
};

}  // namespace

// No QApplication before: the entry function makes its own display.
TEST(Entry, ADatabaseThatCannotBeOpenedIsShownLoggedAndEndsTheProgram)
{
    cfg::initialize();
    ASSERT_NE(cfg::config(), nullptr);
    tarnwick::test::writeFile(cfg::dataFolder() + "Tarnwick.db", std::string(4096, 'x'));
    RecordingBoxes boxes;
    char arg0[] = "tarnwick";
    char* argv[] = {arg0, nullptr};
    int argc = 1;
    EXPECT_EQ(tarnwick::main(argc, argv), 0);
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].style, IconError | ButtonOk);
    EXPECT_NE(boxes.requests[0].message.find("Tarnwick.db"), std::string::npos) << boxes.requests[0].message;
    EXPECT_EQ(tarnwick::mainWindow(), nullptr);
    cfg::shutdown();
    EXPECT_NE(tarnwick::test::readFile(cfg::logFilePath()).find("Error  Tarnwick - main catch "), std::string::npos);
    // The user's file is left as it was.
    EXPECT_EQ(tarnwick::test::readFile(cfg::dataFolder() + "Tarnwick.db"), std::string(4096, 'x'));
}
