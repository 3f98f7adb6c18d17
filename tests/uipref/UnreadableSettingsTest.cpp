// A site's settings file that is there but cannot be read (a folder, a read error, a damaged
// file), met where the user meets it: the window's status line at start names it with the
// reason and says that defaults are shown; closing, an OK that stored no settings page and a
// switch away keep the file as it is; OK on the site's settings pages stores the typed values in
// its place. Beside it, what else the start cannot do (a style sheet not copied, a tree not
// read) reaches the status line too, none hiding another.
#include "PreferenceFixture.h"

#include "support/DamagedDatabase.h"
#include "support/FtpServer.h"
#include "support/TestEnv.h"
#include "support/ui/UiTestEnv.h"
#include "tarnwick/Utils.h"
#include "tarnwick/commands/CompileCommand.h"
#include "tarnwick/commands/UploadCommand.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/preference/GeneralPage.h"
#include "tarnwick/preference/SitesPage.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace cfg = tarnwick::config;
using namespace uipref_test;
using tarnwick::preference::GeneralPage;
using tarnwick::preference::MainDialog;
using tarnwick::preference::SitesPage;
using tarnwick::test::readFile;

namespace {

const std::string kDefaultsShown =
    "). Default settings are shown; the file is kept as it is until this site's settings are stored with OK in "
    "Options, and nothing is compiled or uploaded meanwhile. ";
const std::string kMendOrStore =
    "Store the settings with OK in Options, or mend the file and start Tarnwick again.";
const std::string kMoveTheFolder =
    "Remove or rename that folder, then store the settings with OK in Options; or put the settings file back and "
    "start Tarnwick again.";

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

// Every file below a folder with its bytes, by relative path (empty when there is no folder).
std::map<std::string, std::string> filesIn(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    if (!fs::is_directory(folder))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = tarnwick::test::readFile(entry.path());
    return files;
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
        return "The site's settings file " + file.string() + " could not be read (" + reason + kDefaultsShown +
               (reason == "Is a directory" ? kMoveTheFolder : kMendOrStore);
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
    EXPECT_NE(readFile(data_ / "log.txt").find(unread), std::string::npos);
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

// Nothing is built or sent from the defaults that stand in for settings that could not be read:
// the site's output folder, the defaults' output folder and the server stay byte for byte as they
// were, and the status line and the log say why and what to do. OK over a folder in the file's
// place says to move it and keeps the dialog open with the values typed; once OK stores them,
// Compile builds the site with them.
TEST_F(UnreadableSettings, CompileAndUploadChangeNothingUntilOkStoresTheSettings)
{
    prepare();
    tarnwick::test::TempDir server{"server"};
    fs::create_directories(server.path() / "www");
    tarnwick::test::FtpServer ftp(server.path());
    const fs::path out = data_ / "site-out";
    fs::create_directories(out);
    start();
    auto store = cfg::siteStore();
    store->setValue("siteUrl", "https://mine.example/");
    store->setValue("outputDirectory", out.string() + "/");
    store->setValue("ftpHost", "127.0.0.1");
    store->setValue("ftpPort", std::to_string(ftp.port()));
    store->setValue("ftpUsername", "tw");
    store->setValue("ftpPassword", "secret");
    store->setValue("ftpTimeout", "5");
    store->setValue("remotePath", "/www");
    tarnwick::commands::compileScope(nullptr);
    ASSERT_NE(readFile(out / "index.html").find("<title>Mine"), std::string::npos);
    // The site as an earlier upload left it on the server.
    fs::copy(out, server.path() / "www", fs::copy_options::recursive);
    stop();
    const std::string sound = readFile(site());

    const struct {
        const char* name;
        std::function<void(const fs::path& file)> damage;
        std::string reason;
        std::string remedy;
    } cases[] = {
        {"zeroed", [](const fs::path& f) { tarnwick::test::writeFile(f, std::string(4096, '\0')); },
         "damaged: it holds NUL bytes, which no settings file does", kMendOrStore},
        {"a folder in its place",
         [](const fs::path& f) {
             fs::remove(f);
             fs::create_directory(f);
         },
         "Is a directory", kMoveTheFolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.requests.clear();
        fs::remove_all(site());
        tarnwick::test::writeFile(site(), sound);
        c.damage(site());
        start();
        const auto output = filesIn(out), defaults = filesIn(data_ / "html"), served = filesIn(server.path());

        tarnwick::commands::compileCommand();
        const std::string why = " refused: the site's settings file " + site().string() + " could not be read (" +
                                c.reason + "), and nothing is built or sent from the defaults shown in its place. " +
                                c.remedy;
        EXPECT_EQ(window_->getStatusLineManager()->getErrorMessage(), "compile HTML" + why);
        tarnwick::commands::uploadCommand();
        EXPECT_EQ(window_->getStatusLineManager()->getErrorMessage(), "upload HTML" + why);
        EXPECT_TRUE(boxes_.requests.empty());
        EXPECT_EQ(filesIn(out), output);
        EXPECT_EQ(filesIn(data_ / "html"), defaults);
        EXPECT_EQ(filesIn(server.path()), served);
        EXPECT_TRUE(ftp.events().empty());
        const std::string log = readFile(data_ / "log.txt");
        EXPECT_NE(log.find("upload HTML" + why), std::string::npos);
        EXPECT_NE(log.find(message(site(), c.reason)), std::string::npos);

        openDialog("GeneralPage");
        auto* general = page<GeneralPage>();
        type(general->siteName->getTextControl(), "Typed");
        type(general->siteUrl->getTextControl(), "https://typed.example/");
        type(general->outputDirectory->getTextControl(), out.string());
        dialog_->buttonPressed(MainDialog::OK_ID);
        if (fs::is_directory(site())) {
            // Nothing can be written over a folder: the box says what to do, the dialog stays
            // with what was typed, and the status line names the kept file again.
            ASSERT_EQ(boxes_.requests.size(), 1u);
            EXPECT_NE(boxes_.requests[0].message.find("A folder stands in the place of the settings file " +
                                                      site().string() + ": remove or rename it, then press OK again."),
                      std::string::npos)
                << boxes_.requests[0].message;
            EXPECT_EQ(MainDialog::shared(), dialog_.get());
            EXPECT_EQ(general->siteName->getTextControl()->text().toStdString(), "Typed");
            EXPECT_EQ(window_->getStatusLineManager()->getErrorMessage(), message(site(), c.reason));
            fs::remove(site());
            dialog_->buttonPressed(MainDialog::OK_ID);
        }
        EXPECT_EQ(MainDialog::shared(), nullptr);
        EXPECT_EQ(settingsOf(site().string())["siteName"], "Typed");
        EXPECT_EQ(window_->getStatusLineManager()->getShownText(),
                  "The site's settings are stored in " + site().string() + ".");
        tarnwick::commands::compileCommand();
        EXPECT_EQ(window_->getStatusLineManager()->getMessage().rfind("compile HTML done", 0), 0u)
            << window_->getStatusLineManager()->getShownText();
        const std::string home = readFile(out / "index.html");
        EXPECT_NE(home.find("<title>Typed"), std::string::npos);
        EXPECT_NE(home.find("https://typed.example/"), std::string::npos);
        stop();
    }
}

// An OK that a site page refuses (a field invalid) stores nothing: after Cancel, the file that
// could not be read is still kept at the close.
TEST_F(UnreadableSettings, AnOkRefusedOnASitePageThenCancelKeepsTheFileAtClose)
{
    prepare();
    const std::string zeroed(64, '\0');
    tarnwick::test::writeFile(site(), zeroed);
    start();
    openDialog("GeneralPage");
    type(page<GeneralPage>()->siteName->getTextControl(), "Typed");
    type(page<GeneralPage>()->outputDirectory->getTextControl(), (data_ / "no such folder").string());
    dialog_->buttonPressed(MainDialog::OK_ID);
    ASSERT_EQ(MainDialog::shared(), dialog_.get());
    dialog_->buttonPressed(MainDialog::CANCEL_ID);
    stop();
    EXPECT_EQ(readFile(site()), zeroed);
}

// A Global.config that is missing costs no start: the window comes up, the file is made again,
// and the status line says so. One that is a folder is named with its reason, beside the site's
// own notices, and kept.
TEST_F(UnreadableSettings, AStartWithoutItsGlobalSettingsComesUpAndSaysSo)
{
    const struct {
        const char* name;
        bool folder;
        std::string told;
    } cases[] = {
        {"missing", false, " was missing; it was made again from the program's default."},
        {"a folder in its place", true,
         " could not be read (Is a directory). The site marked active in the Site Manager is used; the file is kept "
         "as it is. Remove or rename that folder, then start Tarnwick again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prepare();
        const fs::path global = data_ / "Global.config";
        fs::remove(global);
        if (c.folder)
            fs::create_directory(global);
        start();
        const auto lines = linesOf(statusWhenOpened().first);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "The global settings file " + global.string() + c.told);
        EXPECT_EQ(cfg::config()->siteName(), "Mine");
        stop();
        EXPECT_EQ(fs::is_directory(global), c.folder);
        EXPECT_EQ(fs::is_regular_file(global), !c.folder);
    }
}
