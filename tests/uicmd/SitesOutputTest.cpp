// Two sites in one data folder, driven as the user drives them: New Site and the switch in the
// site manager, then Compile and Upload. Each site writes only its own output folder, a new
// site inherits no server target, and output folders set by hand to meet are refused.
#include "CommandTest.h"

#include "support/FtpServer.h"
#include "support/TestEnv.h"
#include "tarnwick/Actions.h"
#include "tarnwick/Utils.h"
#include "tarnwick/commands/CompileCommand.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/db/sites/SitesGuiNode.h"
#include "tarnwick/preference/MainDialog.h"
#include "tarnwick/preference/SitesPage.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace uicmd_test;
using namespace tarnwick;

namespace {

class SitesOutput : public CommandTest {
protected:
    // Site 1, named "Site One", compiled as a whole into its folder; its settings saved.
    void compileSiteOne()
    {
        config::siteStore()->setValue("siteName", "Site One");
        pointAtFreeSpace();
        compileHtmlAction().run();
        siteOne_ = test::readFile(config::dataFolder() + "html/index.html");
        ASSERT_NE(siteOne_.find("Site One"), std::string::npos);
        config::siteStore()->save();
    }

    // New Site in the site manager, then a click on its mark: the program works on it. The
    // dialog is closed with OK. Answers the new site's id.
    std::string newSiteAndSwitch()
    {
        preference::MainDialog dialog(nullptr, *window->preferenceManager);
        dialog.setPreferenceStore(config::siteStore());
        dialog.setSelectedNode("SitesPage");
        dialog.create();
        dialog.getShell()->show();
        auto* page = dynamic_cast<preference::SitesPage*>(dialog.getCurrentPage());
        EXPECT_NE(page, nullptr);
        if (!page)
            return {};
        page->getAddButton()->click();
        platform::toolkit::Element added = page->getViewer()->getElements().back();
        std::string id = getField(*added.as<RowMap>(), "id");
        const auto& keys = page->getViewer()->getColumnProperties();
        int mark = static_cast<int>(std::find(keys.begin(), keys.end(), "checked") - keys.begin());
        page->getViewer()->editElement(added, mark);
        dialog.buttonPressed(preference::MainDialog::OK_ID);
        EXPECT_EQ(config::getLastSiteId(), id);
        return id;
    }

    std::string siteOneIndex() const { return test::readFile(config::dataFolder() + "html/index.html"); }
    std::string error() const { return window->getStatusLineManager()->getErrorMessage(); }

    std::string siteOne_;
    test::TempDir dir_{"sites-output"};
};

}  // namespace

TEST_F(SitesOutput, EachSiteCompilesIntoItsOwnFolderAndANewSiteHasNoServer)
{
    fs::create_directories(dir_.path() / "server" / "www");
    test::FtpServer server(dir_.path() / "server");
    auto one = config::siteStore();
    one->setValue("ftpHost", "127.0.0.1");
    one->setValue("ftpPort", std::to_string(server.port()));
    one->setValue("ftpUsername", "tw");
    one->setValue("ftpPassword", "secret");
    one->setValue("remotePath", "/www");
    compileSiteOne();

    ASSERT_EQ(newSiteAndSwitch(), "2");
    // The new site's settings hold site 1's texts, none of its output folder or server, and
    // its own name.
    config::PreferenceStore two(siteFilePath("2"));
    two.load();
    EXPECT_EQ(two.getString("siteName"), "[default name]");
    EXPECT_EQ(two.getString("siteLocale"), "de-DE");
    // Its output folder is its own default, stored back when its style sheets were deployed.
    EXPECT_EQ(two.getString("outputDirectory"), config::dataFolder() + "html-2/");
    for (const auto& key : config::siteOwnKeys)
        EXPECT_TRUE(key == "outputDirectory" || !two.contains(key)) << key;

    config::siteStore()->setValue("siteName", "Site Two");
    pointAtFreeSpace();
    compileHtmlAction().run();
    EXPECT_EQ(error(), "");
    EXPECT_NE(test::readFile(config::dataFolder() + "html-2/index.html").find("Site Two"), std::string::npos);
    EXPECT_EQ(siteOneIndex(), siteOne_);

    // Its first upload asks for its server and sends nothing anywhere.
    EXPECT_EQ(dialogPageOf([] { uploadAction().run(); }), "FtpPage");
    EXPECT_TRUE(server.events().empty());
}

TEST_F(SitesOutput, OutputFoldersThatMeetAnotherSitesAreRefused)
{
    compileSiteOne();
    ASSERT_EQ(newSiteAndSwitch(), "2");
    const std::string data = config::dataFolder();
    fs::create_directory_symlink(data + "html", dir_.path() / "link");
    struct Case {
        std::string folder;
        const char* relation;  // null: the folder is the site's own
    };
    const Case cases[] = {
        {data + "html/", "is the same folder as"},
        {data + "html", "is the same folder as"},
        {data + "html-2/../html/./", "is the same folder as"},
        {(dir_.path() / "link").string() + "/", "is the same folder as"},
        {data + "html/blog/", "lies inside"},
        {data, "holds"},
        {data + "html-x/", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        config::siteStore()->setValue("outputDirectory", c.folder);
        window->getStatusLineManager()->setErrorMessage({}, {});
        pointAtFreeSpace();
        compileHtmlAction().run();
        if (!c.relation) {
            EXPECT_EQ(error(), "");
            EXPECT_TRUE(fs::exists(data + "html-x/index.html"));
            continue;
        }
        const std::string why = fmt::format("the output folder {} {} {}html/, the output folder of site \"Default\" "
                                            "(id 1); give each site its own HTML Directory",
                                            config::config()->outputDirectory(), c.relation, data);
        EXPECT_EQ(error(), "compile HTML refused: " + why);
        EXPECT_EQ(siteOneIndex(), siteOne_);
        // Upload is refused before it asks for a server.
        EXPECT_EQ(dialogPageOf([] { uploadAction().run(); }), "");
        EXPECT_EQ(error(), "upload HTML refused: " + why);
    }
}
