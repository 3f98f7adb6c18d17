// A start-up failure on a platform that shows nothing (the tests' offscreen platform, a server
// with no display) ends the program at once with its message on the standard output: a box
// there would wait for an answer that nobody can give.
#include "support/TestEnv.h"
#include "tarnwick/ui/Startup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

// Each platform in a process of its own, started as the program starts: no application object
// yet, no fake boxes. The child does what the program's entry does with the result.
TEST(StartupFailureExit, WithNoOneToAnswerTheProgramEndsAtOnceWithTheMessageOnStandardOutput)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path home = std::getenv("XDG_DATA_HOME");
    tarnwick::test::writeFile(home / "a file", "where the application-data folder should be");
    const fs::path tried = home / "a file" / "data";
    const std::string message = "Tarnwick cannot start.\n\nthe application-data folder is not available\n\nData folder: " +
                                (tried / "Quenfold" / tarnwick::test::programDir().filename()).string() + "/\n";
    for (const char* platform : {"offscreen", "minimal"}) {
        SCOPED_TRACE(platform);
        EXPECT_EXIT(
            {
                // A box that waits ends the child here, instead of the test waiting for ever.
                ::alarm(60);
                ::setenv("QT_QPA_PLATFORM", platform, 1);
                ::setenv("XDG_DATA_HOME", tried.c_str(), 1);
                ::dup2(STDERR_FILENO, STDOUT_FILENO);  // what the program prints, where the check reads
                std::_Exit(tarnwick::ui::startConfiguration() ? 0 : 1);
            },
            testing::ExitedWithCode(1), testing::HasSubstr(message));
    }
}
