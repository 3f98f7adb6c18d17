// Small helpers shared by all test programs: temporary folders that remove themselves,
// a lazily created QApplication for tests that need the event loop or widgets, and
// file helpers for fixtures.
#pragma once

#include <filesystem>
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

// Creates the one QApplication of the test process on first call (offscreen platform
// unless QT_QPA_PLATFORM says otherwise) and returns; later calls do nothing.
void ensureApp();
// Destroys the application made by ensureApp, if any (called at the end of main).
void destroyApp();

std::string readFile(const std::filesystem::path& p);
void writeFile(const std::filesystem::path& p, const std::string& content);

// The folder of the running test program, which holds a copy of share/ (the program folder).
std::filesystem::path programDir();
std::filesystem::path fixturesDir();

}  // namespace tarnwick::test
