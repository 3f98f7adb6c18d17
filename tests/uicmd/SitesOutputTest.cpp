// Two sites in one data folder, driven as the user drives them: New Site and the switch in the
// site manager, then Compile and Upload. Each site writes only its own output folder, a new
// site inherits no server target and none of site 1's node ids and is ready at once, output
// folders and server folders set by hand to meet are refused, and the style sheets in the
// output folder are whole. A switch that fails leaves every part of the old site in use.
#include "CommandTest.h"

#include "support/FtpServer.h"
#include "support/TestEnv.h"
#include "tarnwick/Actions.h"
#include "tarnwick/Utils.h"
#include "tarnwick/commands/CompileCommand.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/db/sites/SiteFolders.h"
#include "tarnwick/db/sites/SitesGuiNode.h"
#include "tarnwick/preference/GeneralPage.h"
#include "tarnwick/preference/MainDialog.h"
#include "tarnwick/preference/SitesPage.h"

#include <QLineEdit>
#include <QTest>

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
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

    void TearDown() override
    {
        dialog_.reset();
        CommandTest::TearDown();
    }

    // The preference dialog on the active site's store, open at the page.
    void openDialog(const std::string& pageId)
    {
        dialog_.reset();
        dialog_ = std::make_unique<preference::MainDialog>(nullptr, *window->preferenceManager);
        dialog_->setPreferenceStore(config::siteStore());
        dialog_->setSelectedNode(pageId);
        dialog_->create();
        dialog_->getShell()->show();
    }
    // The open dialog's page of that type, shown first when it has this id; null when it is not
    // the current page.
    template <typename Page>
    Page* page(const char* pageId = nullptr)
    {
        if (pageId) {
            EXPECT_TRUE(dialog_->showPage(window->preferenceManager->find(pageId))) << pageId;
        }
        return dynamic_cast<Page*>(dialog_->getCurrentPage());
    }
    platform::toolkit::TableViewer& sites() { return *page<preference::SitesPage>("SitesPage")->getViewer(); }
    int column(const std::string& key)
    {
        const auto& keys = sites().getColumnProperties();
        return static_cast<int>(std::find(keys.begin(), keys.end(), key) - keys.begin());
    }
    // "New Site" in the Site Manager; the new row's id.
    std::string addSite()
    {
        page<preference::SitesPage>("SitesPage")->getAddButton()->click();
        return getField(*sites().getElements().back().as<RowMap>(), "id");
    }
    platform::toolkit::Element siteRow(const std::string& id)
    {
        for (const platform::toolkit::Element& element : sites().getElements())
            if (getField(*element.as<RowMap>(), "id") == id)
                return element;
        ADD_FAILURE() << "no site row " << id;
        return sites().getElements().front();
    }
    // A click on the site's mark: the program switches to it.
    void markSite(const std::string& id)
    {
        sites().editElement(siteRow(id), column("checked"));
        EXPECT_EQ(config::getLastSiteId(), id);
    }

    // New Site in the site manager, then a click on its mark: the program works on it. The
    // dialog is closed with OK. Answers the new site's id.
    std::string newSiteAndSwitch()
    {
        openDialog("SitesPage");
        std::string id = addSite();
        markSite(id);
        dialog_->buttonPressed(preference::MainDialog::OK_ID);
        return id;
    }

    std::string siteOneIndex() const { return test::readFile(config::dataFolder() + "html/index.html"); }
    std::string error() const { return window->getStatusLineManager()->getErrorMessage(); }

    std::string siteOne_;
    test::TempDir dir_{"sites-output"};
    std::unique_ptr<preference::MainDialog> dialog_;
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
        {"html", "is the same folder as"},  // inside the data folder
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

namespace {

std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

void type(QLineEdit* field, const std::string& text)
{
    field->selectAll();
    QTest::keyClicks(field, QString::fromStdString(text));
}

}  // namespace

TEST_F(SitesOutput, ANewSiteHasItsOwnNameNoneOfSiteOnesNodesAndIsReadyAtOnce)
{
    // Site 1 shows its default entry (id 2) as its about page and as a sticky post.
    auto one = config::siteStore();
    one->setValue("aboutId", "2");
    one->setValue("stickyId", "2");
    compileSiteOne();
    ASSERT_NE(siteOne_.find("Sticky"), std::string::npos);
    const std::string styles = test::readFile(config::defaultTemplateFolder() + "css/styles.css");
    const std::string image = test::readFile(config::defaultTemplateFolder() + "css/tarnwick-120.jpg");
    ASSERT_FALSE(styles.empty());

    // The General page is made before the switches and reloaded by each.
    openDialog("GeneralPage");
    struct Way {
        const char* how;
        const char* renamedTo;  // null: the row keeps the name New Site gave it
    };
    const Way ways[] = {{"New Site, then its mark", nullptr},
                        {"a site row renamed, its settings file missing, then its mark", "Blog Three"}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.how);
        std::string id = addSite();
        std::string name = "[default name]";
        if (way.renamedTo) {
            sites().editElement(siteRow(id), column("name"));
            QLineEdit* editor = sites().getActiveTextEditor();
            ASSERT_NE(editor, nullptr);
            editor->setText(way.renamedTo);
            QTest::keyClick(editor, Qt::Key_Return);
            fs::remove(siteFilePath(id));
            name = way.renamedTo;
        }
        markSite(id);

        config::PreferenceStore file(siteFilePath(id));
        file.load();
        EXPECT_EQ(file.getString("siteName"), name);
        for (const auto& key : config::siteContentKeys)
            EXPECT_FALSE(file.contains(key)) << key;
        const std::string output = config::dataFolder() + "html-" + id + "/";
        EXPECT_EQ(test::readFile(output + "css/1/styles.css"), styles);
        EXPECT_EQ(test::readFile(output + "css/1/tarnwick-120.jpg"), image);

        // Its General page holds valid values at once: OK is not grey.
        auto* general = page<preference::GeneralPage>("GeneralPage");
        ASSERT_NE(general, nullptr);
        EXPECT_EQ(general->siteName->getStringValue(), name);
        EXPECT_EQ(general->outputDirectory->getStringValue(), output);
        EXPECT_NE(general->aboutId->getStringValue(), "2");
        EXPECT_NE(general->stickyId->getStringValue(), "2");
        EXPECT_TRUE(general->isValid());
        EXPECT_TRUE(dialog_->getButton(preference::MainDialog::OK_ID)->isEnabled());
    }

    type(page<preference::GeneralPage>("GeneralPage")->siteName->getTextControl(), "My Third Blog");
    dialog_->buttonPressed(preference::MainDialog::OK_ID);
    EXPECT_EQ(preference::MainDialog::shared(), nullptr);
    config::PreferenceStore three(siteFilePath("3"));
    three.load();
    EXPECT_EQ(three.getString("siteName"), "My Third Blog");

    // Its home page names no post as sticky; site 1's pages are untouched.
    pointAtFreeSpace();
    compileHtmlAction().run();
    EXPECT_EQ(error(), "");
    std::string home = test::readFile(config::dataFolder() + "html-3/index.html");
    EXPECT_NE(home.find("My Third Blog"), std::string::npos);
    EXPECT_EQ(home.find("Sticky"), std::string::npos);
    EXPECT_EQ(siteOneIndex(), siteOne_);
}

// A switch that fails leaves the program on the old site as a whole: the compile that follows
// writes the old site's pages into the old site's folder, and nothing into the new site's.
TEST_F(SitesOutput, ACompileAfterAFailedSwitchWritesTheOldSiteIntoItsOwnFolderOnly)
{
    compileSiteOne();
    // Site 2 has its own tables, settings and pages; then the user goes back to site 1.
    ASSERT_EQ(newSiteAndSwitch(), "2");
    config::siteStore()->setValue("siteName", "Site Two");
    pointAtFreeSpace();
    compileHtmlAction().run();
    ASSERT_EQ(error(), "");
    const fs::path two = config::dataFolder() + "html-2";
    const auto filesOf = [](const fs::path& folder) {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                files[fs::relative(entry.path(), folder).string()] = test::readFile(entry.path());
        return files;
    };
    const auto siteTwoPages = filesOf(two);
    ASSERT_NE(siteTwoPages.at("index.html").find("Site Two"), std::string::npos);
    openDialog("SitesPage");
    markSite("1");
    dialog_->buttonPressed(preference::MainDialog::OK_ID);

    const std::string first = config::firstSitePath();
    const std::string firstContent = test::readFile(first);
    const struct {
        const char* step;
        std::function<void()> damage;
        std::function<void()> repair;
    } failures[] = {
        {"site 1's settings cannot be written",
         [&] {
             fs::remove(first);
             fs::create_directories(first + "/held");
         },
         [&] {
             fs::remove_all(first);
             test::writeFile(first, firstContent);
         }},
        {"site 2's settings cannot be loaded (nor made again)",
         [&] {
             fs::remove(siteFilePath("2"));
             fs::rename(first, first + ".aside");
         },
         [&] { fs::rename(first + ".aside", first); }},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.step);
        openDialog("SitesPage");
        c.damage();
        sites().editElement(siteRow("2"), column("checked"));
        c.repair();
        EXPECT_TRUE(dialog_->getMessageText().ends_with("; the switch did not happen: Default stays the active site"))
            << dialog_->getMessageText();
        dialog_->buttonPressed(preference::MainDialog::OK_ID);
        EXPECT_EQ(config::getLastSiteId(), "1");
        EXPECT_EQ(db::sites::sitesGuiNode()->checkedId(), "1");
        EXPECT_EQ(config::siteStore()->fileName(), first);

        fs::remove(config::dataFolder() + "html/index.html");
        pointAtFreeSpace();
        compileHtmlAction().run();
        EXPECT_EQ(error(), "");
        EXPECT_EQ(siteOneIndex(), siteOne_);
        EXPECT_EQ(filesOf(two), siteTwoPages);
    }
}

TEST_F(SitesOutput, SiteOneKeepsItsDefaultFolderWhileAnOldSiteTwoStillNamesIt)
{
    // A data folder of an earlier version: both settings files hold the shared html/.
    const std::string data = config::dataFolder();
    config::siteStore()->setValue("outputDirectory", data + "html/");
    openDialog("SitesPage");
    const std::string two = addSite();
    config::PreferenceStore file(siteFilePath(two));
    file.load();
    file.setValue("outputDirectory", data + "html/");
    file.save();
    dialog_->buttonPressed(preference::MainDialog::OK_ID);

    // Site 1 compiles; its upload goes on to ask for its server.
    compileSiteOne();
    EXPECT_EQ(error(), "");
    EXPECT_EQ(dialogPageOf([] { uploadAction().run(); }), "FtpPage");

    // Site 2 is refused with the name of the site whose folder it names, and writes nothing.
    openDialog("SitesPage");
    markSite(two);
    dialog_->buttonPressed(preference::MainDialog::OK_ID);
    EXPECT_FALSE(fs::exists(data + "html-2"));
    const std::string why = fmt::format("the output folder {0}html/ is the same folder as {0}html/, the output folder "
                                        "of site \"Default\" (id 1); give each site its own HTML Directory",
                                        data);
    pointAtFreeSpace();
    compileHtmlAction().run();
    EXPECT_EQ(error(), "compile HTML refused: " + why);
    EXPECT_EQ(dialogPageOf([] { uploadAction().run(); }), "");
    EXPECT_EQ(error(), "upload HTML refused: " + why);
    EXPECT_EQ(siteOneIndex(), siteOne_);

    // A relative folder lies in the data folder; one whose links cannot be followed is refused
    // for that, not taken for a folder that holds every other.
    fs::create_directory_symlink(data + "loop", data + "loop");
    config::siteStore()->setValue("outputDirectory", "html-x");
    window->getStatusLineManager()->setErrorMessage({}, {});
    compileHtmlAction().run();
    EXPECT_EQ(error(), "");
    EXPECT_TRUE(fs::exists(data + "html-x/index.html"));
    config::siteStore()->setValue("outputDirectory", data + "loop/site/");
    compileHtmlAction().run();
    EXPECT_TRUE(error().starts_with("compile HTML refused: the output folder " + data +
                                    "loop/site/ cannot be resolved ("))
        << error();
    EXPECT_EQ(siteOneIndex(), siteOne_);
}

TEST_F(SitesOutput, TwoSitesNeverUploadToOneServerFolder)
{
    fs::create_directories(dir_.path() / "server" / "www");
    test::FtpServer server(dir_.path() / "server");
    const int port = server.port();
    auto setServer = [](config::PreferenceStore& settings, const std::string& host, int serverPort,
                        const std::string& path, const std::string& user = "tw") {
        settings.setValue("ftpHost", host);
        settings.setValue("ftpPort", std::to_string(serverPort));
        settings.setValue("ftpUsername", user);
        settings.setValue("ftpPassword", "secret");
        settings.setValue("remotePath", path);
    };
    setServer(*config::siteStore(), "127.0.0.1", port, "/www");
    compileSiteOne();
    ASSERT_EQ(newSiteAndSwitch(), "2");
    setServer(*config::siteStore(), "127.0.0.1", port, "/www/");
    pointAtFreeSpace();
    compileHtmlAction().run();
    ASSERT_EQ(error(), "");

    // Refused before connecting: the server saw nothing.
    EXPECT_EQ(dialogPageOf([] { uploadAction().run(); }), "");
    EXPECT_EQ(error(), fmt::format("upload HTML refused: the server folder tw@127.0.0.1:{0}/www/ is the same folder "
                                   "as tw@127.0.0.1:{0}/www/, the server folder of site \"Default\" (id 1); give "
                                   "each site its own Remote Path",
                                   port));
    EXPECT_TRUE(server.events().empty());

    // Host without case, port, user as typed (blanks trimmed), path with one trailing "/"; site
    // 2 uploads to ftp.example.org:21/www/ as "tw" (or as no user yet) against these settings
    // of site 1. Two accounts of one server each have their own home as "/".
    struct Case {
        const char* host;
        int port;
        const char* user;
        const char* path;
        const char* relation;  // null: the folders do not meet
        const char* mine;      // site 2's user, when not "tw"
    };
    const Case cases[] = {
        {"ftp.example.org", 0, "tw", "/www", "is the same folder as", nullptr},  // port 0 is 21
        {"FTP.EXAMPLE.ORG", 21, " tw ", "/www//", "is the same folder as", nullptr},
        {"ftp.example.org", 21, "tw", "/www/blog", "holds", nullptr},
        {"ftp.example.org", 21, "tw", "/", "lies inside", nullptr},
        {"ftp.example.org", 21, "tw", "/www2", nullptr, nullptr},
        {"ftp.example.org", 2121, "tw", "/www", nullptr, nullptr},
        {"ftp.example.net", 21, "tw", "/www", nullptr, nullptr},
        {"", 21, "tw", "/www", nullptr, nullptr},  // site 1 uploads nowhere
        {"ftp.example.org", 21, "other", "/www", nullptr, nullptr},
        {"ftp.example.org", 21, "other", "/", nullptr, nullptr},
        {"ftp.example.org", 21, "TW", "/www", nullptr, nullptr},  // another account: names as typed
        {"ftp.example.org", 21, "", "/www", "is the same folder as", nullptr},  // site 1 names no user yet
        {"ftp.example.org", 21, "", "/", "lies inside", nullptr},
        {"ftp.example.org", 21, "other", "/", "lies inside", ""},  // site 2 names no user yet
        {"ftp.example.org", 21, "other", "/www/blog", "holds", "  "},
    };
    for (const Case& c : cases) {
        std::string mine = c.mine ? c.mine : "tw";
        SCOPED_TRACE(fmt::format("'{}'@{}:{}{} against '{}'", c.user, c.host, c.port, c.path, mine));
        setServer(*config::siteStore(), "Ftp.Example.ORG", 21, "/www/", mine);
        config::PreferenceStore first(config::firstSitePath());
        first.load();
        setServer(first, c.host, c.port, c.path, c.user);
        first.save();
        std::string conflict = db::sites::serverTargetConflict();
        if (!c.relation) {
            EXPECT_EQ(conflict, "");
            continue;
        }
        std::string path = c.path;
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        auto account = [](std::string user) {
            user.erase(0, user.find_first_not_of(' '));
            user.erase(user.find_last_not_of(' ') + 1);
            return user.empty() ? user : user + "@";
        };
        EXPECT_EQ(conflict, fmt::format("the server folder {}ftp.example.org:21/www/ {} {}ftp.example.org:21{}, the "
                                        "server folder of site \"Default\" (id 1); give each site its own Remote Path",
                                        account(mine), c.relation, account(c.user), path == "/" ? "/" : path + "/"));
    }
}

TEST_F(SitesOutput, AStyleSheetCopyCutShortIsCompletedByTheNextCompile)
{
    const fs::path css = fs::path(config::config()->outputDirectory()) / "css";
    const std::string styles = test::readFile(config::defaultTemplateFolder() + "css/styles.css");
    const std::string image = test::readFile(config::defaultTemplateFolder() + "css/tarnwick-120.jpg");
    const std::set<std::string> copied = {"styles.css", "tarnwick-120.jpg"};
    // Deployed when the program started.
    ASSERT_EQ(test::readFile(css / "1" / "styles.css"), styles);

    // What a kill left: an empty style sheet, no image, a temporary copy beside the folder.
    test::writeFile(css / "1" / "styles.css", "");
    fs::remove(css / "1" / "tarnwick-120.jpg");
    test::writeFile(css / "1.tmp-Ab12Cd" / "styles.css", "half");
    pointAtFreeSpace();
    compileHtmlAction().run();
    EXPECT_EQ(error(), "");
    EXPECT_EQ(test::readFile(css / "1" / "styles.css"), styles);
    EXPECT_EQ(test::readFile(css / "1" / "tarnwick-120.jpg"), image);
    EXPECT_EQ(namesIn(css), std::set<std::string>{"1"});
    EXPECT_EQ(namesIn(css / "1"), copied);

    // A whole copy stays as the user made it.
    test::writeFile(css / "1" / "styles.css", "body { color: red; }");
    compileHtmlAction().run();
    EXPECT_EQ(test::readFile(css / "1" / "styles.css"), "body { color: red; }");

    // A new copy leaves no temporary folder behind.
    fs::remove_all(css);
    compileHtmlAction().run();
    EXPECT_EQ(namesIn(css), std::set<std::string>{"1"});
    EXPECT_EQ(namesIn(css / "1"), copied);
    EXPECT_EQ(test::readFile(css / "1" / "styles.css"), styles);
}
