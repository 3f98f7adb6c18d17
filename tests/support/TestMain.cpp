// Entry of every test program. Each test case gets its own empty data folder (XDG_DATA_HOME
// points at a fresh temporary folder, removed after the case), finds the environment as the
// process began, and starts and ends with the module state reset, so the cases of a program pass run together, in one process, as well as
// one per process as CTest runs them.
#include "support/TestEnv.h"

#include "platform/io/AtomicFile.h"
#include "platform/win32/RegistryHive.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/engine/OutputHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

extern char** environ;

namespace {

using tarnwick::test::StateReset;
using tarnwick::test::TempDir;

// The engine's module state. The database object belongs to whoever made it; the root node and
// the hooks are only installed, so they are dropped here.
const StateReset engineReset([] {
    tarnwick::engine::installOutputHooks(nullptr);
    tarnwick::db::tree::setRootNode(nullptr);
    tarnwick::config::resetForTests();
    platform::win32::resetRegistryForTests();
    platform::io::resetLeftoverSweepsForTests();
});

std::map<std::string, std::string> environment()
{
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        std::string text(*entry);
        auto equals = text.find('=');
        if (equals != std::string::npos)
            variables.emplace(text.substr(0, equals), text.substr(equals + 1));
    }
    return variables;
}

// Cases set HOME, XDG_CONFIG_HOME and the like for what they test; the next case must not
// inherit them.
void restoreEnvironment(const std::map<std::string, std::string>& saved)
{
    // Only what differs is touched: the application's threads may read the environment.
    const auto current = environment();
    for (const auto& [name, value] : current)
        if (!saved.count(name))
            ::unsetenv(name.c_str());
    for (const auto& [name, value] : saved) {
        auto it = current.find(name);
        if (it == current.end() || it->second != value)
            ::setenv(name.c_str(), value.c_str(), 1);
    }
}

class FreshStateForEachCase : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        if (!saved_)
            saved_ = std::make_unique<std::map<std::string, std::string>>(environment());
        restoreEnvironment(*saved_);
        dataHome_ = std::make_unique<TempDir>("xdg");
        ::setenv("XDG_DATA_HOME", dataHome_->path().c_str(), 1);
        tarnwick::test::resetModuleState();
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        tarnwick::test::resetModuleState();
        dataHome_.reset();
        restoreEnvironment(*saved_);
    }

private:
    std::unique_ptr<std::map<std::string, std::string>> saved_;
    std::unique_ptr<TempDir> dataHome_;
};

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStateForEachCase);
    int rc = RUN_ALL_TESTS();
    tarnwick::test::destroyApp();
    return rc;
}
