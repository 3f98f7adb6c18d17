// The layers of the source tree, as one table: which folders may include which. Every
// #include under src/ that names a project header ("..." or <...>) is checked against it, so an arrow pointing up (the toolkit
// including the engine, a platform stand-in including corvel, the engine including a window)
// fails here before it becomes a habit. The libraries are in CMakeLists.txt; README.md's
// "Layers" section says the same in words.
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Unit {
    std::string name;
    std::vector<std::string> prefixes;  // paths under src/; the longest matching prefix decides
    std::set<std::string> mayInclude;   // other units (a unit may always include itself)
};

const std::set<std::string> kBelowCorvel = {"platform/text", "platform/io", "platform/forms", "platform/win32"};

std::set<std::string> with(std::set<std::string> base, std::initializer_list<std::string> more)
{
    base.insert(more);
    return base;
}

// Bottom to top. corvel (library corvel) holds the stand-ins, the UTF conversions and the atomic
// file writer below it; the engine (library tarnwick_engine) adds the FTP client and the
// preference store; the browser layer (platform_browser) and the window toolkit sit beside the engine; the
// application (tarnwick_ui and the executable) may include everything.
const std::vector<Unit>& units()
{
    static const std::vector<Unit> table = {
        {"platform/text", {"platform/text/"}, {}},
        {"platform/io", {"platform/io/"}, {}},
        {"platform/forms", {"platform/forms/"}, {"platform/text"}},
        {"platform/win32", {"platform/win32/"}, {"platform/text", "platform/io"}},
        {"corvel", {"corvel/"}, kBelowCorvel},
        {"platform/ftp", {"platform/ftp/"}, with(kBelowCorvel, {"corvel"})},
        {"platform/store", {"platform/store/"}, with(kBelowCorvel, {"corvel"})},
        {"engine",
         {"tarnwick/config/", "tarnwick/db/", "tarnwick/compileHtml/", "tarnwick/upload/", "tarnwick/utils/",
          "tarnwick/convert/", "tarnwick/engine/", "tarnwick/Utils."},
         with(kBelowCorvel, {"corvel", "platform/ftp", "platform/store"})},
        {"platform/browser", {"platform/browser/"}, with(kBelowCorvel, {"corvel"})},
        // The generic window framework: its preference pages edit a preference store, and it
        // knows nothing of the application (the engine reaches its status line through an
        // adapter in tarnwick/ui).
        {"platform/toolkit", {"platform/toolkit/"}, with(kBelowCorvel, {"corvel", "platform/store"})},
        {"app",
         {"tarnwick/", "halberk/", "cdt/", "main.cpp"},
         with(kBelowCorvel, {"corvel", "platform/ftp", "platform/store", "engine", "platform/browser",
                             "platform/toolkit"})},
    };
    return table;
}

// Arrows that point up today and are kept on purpose, as "from-file -> included-file" with the
// reason. None at present.
const std::map<std::string, std::string> kKnownExceptions = {};

// The unit of a path under src/, or none when no prefix matches.
std::optional<Unit> unitOf(const std::string& path)
{
    std::optional<Unit> found;
    std::size_t longest = 0;
    for (const Unit& unit : units())
        for (const std::string& prefix : unit.prefixes)
            if (path.rfind(prefix, 0) == 0 && prefix.size() > longest) {
                found = unit;
                longest = prefix.size();
            }
    return found;
}

bool allowed(const std::string& from, const std::string& to)
{
    std::optional<Unit> source = unitOf(from);
    std::optional<Unit> target = unitOf(to);
    if (!source || !target)
        return false;
    return source->name == target->name || source->mayInclude.count(target->name) > 0;
}

struct Include {
    std::string from;  // under src/
    std::string to;    // under src/
    int line;
};

// Every #include of the file that names a file of src/: "..." by its path from src/ or next to
// the including file, <...> by its path from src/ (src/ is a public include folder, so an
// angle-bracket include of a project header builds as well).
std::vector<Include> includesOf(const fs::path& src, const fs::path& file)
{
    static const std::regex directive(R"re(^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>))re");
    std::vector<Include> found;
    std::ifstream in(file);
    std::string text;
    const std::string from = fs::relative(file, src).generic_string();
    for (int line = 1; std::getline(in, text); ++line) {
        std::smatch m;
        if (!std::regex_search(text, m, directive))
            continue;
        const bool quoted = m[1].matched;
        fs::path named = quoted ? m[1].str() : m[2].str();
        fs::path target;
        if (fs::is_regular_file(src / named))
            target = src / named;
        else if (quoted && fs::is_regular_file(file.parent_path() / named))
            target = file.parent_path() / named;
        else
            continue;  // a library's header
        found.push_back({from, fs::relative(fs::canonical(target), fs::canonical(src)).generic_string(), line});
    }
    return found;
}

}  // namespace

// The table itself: arrows down and sideways within a layer pass, arrows up fail.
TEST(Layers, TheTableRefusesArrowsPointingUp)
{
    const struct {
        const char* from;
        const char* to;
        bool allowed;
    } cases[] = {
        {"corvel/sys/win32/Registry.cpp", "platform/win32/RegistryHive.h", true},
        {"platform/win32/RegFile.cpp", "platform/text/Utf.h", true},
        {"platform/win32/RegFile.cpp", "corvel/text/convert/Utf.h", false},
        {"platform/text/Utf.cpp", "platform/win32/RegFile.h", false},
        {"tarnwick/upload/Upload.cpp", "platform/ftp/FtpClient.h", true},
        {"tarnwick/Utils.h", "tarnwick/utils/Nodes.h", true},
        {"tarnwick/db/DB.cpp", "tarnwick/ui/ImageManager.h", false},
        {"tarnwick/db/DB.cpp", "platform/toolkit/Action.h", false},
        {"tarnwick/db/DB.cpp", "platform/browser/BrowserPage.h", false},
        {"corvel/core/Exception.cpp", "tarnwick/config/Config.h", false},
        {"platform/ftp/FtpClient.cpp", "tarnwick/engine/ProgressMonitor.h", false},
        {"platform/toolkit/StatusLineManager.h", "tarnwick/engine/ProgressMonitor.h", false},
        {"platform/toolkit/FieldEditor.h", "platform/store/PreferenceStore.h", true},
        {"platform/browser/BrowserPage.cpp", "platform/toolkit/Action.h", false},
        {"tarnwick/ui/StatusLineAdapter.h", "tarnwick/engine/ProgressMonitor.h", true},
        {"main.cpp", "platform/browser/BrowserPage.h", true},
        {"nowhere/File.cpp", "corvel/core/Exception.h", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(allowed(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
}

// The scanner finds a project header however it is included, and nothing else.
TEST(Layers, BothFormsOfIncludeAreFound)
{
    tarnwick::test::TempDir src("layers");
    tarnwick::test::writeFile(src.path() / "tarnwick/ui/ImageManager.h", "");
    tarnwick::test::writeFile(src.path() / "tarnwick/db/Near.h", "");
    tarnwick::test::writeFile(src.path() / "tarnwick/db/DB.cpp", R"(#include "tarnwick/ui/ImageManager.h"
#include <tarnwick/ui/ImageManager.h>
  #  include   <tarnwick/ui/ImageManager.h>
#include "Near.h"
#include <Near.h>
#include <string>
#include <QString>
#include <tarnwick/ui/Missing.h>
// #include <tarnwick/ui/ImageManager.h> is only a comment here
)");
    std::vector<std::string> found;
    for (const Include& include : includesOf(src.path(), src.path() / "tarnwick/db/DB.cpp"))
        found.push_back(std::to_string(include.line) + " " + include.to);
    EXPECT_EQ(found, (std::vector<std::string>{"1 tarnwick/ui/ImageManager.h", "2 tarnwick/ui/ImageManager.h",
                                               "3 tarnwick/ui/ImageManager.h", "4 tarnwick/db/Near.h"}));
}

TEST(Layers, NoIncludeUnderSrcPointsUp)
{
    const fs::path src = fs::path(TARNWICK_SOURCE_DIR) / "src";
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const fs::path& file = entry.path();
        if (!entry.is_regular_file() || (file.extension() != ".cpp" && file.extension() != ".h"))
            continue;
        ++files;
        const std::string path = fs::relative(file, src).generic_string();
        EXPECT_TRUE(unitOf(path)) << path << " belongs to no layer: add its folder to the table";
        for (const Include& include : includesOf(src, file)) {
            if (allowed(include.from, include.to) || kKnownExceptions.count(include.from + " -> " + include.to))
                continue;
            ADD_FAILURE() << include.from << ":" << include.line << " includes " << include.to << ": "
                          << unitOf(include.from).value_or(Unit{"?", {}, {}}).name << " may not include "
                          << unitOf(include.to).value_or(Unit{"?", {}, {}}).name;
        }
    }
    EXPECT_GT(files, 100u);
}
