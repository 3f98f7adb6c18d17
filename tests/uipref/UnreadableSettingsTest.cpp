// A site's settings file that is there but cannot be read (a folder, a read error, a damaged
// file), met where the user meets it: the window's status line at start names it with the
// reason and says that defaults are shown; closing, an OK that stored no settings page and a
// switch away keep the file as it is; OK on the site's settings pages stores the typed values in
// its place. Beside it, what else the start cannot do (a style sheet not copied, a tree not
// read) reaches the status line too, none hiding another.
#include "PreferenceFixture.h"

#include "support/DamagedDatabase.h"
#include "support/TestEnv.h"
#include "support/ui/UiTestEnv.h"
#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/preference/GeneralPage.h"
#include "tarnwick/preference/SitesPage.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace cfg = tarnwick::config;
using namespace uipref_test;
using tarnwick::preference::GeneralPage;
using tarnwick::preference::MainDialog;
using tarnwick::preference::SitesPage;

namespace {

const std::string kDefaultsShown =
    "). Default settings are shown; the file is kept as it is until this site's settings are stored with OK in Options.";

// What stands at a path, to compare before and after: a folder, a link and where it leads, or a
// file and its bytes.
std::string shapeOf(const fs::path& path)
{
    const auto status = fs::symlink_status(path);
    if (fs::is_symlink(status))
        return "link to " + fs::read_symlink(path).string();
    if (fs::is_directory(status))
        return "folder";
    if (!fs::exists(status))
        return "nothing";
    return "file " + tarnwick::test::readFile(path);
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class UnreadableSettings : public PreferenceTest {
protected:
    void SetUp() override { tarnwick::test::ensureApp(); }
    void TearDown() override {}

    // A first start on an empty data home that names the site and closes, leaving the site's
    // settings file, the database and the output folder with its style sheets.
    void prepare()
    {
        fs::remove_all(fs::path(std::getenv("XDG_DATA_HOME")) / "Quenfold");
        start();
        data_ = cfg::dataFolder();
        cfg::siteStore()->setValue("siteName", "Mine");
        stop();
    }
    std::string message(const fs::path& file, const std::string& reason) const
    {
        return "The site's settings file " + file.string() + " could not be read (" + reason + kDefaultsShown;
    }
    fs::path site(const std::string& id = "1") const { return data_ / (id + ".site"); }

    fs::path data_;
};

}  // namespace

TEST_F(UnreadableSettings, IsNamedAtStartKeptAtCloseAndReplacedOnlyByOkOnItsPages)
{
    const struct {
        const char* name;
        std::function<void(const fs::path& file)> damage;
        std::string reason;
        bool replaceable;  // whether OK can put a file in its place
    } cases[] = {
        {"a folder in its place",
         [](const fs::path& f) {
             fs::remove(f);
             fs::create_directory(f);
         },
         "Is a directory", false},
        // Opens, but every read of it fails.
        {"a read error",
         [](const fs::path& f) {
             fs::remove(f);
             fs::create_symlink("/proc/self/mem", f);
         },
         "Input/output error", true},
        {"a link that leads to itself",
         [](const fs::path& f) {
             fs::remove(f);
             fs::create_symlink(f.filename(), f);
         },
         "Too many levels of symbolic links", true},
        {"zeroed by a power cut",
         [](const fs::path& f) { tarnwick::test::writeFile(f, std::string(4096, '\0')); },
         "damaged: it holds NUL bytes, which no settings file does", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.requests.clear();
        prepare();
        c.damage(site());
        const std::string damaged = shapeOf(site());

        // The start shows the defaults and says so, with the file and the reason; the close
        // keeps the file.
        start();
        EXPECT_EQ(cfg::config()->siteName(), cfg::config()->productName());
        EXPECT_EQ(cfg::unreadableSettingsMessage(), message(site(), c.reason));
        EXPECT_EQ(statusWhenOpened(), std::make_pair(message(site(), c.reason), std::string("priorityHigh.gif")));
        stop();
        EXPECT_EQ(shapeOf(site()), damaged);

        // An OK that stored no settings page keeps it too; the user's values, confirmed on the
        // site's pages, take its place where anything can.
        start();
        openDialog("About");
        dialog_->buttonPressed(MainDialog::OK_ID);
        EXPECT_EQ(shapeOf(site()), damaged);
        openDialog("GeneralPage");
        type(page<GeneralPage>()->siteName->getTextControl(), "Typed");
        dialog_->buttonPressed(MainDialog::OK_ID);
        if (c.replaceable) {
            EXPECT_TRUE(boxes_.requests.empty());
            EXPECT_EQ(settingsOf(site().string())["siteName"], "Typed");
        } else {
            ASSERT_EQ(boxes_.requests.size(), 1u);
            EXPECT_NE(boxes_.requests[0].message.find(site().string()), std::string::npos);
        }
        stop();
        if (!c.replaceable) {
            EXPECT_EQ(shapeOf(site()), damaged);
            continue;
        }
        start();
        EXPECT_EQ(cfg::config()->siteName(), "Typed");
        EXPECT_EQ(statusWhenOpened().first, "");
        stop();
    }
}

// A switch to a site whose settings file cannot be read happens, with that site's defaults, and
// says so; a switch away from it keeps the file (before, writing it failed the switch).
TEST_F(UnreadableSettings, ASwitchToItSaysSoAndOneAwayKeepsIt)
{
    prepare();
    start();
    openDialog("SitesPage");
    page<SitesPage>()->getAddButton()->click();
    auto& sites = *page<SitesPage>()->getViewer();
    const int mark = columnOf(sites, "checked");
    fs::remove(site("2"));
    fs::create_directory(site("2"));

    sites.editElement(rowWithId(sites, "2"), mark);
    const std::string unread = message(site("2"), "Is a directory");
    EXPECT_EQ(dialog_->getMessageText(), "site switched to [default name], but then: " + unread);
    EXPECT_EQ(window_->getStatusLineManager()->getErrorMessage(), unread);
    EXPECT_EQ(cfg::getLastSiteId(), "2");
    EXPECT_EQ(cfg::siteStore()->fileName(), site("2").string());
    EXPECT_EQ(cfg::config()->siteName(), cfg::config()->productName());

    sites.editElement(rowWithId(sites, "1"), mark);
    EXPECT_EQ(dialog_->getMessageText(), "Default checked updated to: 1");
    EXPECT_EQ(cfg::getLastSiteId(), "1");
    EXPECT_EQ(cfg::config()->siteName(), "Mine");
    stop();
    EXPECT_EQ(shapeOf(site("2")), "folder");
}

// Every problem of the start reaches the status line, a line each: the settings file and the
// style sheet met as the window is made, the tree met as it opens; a later read of the tree
// that meets the same damage leaves them all in view.
TEST_F(UnreadableSettings, EveryProblemOfTheStartIsOnTheStatusLine)
{
    prepare();
    fs::remove(site());
    fs::create_directory(site());
    const fs::path css = data_ / "html" / "css";
    fs::remove_all(css);
    tarnwick::test::writeFile(css, "a file where the style sheets go");
    tarnwick::test::damageLeafPage(data_ / "Tarnwick.db", "entry_1", 0.0);

    start();
    const std::string tree = "The site's tree could not be read: database disk image is malformed";
    const std::string shown = statusWhenOpened().first;
    const auto lines = linesOf(shown);
    ASSERT_EQ(lines.size(), 3u) << shown;
    EXPECT_EQ(lines[0], message(site(), "Is a directory"));
    EXPECT_EQ(lines[1].rfind("style sheets of template \"Default\" not copied: ", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find(css.string()), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], tree);
    tarnwick::showStatusError(tree);
    EXPECT_EQ(linesOf(window_->getStatusLineManager()->getErrorMessage()).size(), 3u);
    // The next report of a command replaces them.
    tarnwick::showStatusError("compile HTML failed");
    EXPECT_EQ(window_->getStatusLineManager()->getErrorMessage(), "compile HTML failed");
    stop();
    EXPECT_EQ(shapeOf(site()), "folder");
}
