// Entry of every test program: each test process gets its own empty data folder
// (XDG_DATA_HOME points at a fresh temporary folder), removed again at exit.
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    tarnwick::test::TempDir dataHome("xdg");
    ::setenv("XDG_DATA_HOME", dataHome.path().c_str(), 1);
    int rc = RUN_ALL_TESTS();
    tarnwick::test::destroyApp();
    return rc;
}
