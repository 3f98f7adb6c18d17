// A site switch is told on the Site Manager page once it has run: one that failed says so and
// why, never that it happened, and leaves the old site whole.
#include "PreferenceFixture.h"

#include "corvel/database/sqlite/Extra.h"
#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/authors/AuthorsGuiNode.h"
#include "tarnwick/db/sites/SitesGuiNode.h"
#include "tarnwick/extends/sites/SitesCellModifier.h"
#include "tarnwick/preference/GeneralPage.h"
#include "tarnwick/preference/SitesPage.h"
#include "support/TestEnv.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

using namespace uipref_test;
using tarnwick::RowMap;
using tarnwick::siteFilePath;
using tarnwick::preference::SitesPage;
namespace cfg = tarnwick::config;
namespace fs = std::filesystem;

TEST_F(PreferenceTest, ASiteSwitchThatFailsSaysWhyAndOneThatRanIsAnnouncedAfterwards)
{
    int cancels = 0;
    tarnwick::extends::sites::setBusyOperationCanceller([&] { ++cancels; });
    openDialog("SitesPage");
    page<SitesPage>()->getAddButton()->click();
    auto& sites = *page<SitesPage>()->getViewer();
    const int mark = columnOf(sites, "checked");
    // Neither site's settings can be had: site 2's are made from 1.site, which is gone too.
    fs::remove(siteFilePath("2"));
    const std::string first = tarnwick::test::readFile(cfg::firstSitePath());
    fs::remove(cfg::firstSitePath());
    const std::string failed = "site switch to [default name] failed: " + cfg::firstSitePath() +
                               " (No such file or directory); the switch did not happen: Default stays the active site";
    for (bool uploading : {false, true}) {
        SCOPED_TRACE(uploading);
        // An upload of the active site goes on: the site it sends stays the active one.
        std::optional<tarnwick::MainWindow::BusyOperation> upload;
        if (uploading)
            upload.emplace(window_.get(), [] {});
        sites.editElement(rowWithId(sites, "2"), mark);
        EXPECT_EQ(dialog_->getMessageText(), failed);
        EXPECT_EQ(cfg::siteStore()->fileName(), cfg::firstSitePath());  // still site 1's settings
        EXPECT_EQ(cfg::getLastSiteId(), "1");
    }
    EXPECT_EQ(cancels, 0);

    // With its settings back, a switch runs; a row an earlier version left without its
    // settings path gets it then.
    tarnwick::test::writeFile(cfg::firstSitePath(), first);
    auto second = rowWithId(sites, "2").as<RowMap>();
    exec("UPDATE site SET locale = NULL WHERE id = 2");
    tarnwick::setField(*second, "locale", "");
    sites.editElement(rowWithId(sites, "2"), mark);
    EXPECT_EQ(dialog_->getMessageText(), "[default name] checked updated to: 1");
    EXPECT_EQ(cfg::siteStore()->fileName(), siteFilePath("2"));
    EXPECT_EQ(scalar("SELECT locale FROM site WHERE id = 2"), siteFilePath("2"));
    EXPECT_EQ(tarnwick::getField(*second, "locale"), siteFilePath("2"));
}

// Whichever step fails, the program stays on the old site as a whole: the active id in memory
// and in Global.config, the site table's mark in the database and on the page, the settings
// store with what was typed, the template and author lists and the tree from the old site's
// tables; no table of the new site is left half made.
TEST_F(PreferenceTest, ASwitchThatFailsAtAnyStepKeepsEveryPartOfTheOldSite)
{
    openDialog("SitesPage");
    page<SitesPage>()->getAddButton()->click();  // site 2 with its own settings file
    auto& sites = *page<SitesPage>()->getViewer();
    ASSERT_TRUE(fs::exists(siteFilePath("2")));
    exec("INSERT INTO author_1 (nickname) VALUES ('only in site one')");
    auto* authors = tarnwick::db::authors::authorsGuiNode();
    authors->reload();
    const auto oldChildren = root_->getChildren();
    ASSERT_FALSE(oldChildren.empty());
    ASSERT_TRUE(dialog_->showPage(window_->preferenceManager->find("GeneralPage")));
    type(page<tarnwick::preference::GeneralPage>()->siteName->getTextControl(), "Typed Before The Switch");
    ASSERT_TRUE(dialog_->showPage(window_->preferenceManager->find("SitesPage")));

    const std::string first = cfg::firstSitePath();
    const std::string firstContent = tarnwick::test::readFile(first);
    const std::string global = cfg::globalConfigPath();
    // A folder in a file's place: it cannot be replaced.
    const auto blockFile = [](const std::string& file) {
        fs::remove(file);
        fs::create_directories(file + "/held");
    };
    const struct {
        const char* step;
        std::function<void()> damage;
        std::function<void()> repair;
    } failures[] = {
        {"old settings not written", [&] { blockFile(first); },
         [&] {
             fs::remove_all(first);
             tarnwick::test::writeFile(first, firstContent);
         }},
        {"new settings not loaded (none to make them from)",
         [&] {
             fs::remove(siteFilePath("2"));
             fs::rename(first, first + ".aside");
         },
         [&] { fs::rename(first + ".aside", first); }},
        {"its tables not made", [&] { exec("CREATE VIEW template_2 AS SELECT 1 AS id"); },
         [&] { exec("DROP VIEW template_2"); }},
        {"global settings not written",
         [&] {
             tarnwick::test::writeFile(global + ".kept", tarnwick::test::readFile(global));
             blockFile(global);
         },
         [&] {
             fs::remove_all(global);
             fs::rename(global + ".kept", global);
         }},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.step);
        c.damage();
        sites.editElement(rowWithId(sites, "2"), columnOf(sites, "checked"));
        c.repair();
        const std::string message = dialog_->getMessageText();
        EXPECT_EQ(message.rfind("site switch to [default name] failed: ", 0), 0u) << message;
        EXPECT_TRUE(message.ends_with("; the switch did not happen: Default stays the active site")) << message;
        EXPECT_EQ(cfg::getLastSiteId(), "1");
        EXPECT_EQ(tarnwick::test::readFile(global).find("lastSiteId=2"), std::string::npos);
        EXPECT_EQ(scalar("SELECT group_concat(id || ':' || checked) FROM site"), "1:1,2:0");
        EXPECT_EQ(tarnwick::db::sites::sitesGuiNode()->checkedId(), "1");
        EXPECT_EQ(tarnwick::getField(*rowWithId(sites, "2").as<RowMap>(), "checked"), "0");
        EXPECT_EQ(cfg::siteStore()->fileName(), first);
        EXPECT_EQ(cfg::siteStore()->getString("siteName"), "Typed Before The Switch");
        EXPECT_EQ(dialog_->getPreferenceStore(), cfg::siteStore());
        EXPECT_TRUE(authors->hasRow("nickname", "only in site one"));
        EXPECT_EQ(root_->children, oldChildren);
        for (const char* table : {"entry_2", "author_2", "template_2"})
            EXPECT_FALSE(corvel::database::sqlite::tableExists(tarnwick::db::connection(), table)) << table;
    }

    // Once nothing stands in the way, the switch runs and site 1 keeps the typed name.
    sites.editElement(rowWithId(sites, "2"), columnOf(sites, "checked"));
    EXPECT_EQ(cfg::siteStore()->fileName(), siteFilePath("2"));
    EXPECT_EQ(cfg::getLastSiteId(), "2");
    EXPECT_EQ(scalar("SELECT group_concat(id || ':' || checked) FROM site"), "1:0,2:1");
    cfg::PreferenceStore reread(first);
    reread.load();
    EXPECT_EQ(reread.getString("siteName"), "Typed Before The Switch");
}
