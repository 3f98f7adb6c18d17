// What a node's page takes from the tree and the site: inheritance, addresses and files,
// head title and navigation owner, and the fragments made from a node.
#include "SiteFixture.h"

#include "tarnwick/compileHtml/CompileBase.h"
#include "tarnwick/compileHtml/Utils.h"
#include "tarnwick/utils/Fields.h"
#include "tarnwick/utils/PageData.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace tarnwick;
using namespace tarnwick::compileHtml;
using tarnwick::test::writeFile;

namespace {

class PageData : public tarnwick::test::SiteFixture {};

}  // namespace

TEST_F(PageData, NodesInheritFromAncestorsAndTheSite)
{
    set("siteLinks", "Site=http://s/");
    set("siteKeywords", "site words");
    set("entryBodyTop", "SITE TOP");
    NodePtr category = addCategory(root, "News", "news", {{"keywords", "news words"}, {"entry_body_top", "none"}});
    NodePtr plain = addEntry(category, "Hello", "hello", "Body.");
    NodePtr own = addEntry(category, "Own", "own", "Body.", {{"links", "Own=http://o/"}});
    NodePtr sub = addCategory(root, "Notes", "notes", {{"nav", "N=http://n/"}, {"description", "Note desc"}});
    NodePtr note = addEntry(sub, "Note", "note", "Body.", {{"template", "99"}});

    EXPECT_EQ(getLinks(*plain), "Site=http://s/");
    EXPECT_EQ(getLinks(*own), "Own=http://o/");
    EXPECT_EQ(getLinks(*category), "Site=http://s/");
    // "none" is inherited like any value and means no snippet on the page.
    EXPECT_EQ(getEntryBodyTop(*plain), "none");
    EXPECT_EQ(entryBodyTop(*plain), "");
    EXPECT_EQ(entryBodyTop(*note), "SITE TOP");
    // Keywords and descriptions are a node's own.
    EXPECT_EQ(getKeywords(*plain), "");
    EXPECT_EQ(getKeywords(*root), "site words");
    EXPECT_EQ(getHeadTitle(*plain), "Hello, News");
    EXPECT_EQ(getHeadTitle(*category), "News, Fixture Site");
    EXPECT_EQ(getHeadTitle(*root), "Fixture Site");
    // The navigation owner: the nearest node with its own navigation, else the site.
    EXPECT_EQ(getNavTitle(*note), "Notes");
    EXPECT_EQ(getNavUrl(*note), "http://example.test/notes/");
    EXPECT_EQ(getNavDescription(*note), "Note desc");
    EXPECT_EQ(getNavTitle(*plain), "Fixture Site");
    // Template and author: the checked rows for the root, names from the lists.
    EXPECT_EQ(getTemplateId(*plain), "1");
    EXPECT_EQ(getTemplateName(*plain), "Default");
    EXPECT_EQ(getTemplateName(*note), "");
    EXPECT_EQ(getAuthorName(*plain), "My Nickname");
}

TEST_F(PageData, AddressesAndFilesLieFlatBelowTheOutputFolder)
{
    NodePtr category = addCategory(root, "News", "news");
    NodePtr about = addPage(category, "About", "about us", "Body.");
    const std::string out = outputDir().string() + "/";
    EXPECT_EQ(getUrl(*root), "http://example.test/");
    EXPECT_EQ(getOutputFile(*root), out + "index.html");
    EXPECT_EQ(getUrl(*about), "http://example.test/about-us/");
    EXPECT_EQ(getOutputFolder(*about), out + "about-us/");
    EXPECT_EQ(getOutputFile(*about), out + "about-us/index.html");

    // A folder setting typed without its final "/" still puts pages inside it.
    set("outputDirectory", outputDir().string());
    EXPECT_EQ(getOutputFile(*about), out + "about-us/index.html");

    // The extension is letters and digits only; anything else reads as "html".
    set("fileExtension", "php");
    EXPECT_EQ(getOutputFile(*about), out + "about-us/index.php");
    set("fileExtension", "../x");
    EXPECT_EQ(getOutputFile(*about), out + "about-us/index.html");

    NodePtr unnamed = category->createDefaultEntry();
    EXPECT_EQ(getUrl(*unnamed), std::nullopt);
    EXPECT_EQ(getOutputFolder(*unnamed), std::nullopt);
    EXPECT_EQ(urlOrEmpty(*unnamed), "");

    EXPECT_EQ(stylesUrl(*about), "http://example.test/css/1/styles.css");
    EXPECT_EQ(cssFolder(*about), out + "css/1/");
}

TEST_F(PageData, AnAddressReachesItsFolderWhateverTheBasenameHolds)
{
    // In the address, what would end or change a URL path is encoded; on disk nothing is.
    NodePtr why = addPage(root, "Why", "why? not", "Body.");
    EXPECT_EQ(getUrl(*why), "http://example.test/why%3F-not/");
    EXPECT_EQ(getOutputFolder(*why), outputDir().string() + "/why?-not/");

    struct Case {
        const char* name;
        const char* segment;
    };
    const Case cases[] = {
        {"plain-Name_1.x~", "plain-Name_1.x~"}, {"why?", "why%3F"},       {"a#b", "a%23b"},
        {"50%", "50%25"},                       {"a b\tc", "a%20b%09c"}, {"a/b\\c", "a%2Fb%5Cc"},
        {"a;b:c", "a%3Bb%3Ac"},                 {"x=1&y+(z)'!*,$@", "x=1&y+(z)'!*,$@"},
        {"\xc3\xa9", "%C3%A9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(urlPathSegment(c.name), c.segment) << c.name;
}

TEST_F(PageData, FragmentsOfANode)
{
    NodePtr category = addCategory(root, "News", "news", {{"entry_body_center", "<hr>"}});
    NodePtr entry = addEntry(category, "E", "e", "First line \r\nSecond line");
    EXPECT_EQ(firstParagraph(*entry), "First line");
    setRowBody(entry->record, "  Only line  ");
    EXPECT_EQ(firstParagraph(*entry), "Only line");

    struct Case {
        const char* html;
        const char* expected;
    };
    const Case cases[] = {
        {"<p>a</p>\n<p>b</p>", "<p>a</p><hr>\n<p>b</p>"},
        {"<p>a</p>xyzw", "<p>a</p><hr>xyzw"},
        {"<p>a</p>xyz", "<p>a</p>xyz"},  // fewer than four bytes after the first </p>
        {"<p>a</p>", "<p>a</p>"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string html = c.html;
        insertEntryBodyCenter(html, *entry);
        EXPECT_EQ(html, c.expected) << c.html;
    }
}

TEST_F(PageData, StyleSheetsAreDeployedOnceAndNeverRefreshed)
{
    // The template list deployed the Default template's style sheets when it was made.
    fs::path target = outputDir() / "css" / "1";
    ASSERT_TRUE(fs::exists(target / "styles.css"));
    ASSERT_TRUE(fs::exists(target / "tarnwick-120.jpg"));

    writeFile(target / "styles.css", "changed by the user");
    fs::remove(target / "tarnwick-120.jpg");
    deployAllTemplateCss();
    // The user's style sheet stays; the file the copy lacks is copied again.
    EXPECT_EQ(tarnwick::test::readFile(target / "styles.css"), "changed by the user");
    EXPECT_TRUE(fs::exists(target / "tarnwick-120.jpg"));

    fs::remove_all(outputDir() / "css");
    deployAllTemplateCss();
    EXPECT_TRUE(fs::exists(target / "tarnwick-120.jpg"));

    RowMap badRow = {{"id", "../1"}, {"locale", "/nowhere/"}};
    EXPECT_THROW(deployTemplateCss(badRow), corvel::core::IllegalArgumentException);
}
