/*
 * Shared test helpers. The process's one application lives in g_app, made by ensureCoreApp or
 * handed over by adoptApp, and dropped by destroyApp. Each StateReset constructor appends to a
 * list that resetModuleState walks in order. TempDir makes uniquely named folders and removes
 * them, and the file helpers throw std::runtime_error when a file cannot be opened.
 */
#include "support/TestEnv.h"


#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace tarnwick::test {

namespace {
std::unique_ptr<QCoreApplication> g_app;
// Static storage, because Qt requires argc and argv to stay valid for the application's whole
// life.
int g_argc = 1;
char g_arg0[] = "tarnwick-test";
char* g_argv[] = {g_arg0, nullptr};

std::vector<std::function<void()>>& resets()
{
    // Function-local, so static StateReset objects in other files can register whatever the order
    // of static initialisation.
    static std::vector<std::function<void()>> list;
    return list;
}
}  // namespace

TempDir::TempDir(const std::string& tag)
{
    // mkdtemp replaces the trailing "XXXXXX" in place, so tag "xdg" gives "tarnwick-xdg-" plus six
    // unique characters.
    std::string tmpl = (std::filesystem::temp_directory_path() / ("tarnwick-" + tag + "-XXXXXX")).string();
    if (!::mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed for " + tmpl);
    path_ = tmpl;
}

TempDir::~TempDir()
{
    if (std::getenv("TARNWICK_KEEP_TMP"))
        return;
    std::error_code ec;
    // Owner rights are given back to the top folder first, so a test that took them away does not
    // block the removal; errors are ignored.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

void ensureCoreApp()
{
    // Any existing application is kept, including a QApplication adopted by the UI part.
    if (QCoreApplication::instance())
        return;
    g_app = std::make_unique<QCoreApplication>(g_argc, g_argv);
}

// Assigning destroys any application held before.
void adoptApp(std::unique_ptr<QCoreApplication> app) { g_app = std::move(app); }
int& appArgc() { return g_argc; }
char** appArgv() { return g_argv; }

void destroyApp() { g_app.reset(); }

StateReset::StateReset(std::function<void()> reset) { resets().push_back(std::move(reset)); }

void resetModuleState()
{
    for (const auto& reset : resets())
        reset();
}

std::string readFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + p.string());
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::filesystem::path& p, const std::string& content)
{
    // Creates missing parent folders; a bare file name has no parent and is written in the current
    // folder.
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write " + p.string());
    out << content;
}

std::filesystem::path programDir()
{
    // Resolves the running binary through /proc, so this works on Linux only.
    return std::filesystem::canonical("/proc/self/exe").parent_path();
}

std::filesystem::path fixturesDir() { return TARNWICK_FIXTURES_DIR; }

}  // namespace tarnwick::test
