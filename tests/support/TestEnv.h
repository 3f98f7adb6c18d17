// Small helpers shared by all test programs: temporary folders that remove themselves, a lazily
// created QCoreApplication for engine tests that need the event loop, the resets of module state
// run around every test case, and file helpers for fixtures. The widget application is in the UI
// part (support/ui/UiTestEnv.h).
#pragma once

#include <QCoreApplication>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tarnwick::test {

// A fresh folder under the system's temporary folder; removed with its content when the
// object goes, unless TARNWICK_KEEP_TMP is set.
class TempDir {
public:
    explicit TempDir(const std::string& tag = "t");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// Creates the one QCoreApplication of the test process on first call; does nothing while an
// application (of any kind) exists.
void ensureCoreApp();
// Keeps `app` as the process's application until destroyApp (for the UI part's QApplication).
void adoptApp(std::unique_ptr<QCoreApplication> app);
// The arguments every test application is made with.
int& appArgc();
char** appArgv();
// Destroys the application made by ensureCoreApp or adopted, if any (called at the end of main).
void destroyApp();

// A reset of module-level state that one test case could leave to the next (the registry hive,
// the configuration, the root node, the output hooks, ...). The shared main runs every reset
// before and after each case, each case with a fresh data folder, so a test program passes run
// whole as well as one case per process. A static StateReset registers its function for the
// whole run; the core part registers the engine's, the UI part the window's.
class StateReset {
public:
    explicit StateReset(std::function<void()> reset);
};
// Runs every registered reset (in the order of registration).
void resetModuleState();

std::string readFile(const std::filesystem::path& p);
void writeFile(const std::filesystem::path& p, const std::string& content);

// The folder of the running test program, which holds a copy of share/ (the program folder).
std::filesystem::path programDir();
std::filesystem::path fixturesDir();

}  // namespace tarnwick::test
