#include "PreferenceFixture.h"

#include "corvel/database/sqlite/Extra.h"
#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/authors/AuthorsGuiNode.h"
#include "tarnwick/db/sites/SitesGuiNode.h"
#include "tarnwick/db/templates/TemplatesGuiNode.h"
#include "tarnwick/extends/sites/SitesCellModifier.h"
#include "tarnwick/preference/GeneralPage.h"
#include "tarnwick/preference/SitesPage.h"
#include "support/TestEnv.h"

#include <filesystem>

using namespace uipref_test;
using tarnwick::RowMap;
using tarnwick::preference::GeneralPage;
using tarnwick::preference::SitesPage;
namespace cfg = tarnwick::config;
namespace db = tarnwick::db;
namespace fs = std::filesystem;

namespace {

bool tableExists(const std::string& name) { return corvel::database::sqlite::tableExists(db::connection(), name); }

}  // namespace

TEST_F(PreferenceTest, MarkingAnotherSiteSwitchesStoresTablesListsAndTree)
{
    int treeRefreshes = 0;
    tarnwick::extends::sites::setTreeRefresher([&] { ++treeRefreshes; });
    cfg::siteStore()->setValue("siteName", "One");
    cfg::siteStore()->save();
    const auto firstSite = settingsOf(cfg::firstSitePath(), true);
    auto oldChildren = root_->getChildren();
    ASSERT_FALSE(oldChildren.empty());
    auto* authors = db::authors::authorsGuiNode();
    auto* templates = db::templates::templatesGuiNode();

    // The General page holds a change not applied yet when the site is switched.
    openDialog("GeneralPage");
    type(page<GeneralPage>()->siteName->getTextControl(), "One Changed");
    ASSERT_TRUE(dialog_->showPage(window_->preferenceManager->find("SitesPage")));
    auto& sites = *page<SitesPage>()->getViewer();
    page<SitesPage>()->getAddButton()->click();
    fs::remove(tarnwick::siteFilePath("2"));  // made again from 1.site by the switch
    exec("INSERT INTO author_1 (nickname) VALUES ('only in site one')");
    authors->reload();
    ASSERT_EQ(authors->size(), 2u);
    const auto* oldStore = cfg::siteStore().get();

    const int mark = columnOf(sites, "checked");
    sites.editElement(rowWithId(sites, "2"), mark);

    // The marks, the active site and its settings file.
    EXPECT_EQ(scalar("SELECT group_concat(id || ':' || checked) FROM site"), "1:0,2:1");
    EXPECT_EQ(db::sites::sitesGuiNode()->checkedId(), "2");
    EXPECT_EQ(dialog_->getMessageText(), "[default name] checked updated to: 1");
    EXPECT_EQ(cfg::getLastSiteId(), "2");
    EXPECT_EQ(settingsOf(tarnwick::siteFilePath("2")), firstSite);
    // Both stores were written first: the old site with the General page's change.
    cfg::PreferenceStore oldSite(cfg::firstSitePath());
    oldSite.load();
    EXPECT_EQ(oldSite.getString("siteName"), "One Changed");
    EXPECT_NE(tarnwick::test::readFile(cfg::globalConfigPath()).find("lastSiteId=2"), std::string::npos);

    // The new store is the program's and the dialog's; the open General page shows it.
    ASSERT_NE(cfg::siteStore().get(), oldStore);
    EXPECT_EQ(cfg::siteStore()->fileName(), tarnwick::siteFilePath("2"));
    EXPECT_EQ(dialog_->getPreferenceStore(), cfg::siteStore());
    EXPECT_EQ(cfg::config()->siteName(), "[default name]");
    EXPECT_EQ(GeneralPage::current()->siteName->getStringValue(), "[default name]");
    EXPECT_EQ(dialog_->getShell()->windowTitle().toStdString(), " [default name]");

    // The new site's tables, its lists in the same models, the root's children anew.
    for (const char* table : {"entry_2", "author_2", "template_2"})
        EXPECT_TRUE(tableExists(table)) << table;
    EXPECT_EQ(db::authors::authorsGuiNode(), authors);
    EXPECT_EQ(db::templates::templatesGuiNode(), templates);
    EXPECT_EQ(authors->size(), 1u);
    EXPECT_EQ(templates->checkedName(), "Default");
    EXPECT_EQ(db::tree::rootNode(), root_);
    ASSERT_FALSE(root_->children.empty());
    EXPECT_NE(root_->children.front(), oldChildren.front());
    EXPECT_EQ(treeRefreshes, 1);

    // The General page checks against the new site's entries too, and stores nothing refused.
    type(GeneralPage::current()->aboutId->getTextControl(), "999");
    GeneralPage::current()->performApply();
    EXPECT_EQ(cfg::siteStore()->getString("aboutId"), "");
    EXPECT_EQ(GeneralPage::current()->getErrorMessage(), tarnwick::tr("error incorrect about page id") + " 999");

    // A later change of the General page lands in the new site's store (once the refused id
    // is no longer in its field: OK stores nothing while it is).
    type(GeneralPage::current()->aboutId->getTextControl(), "0");
    type(GeneralPage::current()->siteName->getTextControl(), "Two");
    dialog_->buttonPressed(tarnwick::preference::MainDialog::OK_ID);
    cfg::PreferenceStore newSite(tarnwick::siteFilePath("2"));
    newSite.load();
    EXPECT_EQ(newSite.getString("siteName"), "Two");
    oldSite.load();
    EXPECT_EQ(oldSite.getString("siteName"), "One Changed");

    // Unmarking the active site moves the mark to the site with id 1 and switches back.
    openDialog("SitesPage");
    auto& again = *page<SitesPage>()->getViewer();
    again.editElement(rowWithId(again, "2"), mark);
    EXPECT_EQ(scalar("SELECT group_concat(id || ':' || checked) FROM site"), "1:1,2:0");
    EXPECT_EQ(cfg::getLastSiteId(), "1");
    EXPECT_EQ(cfg::siteStore()->fileName(), cfg::firstSitePath());
    EXPECT_EQ(authors->size(), 2u);
    EXPECT_EQ(treeRefreshes, 2);
}

TEST_F(PreferenceTest, ASiteSwitchWhileAnUploadWaitsStopsTheUploadAndSaysSo)
{
    int cancels = 0;
    tarnwick::extends::sites::setBusyOperationCanceller([&] { ++cancels; });
    openDialog("SitesPage");
    page<SitesPage>()->getAddButton()->click();
    auto& sites = *page<SitesPage>()->getViewer();
    {
        tarnwick::MainWindow::BusyOperation upload(window_.get(), [] {});
        sites.editElement(rowWithId(sites, "2"), columnOf(sites, "checked"));
        EXPECT_EQ(cancels, 1);
        EXPECT_EQ(dialog_->getMessageText(),
                  "site switched to [default name]; the running upload stops after the file it is sending");
    }
    EXPECT_EQ(scalar("SELECT group_concat(id || ':' || checked) FROM site"), "1:0,2:1");
    EXPECT_EQ(cfg::getLastSiteId(), "2");
    // Without an upload nothing is stopped and the page says what changed.
    sites.editElement(rowWithId(sites, "1"), columnOf(sites, "checked"));
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(cfg::getLastSiteId(), "1");
}
