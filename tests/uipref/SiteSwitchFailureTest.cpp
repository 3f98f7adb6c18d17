// A site switch is told on the Site Manager page once it has run: one that failed says so and
// why, never that it happened.
#include "PreferenceFixture.h"

#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/extends/sites/SitesCellModifier.h"
#include "tarnwick/preference/GeneralPage.h"
#include "tarnwick/preference/SitesPage.h"

#include <filesystem>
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
    fs::remove(cfg::firstSitePath());
    const std::string why = " failed: " + cfg::firstSitePath() + " (No such file or directory)";
    const std::string uploadStops = "; the running upload stops after the file it is sending";
    const struct {
        const char* to;
        const char* name;
        bool uploading;
    } failures[] = {
        {"2", "[default name]", false},
        {"1", "Default", true},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.to);
        std::optional<tarnwick::MainWindow::BusyOperation> upload;
        if (c.uploading)
            upload.emplace(window_.get(), [] {});
        sites.editElement(rowWithId(sites, c.to), mark);
        EXPECT_EQ(dialog_->getMessageText(),
                  std::string("site switch to ") + c.name + why + (c.uploading ? uploadStops : ""));
        EXPECT_EQ(cfg::siteStore()->fileName(), cfg::firstSitePath());  // still site 1's settings
    }
    EXPECT_EQ(cancels, 1);

    // With its settings back, a switch runs; a row an earlier version left without its
    // settings path gets it then.
    cfg::siteStore()->save();
    auto second = rowWithId(sites, "2").as<RowMap>();
    exec("UPDATE site SET locale = NULL WHERE id = 2");
    tarnwick::setField(*second, "locale", "");
    sites.editElement(rowWithId(sites, "2"), mark);
    EXPECT_EQ(dialog_->getMessageText(), "[default name] checked updated to: 1");
    EXPECT_EQ(cfg::siteStore()->fileName(), siteFilePath("2"));
    EXPECT_EQ(scalar("SELECT locale FROM site WHERE id = 2"), siteFilePath("2"));
    EXPECT_EQ(tarnwick::getField(*second, "locale"), siteFilePath("2"));
}

TEST_F(PreferenceTest, ASwitchWhoseOldSettingsCannotBeWrittenFailsAndKeepsTheirValues)
{
    openDialog("SitesPage");
    page<SitesPage>()->getAddButton()->click();  // site 2 with its own settings file
    auto& sites = *page<SitesPage>()->getViewer();
    ASSERT_TRUE(fs::exists(siteFilePath("2")));
    ASSERT_TRUE(dialog_->showPage(window_->preferenceManager->find("GeneralPage")));
    type(page<tarnwick::preference::GeneralPage>()->siteName->getTextControl(), "Typed Before The Switch");
    ASSERT_TRUE(dialog_->showPage(window_->preferenceManager->find("SitesPage")));

    // 1.site cannot be replaced: a folder stands in its place.
    const std::string first = cfg::siteStorePath();
    fs::remove(first);
    fs::create_directories(first + "/held");
    sites.editElement(rowWithId(sites, "2"), columnOf(sites, "checked"));
    EXPECT_EQ(dialog_->getMessageText().rfind("site switch to [default name] failed: ", 0), 0u)
        << dialog_->getMessageText();
    EXPECT_EQ(cfg::siteStore()->fileName(), first);  // still site 1, with what was typed
    EXPECT_EQ(cfg::siteStore()->getString("siteName"), "Typed Before The Switch");

    // Once the file can be written, the switch runs and site 1 keeps the typed name.
    fs::remove_all(first);
    sites.editElement(rowWithId(sites, "1"), columnOf(sites, "checked"));
    sites.editElement(rowWithId(sites, "2"), columnOf(sites, "checked"));
    EXPECT_EQ(cfg::siteStore()->fileName(), siteFilePath("2"));
    cfg::PreferenceStore reread(first);
    reread.load();
    EXPECT_EQ(reread.getString("siteName"), "Typed Before The Switch");
}
