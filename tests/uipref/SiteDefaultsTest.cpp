// What a site starts from and what the General page shows of it: a site switched to without a
// settings file gets 1.site's values without site 1's output folder and server, and the page
// shows the name, address and output folder the program will use, not empty fields.
#include "PreferenceFixture.h"

#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/preference/GeneralPage.h"
#include "tarnwick/preference/SitesPage.h"

#include <filesystem>

using namespace uipref_test;
using tarnwick::preference::GeneralPage;
using tarnwick::preference::SitesPage;
namespace cfg = tarnwick::config;

TEST_F(PreferenceTest, GeneralPageShowsTheValuesTheProgramUsesForEachSite)
{
    const cfg::Config& c = *cfg::config();
    auto one = cfg::siteStore();
    one->setValue("siteName", "");  // stored blank: the pages get the product's name
    one->setValue("siteLocale", "de-DE");
    one->setValue("ftpHost", "ftp.example.org");
    one->setValue("ftpUsername", "ann");
    one->setValue("ftpPassword", "secret");
    one->setValue("remotePath", "/www");
    one->setValue("outputDirectory", c.outputDirectory());
    one->save();

    openDialog("GeneralPage");
    auto shows = [&](const std::string& name, const std::string& folder) {
        GeneralPage* general = GeneralPage::current();
        ASSERT_NE(general, nullptr);
        EXPECT_EQ(general->siteName->getStringValue(), name);
        EXPECT_EQ(general->siteUrl->getStringValue(), c.homePageAddress());
        EXPECT_EQ(general->outputDirectory->getStringValue(), folder);
    };
    shows(c.productName(), dataFolder() + "html/");

    // A switch to a site whose settings file is missing makes it from 1.site.
    ASSERT_TRUE(dialog_->showPage(window_->preferenceManager->find("SitesPage")));
    page<SitesPage>()->getAddButton()->click();
    std::filesystem::remove(tarnwick::siteFilePath("2"));
    auto& sites = *page<SitesPage>()->getViewer();
    sites.editElement(rowWithId(sites, "2"), columnOf(sites, "checked"));
    ASSERT_EQ(cfg::getLastSiteId(), "2");
    cfg::PreferenceStore two(tarnwick::siteFilePath("2"));
    two.load();
    EXPECT_EQ(two.getString("siteLocale"), "de-DE");
    for (const auto& key : cfg::siteOwnKeys)
        EXPECT_FALSE(two.contains(key)) << key;
    EXPECT_EQ(c.outputDirectory(), dataFolder() + "html-2/");
    // Its name is its own, from the site manager.
    shows("[default name]", dataFolder() + "html-2/");
}
