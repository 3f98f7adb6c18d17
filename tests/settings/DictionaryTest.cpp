/*
 * Tests the key=value text dictionaries and template folders of the tarnwick config.
 * parseDictionary turns one text into a Dictionary line by line. loadDictionaries reads the files
 * of a folder whose names match a culture table, and loadTemplateFolder reads each template
 * folder's module files. Unreadable entries are written to the log opened with openLog, which is
 * closed before it is read back. Tests that use the start-up configuration call initialize first
 * and resetForTests last.
 */
#include "tarnwick/config/Config.h"
#include "tarnwick/config/Logger.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
namespace cfg = tarnwick::config;
using cfg::Dictionary;
using tarnwick::test::fixturesDir;
using tarnwick::test::readFile;
using tarnwick::test::TempDir;
using tarnwick::test::writeFile;

namespace {

// The culture table given to loadDictionaries; the files of a folder are matched against its keys.
// "fr-FR" has a blank name, and in the fixture it is a folder.
const tarnwick::RowMap kCultures = {{"en-US", "English (United States)"}, {"de-DE", "German (Germany)"}, {"fr-FR", " "}};

// Ends the path with "/". The log lines show that the loaders join this folder string directly
// with each file name.
std::string fixture(const char* sub) { return (fixturesDir() / "settings" / sub).string() + "/"; }

}  // namespace

// Each line splits at its first "=", and key and value are trimmed of spaces, tabs, form feeds and
// vertical tabs. Lines end at LF or CR LF, never at a lone CR. "#" lines and lines without "=" are
// skipped, and a later duplicate replaces the earlier one. A byte-order mark and backslashes are
// kept as they are.
TEST(Dictionary, LinesFollowTheDictionaryRules)
{
    struct Case {
        const char* name;
        std::string text;
        Dictionary expected;
    };
    const std::vector<Case> cases = {
        {"split at the first =", "Title Tip = Short = sweet", {{"Title Tip", "Short = sweet"}}},
        {"blank, comment and =-less lines give nothing", "   \n# a = b\nno equals\n", {}},
        {"a lone = gives the empty key and value", "=", {{"", ""}}},
        {"the later duplicate wins", "k=1\nk=2\n", {{"k", "2"}}},
        {"CR LF and indentation read as plain lines", "\t a = 1 \r\n\fb=2\v\r\n", {{"a", "1"}, {"b", "2"}}},
        {"CR alone ends no line", "a=1\rb=2\r", {{"a", "1\rb=2"}}},
        {"a byte-order mark stays on the first key", "\xEF\xBB\xBFk=v\nj=w", {{"\xEF\xBB\xBFk", "v"}, {"j", "w"}}},
        {"backslashes are ordinary", "k = a\\r\\nb\\", {{"k", "a\\r\\nb\\"}}},
        {"empty value", "Empty =\n", {{"Empty", ""}}},
        {"UTF-8 passes through", "Grüße = Straße", {{"Grüße", "Straße"}}},
    };
    for (const auto& k : cases)
        EXPECT_EQ(cfg::parseDictionary(k.text), k.expected) << k.name;
}

TEST(Dictionary, OnlyFilesNamedAfterAKnownCultureAreLoaded)
{
    // The last argument is the name each log line of this load starts with, as the next test reads
    // back.
    auto loaded = cfg::loadDictionaries(fixture("locale"), kCultures, "loadSiteTexts");
    ASSERT_EQ(loaded.size(), 2u);  // not xx (unknown), fr-FR (a folder; no name anyway), notes.txt
    const Dictionary& en = loaded.at("en-US");
    EXPECT_EQ(en.at("Title Tip"), "Short = sweet");
    EXPECT_EQ(en.at("Indented"), "yes");
    EXPECT_EQ(en.at("Twice"), "second");
    EXPECT_EQ(en.at("Escapes"), "a\\r\\nb");
    EXPECT_EQ(en.count("#Commented"), 0u);
    // Only the four listed keys remain, because the commented line adds nothing.
    EXPECT_EQ(en.size(), 4u);
    EXPECT_EQ(loaded.at("de-DE").at("Hello"), "Hallo");
}

// A file that cannot be opened is logged and skipped while its neighbours still load. A folder
// that is missing, or is a plain file, is logged as "cannot list" and gives an empty result. A
// template whose read fails is logged too, and is left out instead of being stored with empty
// text.
TEST(Dictionary, UnreadableFilesAndFoldersAreLoggedAndSkipped)
{
    TempDir dir("dict");
    // The log is opened before any load so that every message below lands in this file.
    cfg::openLog(dir.str() + "/log.txt");
    writeFile(dir.path() / "locale" / "en-US.properties", "a=1\n");
    // A link to a target that does not exist: it is listed like a file, but opening it fails with
    // "No such file or directory".
    fs::create_symlink(dir.path() / "nowhere", dir.path() / "locale" / "de-DE.properties");
    writeFile(dir.path() / "templates" / "Default" / "main.template", "<p/>");
    fs::create_symlink(dir.path() / "nowhere", dir.path() / "templates" / "Default" / "broken.template");
    // Opens, but its read fails (as a disk error would): not a module with an empty text.
    fs::create_symlink("/proc/self/mem", dir.path() / "templates" / "Default" / "failing.template");

    auto loaded = cfg::loadDictionaries(dir.str() + "/locale/", kCultures, "loadUiTexts");
    EXPECT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded.at("en-US").at("a"), "1");
    EXPECT_TRUE(cfg::loadDictionaries(dir.str() + "/missing/", kCultures, "loadSiteTexts").empty());
    writeFile(dir.path() / "afile", "");
    EXPECT_TRUE(cfg::loadDictionaries(dir.str() + "/afile/", kCultures, "loadSiteTexts").empty());
    // Only "main" remains: both the broken and the failing template are left out.
    auto templates = cfg::loadTemplateFolder(dir.str() + "/templates/");
    EXPECT_EQ(templates.at("Default"), (Dictionary{{"main", "<p/>"}}));
    cfg::closeLog();

    // Read only after closeLog, so the whole log is there.
    std::string log = readFile(dir.path() / "log.txt");
    EXPECT_NE(log.find("loadUiTexts cannot read " + dir.str() + "/locale/de-DE.properties: No such file or directory"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("loadSiteTexts cannot list " + dir.str() + "/afile/"), std::string::npos) << log;
    EXPECT_NE(log.find("loadSiteTexts cannot list " + dir.str() + "/missing/"), std::string::npos) << log;
    EXPECT_NE(log.find("loadTemplates cannot read " + dir.str() + "/templates/Default/broken.template"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("loadTemplates cannot read " + dir.str() +
                       "/templates/Default/failing.template: Input/output error"),
              std::string::npos)
        << log;
}

// Module names drop the file extension. Each value is the file's text as it is, trailing newline
// included.
TEST(Dictionary, TemplatesAreModuleFilesOfTemplateFolders)
{
    auto templates = cfg::loadTemplateFolder(fixture("templates"));
    // "my.theme" is stored under "my"; "nomodules" adds nothing; a loose file is no template.
    ASSERT_EQ(templates.size(), 2u);
    EXPECT_EQ(templates.at("Default"),
              (Dictionary{{"main_index", "<html><tw:Include module=\"sidebar\"></html>\n"},
                          {"sidebar", "<div>sidebar</div>"}}));
    EXPECT_EQ(templates.at("my"), (Dictionary{{"entry", "<p>entry</p>"}}));
}

// initialize builds the culture table with "-" tags as keys and English display names as values,
// keeping only cultures with both a language and a region.
TEST(Dictionary, CulturesAreSpecificCulturesWithEnglishNames)
{
    cfg::initialize();
    // ASSERT, because every line after it dereferences config().
    ASSERT_NE(cfg::config(), nullptr);
    const auto& cultures = cfg::config()->cultures;
    EXPECT_EQ(cultures.at("en-US"), "English (United States)");
    EXPECT_EQ(cultures.at("de-DE"), "German (Germany)");
    EXPECT_EQ(cultures.at("fr-CA"), "French (Canada)");
    EXPECT_EQ(cultures.count("en"), 0u);             // a neutral language
    EXPECT_EQ(cultures.count("en-US-POSIX"), 0u);    // a variant
    EXPECT_EQ(cultures.count("en_US"), 0u);          // names are tags, with "-"
    // Each test that calls initialize ends with resetForTests.
    cfg::resetForTests();
}

TEST(Dictionary, TheProgramFolderIsLoadedAtStartUp)
{
    cfg::initialize();
    ASSERT_NE(cfg::config(), nullptr);
    const auto& c = *cfg::config();
    ASSERT_TRUE(c.uiTexts.count("en-US"));
    ASSERT_TRUE(c.siteTexts.count("en-US"));
    // The interface and site texts both come from the program folder, read while initialize runs.
    EXPECT_EQ(c.uiTexts.at("en-US").at("&Template Directory Tip"), "&Template Directory");
    EXPECT_EQ(c.siteTexts.at("en-US").at("install default entry title"), "Welcome");
    cfg::resetForTests();
}

// Every key the interface looks up with tr has an English text. The list was gathered from the
// window's labels, menus, tooltips, status and error messages.
TEST(Dictionary, EveryInterfaceKeyHasAnEnglishText)
{
    std::vector<std::string> keys = {
        // main window
        "Edit", "Preview", "Source", "&File", "&History", "&Edit", "&View", "&Tools", "Hel&p",
        // preference tree and dialog
        "General", "Entry", "Link", "Site Manager", "Author Manager", "Template Manager", "FTP Server",
        "Insert HTML", "About", "Home",
        // editors
        "Title", "Title Tip", "Body", "Body Tip", "Properties", "Keywords", "Basename", "Basename Tip", "Status",
        "Status Tip", "Author", "Template", "About Page ID", "Sticky Posts ID", "&More Properties", "Description",
        "Description Tip", "Links", "Navigation", "HTML Head End", "Header Inner End", "Entry Body Top",
        "Entry Body Center", "Entry Body End", "Beta Columns Left End", "Beta Columns Right End",
        "Footer Content End", "Footer Content Powered End",
        // actions: label and tooltip keys
        "Save@Ctrl+S", "Save", "Exit@Alt+F4", "Exit", "&Options", "Options", "&Home@F1", "Home Tip", "&About",
        "About Tip", "&Text Formatting", "New Category@Ctrl+Alt+C", "New Category Tip", "New Entry@Ctrl+Alt+E",
        "New Entry Tip", "New Page@Ctrl+Alt+P", "New Page Tip", "Upload Tip", "Delete Item@Ctrl+X", "Delete Item",
        "Compile HTML Tip", "Back@Alt+Left", "Back", "Forward@Alt+Right", "Forward", "&Strip Redundant Space",
        "Strip Redundant Space Tip", "&View Log", "View Log", "&CSS Directory", "CSS Directory Tip",
        "&Image Directory", "Image Directory Tip", "&Database Directory", "Database Directory Tip",
        "&Template Directory Tip", "Template Directory Tip", "&Locale Directory Tip", "Locale Directory Tip",
        "Down&load Directory", "Download Directory Tip",
        // action-state labels
        "New Category to Root", "&Compile Total Site", "&Upload Total Site", "&Compile Category",
        "&Upload Category", "&Compile Entry", "&Upload Entry", "&Compile Page", "&Upload Page",
        // node commands and save checks
        "error missing post title", "error missing post body", "error basename exists",
        "Are your sure you want to delete", "Delete",
        // general, entry, link and FTP pages
        "Site Name", "Site Keywords", "Site Description", "Site Description Tip", "http URL", "http URL Tip",
        "HTML Directory", "HTML Directory Tip", "Default Locale", "Page Layout", "error incorrect about page id",
        "error incorrect sticky posts id", "Entry Listing Default", "Entry Listing Default Tip", "Entry Order",
        "Max Recent Items", "Max Recent Items Tip", "File Extension for Archive Files", "Use Continue reading",
        "Use Continue reading Tip", "Remote Path", "Host", "Port", "Username", "Password", "Timeout Seconds",
        // snippet pages and manager pages
        "Insert HTML text", "New Site", "Remove Site", "New Author", "Remove Author", "Scan Templates",
        "Scan Templates Tip", "Remove Template",
    };
    // Adds six status and error keys for each of the three node types, 18 keys in all.
    for (std::string type : {"category", "entry", "page"})
        for (std::string key : {type + " added ok", type + " updated ok", type + " deleted ok", "error adding " + type,
                                "error updating " + type, "error deleting " + type})
            keys.push_back(key);

    // The interface texts are read with parseDictionary, so the file is held to the same line
    // rules the loader uses.
    Dictionary ui = cfg::parseDictionary(readFile(tarnwick::test::programDir() / "locale" / "admin" / "en-US.properties"));
    for (const auto& key : keys) {
        auto found = ui.find(key);
        // ASSERT stops at the first missing key, because found would be end() and could not be
        // read. An empty text only marks a failure and moves on.
        ASSERT_NE(found, ui.end()) << "no English text for [" << key << "]";
        EXPECT_FALSE(found->second.empty()) << key;
    }
    // Action labels keep their accelerator, so a lookup never loses the shortcut.
    for (const char* key : {"Save@Ctrl+S", "Delete Item@Ctrl+X", "New Category@Ctrl+Alt+C", "&Home@F1"})
        EXPECT_EQ(ui.at(key).substr(ui.at(key).find('@')), std::string(key).substr(std::string(key).find('@'))) << key;

    // The site texts, read from the locale folder itself rather than from its admin subfolder.
    Dictionary site = cfg::parseDictionary(readFile(tarnwick::test::programDir() / "locale" / "en-US.properties"));
    for (const char* key : {"install default category basename", "install default category title",
                            "install default entry basename", "install default entry title",
                            "install default entry body", "More", "Sticky", "Continue reading"})
        EXPECT_FALSE(site[key].empty()) << key;
    // The default rows' basenames must be valid folder names without quotes.
    for (const char* key : {"install default category basename", "install default entry basename"})
        EXPECT_EQ(site[key].find_first_of("'\"/\\ "), std::string::npos) << key;
}
