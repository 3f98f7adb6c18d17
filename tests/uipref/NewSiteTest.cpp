// New Site killed between its steps: it leaves no site or a whole one (row, settings path,
// settings file), the next start leaves no temporary file of the data folder's own behind, and
// a settings file left without its row is made afresh when its id is given again.
#include "PreferenceFixture.h"

#include "platform/io/AtomicFile.h"
#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/preference/SitesPage.h"
#include "tarnwick/ui/Startup.h"
#include "support/TestEnv.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

using namespace uipref_test;
using tarnwick::siteFilePath;
using tarnwick::preference::SitesPage;
namespace cfg = tarnwick::config;
namespace fs = std::filesystem;

namespace {

class NewSite : public PreferenceTest {
protected:
    // What the user sees when the program starts again: the configuration's start-up (with
    // its sweep of the data folder), the database, the lists and the root anew.
    void restart()
    {
        dialog_.reset();
        tarnwick::db::tree::setRootNode(nullptr);
        root_.reset();
        window_.reset();
        cfg::resetForTests();
        platform::io::resetLeftoverSweepsForTests();
        ASSERT_TRUE(tarnwick::ui::startConfiguration());
        window_ = std::make_unique<tarnwick::MainWindow>();
        window_->buildPreferenceManager();
        root_ = tarnwick::db::tree::makeRootNode();
    }

    // Presses New Site in a child process that is killed (SIGKILL) when the press reaches the
    // crash point `point` for a site's settings file. True when it was killed there.
    bool newSiteKilledAt(const std::string& point)
    {
        openDialog("SitesPage");
        SitesPage* sites = page<SitesPage>();
        pid_t child = ::fork();
        if (child == 0) {
            platform::io::setCrashPointHookForTests([point](std::string_view reached, const std::string& path) {
                if (reached == point && path.ends_with(".site"))
                    ::raise(SIGKILL);
            });
            sites->getAddButton()->click();
            ::_exit(3);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    // The data folder's file names that hold ".tmp-".
    std::set<std::string> temporaries() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dataFolder()))
            if (entry.path().filename().string().find(".tmp-") != std::string::npos)
                names.insert(entry.path().filename().string());
        return names;
    }
};

}  // namespace

TEST_F(NewSite, AKillBetweenItsStepsLeavesNoHalfSiteAndTheNextStartNoTemporary)
{
    const struct {
        const char* point;
        bool temporaryLeft;  // before the next start
        bool settingsLeft;   // 2.site, which the next New Site takes up
    } cases[] = {
        {"site row inserted", false, false},
        {"temporary written", true, false},
        {"site settings written", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point);
        ASSERT_TRUE(newSiteKilledAt(c.point));
        EXPECT_EQ(!temporaries().empty(), c.temporaryLeft);
        restart();
        EXPECT_EQ(scalar("SELECT group_concat(id || ':' || ifnull(locale, '')) FROM site"),
                  "1:" + cfg::firstSitePath());
        EXPECT_EQ(fs::exists(siteFilePath("2")), c.settingsLeft);
        EXPECT_TRUE(temporaries().empty());
    }

    // Site 1's settings change before the id comes round again: the file the kill left is
    // stale, and the next New Site makes it afresh.
    ASSERT_TRUE(fs::exists(siteFilePath("2")));
    cfg::siteStore()->setValue("maxRecentItems", "7");
    cfg::siteStore()->save();
    ASSERT_NE(settingsOf(siteFilePath("2")), settingsOf(cfg::firstSitePath(), true));

    // The next New Site is whole: the row with its path, the file as New Site makes it.
    openDialog("SitesPage");
    page<SitesPage>()->getAddButton()->click();
    EXPECT_EQ(scalar("SELECT locale FROM site WHERE id = 2"), siteFilePath("2"));
    EXPECT_EQ(settingsOf(siteFilePath("2")), settingsOf(cfg::firstSitePath(), true));
    EXPECT_EQ(page<SitesPage>()->getViewer()->getTable()->item(1, 2)->text().toStdString(), siteFilePath("2"));
}

TEST_F(NewSite, TheStartRemovesWhatAKillLeftOfTheDataFoldersOwnFilesOnly)
{
    const struct {
        const char* name;
        bool removed;
    } cases[] = {
        {"Global.config.tmp-a1B2c3", true},
        {"user.reg.tmp-000000", true},
        {"7.site.tmp-zZ9yX8", true},
        {"1.site.tmp-abcdef", true},
        {"notes.txt.tmp-abc123", false},     // not a file of the program's
        {"Global.config.tmp-abc12", false},  // not a temporary's name
        {"x.site.tmp-abc123", false},        // no site's settings
    };
    for (const auto& c : cases)
        tarnwick::test::writeFile(fs::path(dataFolder()) / c.name, "left over");
    fs::create_directory(fs::path(dataFolder()) / "2.site.tmp-folder");  // a folder is never a leftover file
    restart();
    for (const auto& c : cases)
        EXPECT_EQ(!fs::exists(fs::path(dataFolder()) / c.name), c.removed) << c.name;
    EXPECT_TRUE(fs::is_directory(fs::path(dataFolder()) / "2.site.tmp-folder"));
}
