// The template vocabulary's replacement rule and the phrase translation.
#include "tarnwick/compileHtml/Utils.h"
#include "tarnwick/config/Config.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace tarnwick::compileHtml;

// Each case runs on its own copy of the text, so one case's result never feeds the next. The tags
// are matched byte for byte: only the exact lowercase spelling with no attributes is replaced.
TEST(Replacer, ReplacesEveryOccurrenceExactlyOnceAndNothingElse)
{
    struct Case {
        const char* text;
        std::string_view tag;
        const char* value;
        const char* expected;
    };
    // In the fourth case each of the two tags becomes the two-tag value, so two tags in give four
    // out. That count only holds if the scan goes on after each inserted value.
    const Case cases[] = {
        {"<tw:BlogURL><tw:BlogURL>", tag::blogURL, "u", "uu"},
        {"a<tw:BlogURL>b<tw:BlogURL>c", tag::blogURL, "[x]", "a[x]b[x]c"},
        // The inserted value is not looked at again by the same replacement.
        {"<tw:EntryTitle>", tag::entryTitle, "<tw:EntryTitle>", "<tw:EntryTitle>"},
        {"<tw:EntryTitle>!<tw:EntryTitle>", tag::entryTitle, "<tw:EntryTitle><tw:EntryTitle>",
         "<tw:EntryTitle><tw:EntryTitle>!<tw:EntryTitle><tw:EntryTitle>"},
        // Other case, other quotes, other attributes: not the tag.
        {"<TW:BlogURL>", tag::blogURL, "u", "<TW:BlogURL>"},
        {"<tw:Include module='sidebar'>", tag::includeSidebar, "S", "<tw:Include module='sidebar'>"},
        {R"(<tw:HeaderName encode_html="0">)", tag::headerName, "N", R"(<tw:HeaderName encode_html="0">)"},
        // An empty value removes the tag; a text without it is unchanged.
        {"x<tw:PageLayout>y", tag::pageLayout, "", "xy"},
        {"plain", tag::pageLayout, "v", "plain"},
        {"", tag::pageLayout, "v", ""},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        replaceAll(text, c.tag, c.value);
        EXPECT_EQ(text, c.expected) << c.text;
    }

    // A later replacement acts on what an earlier one inserted.
    std::string page = "<tw:Include module=\"sidebar\">";
    // The sidebar value carries a BlogURL tag, and it becomes the URL only because the blogURL
    // replacement runs after the sidebar one; in the other order the tag would stay in the page.
    replaceIncludeSidebar(page, "<b><tw:BlogURL></b>");
    replaceAll(page, tag::blogURL, "http://x/");
    EXPECT_EQ(page, "<b>http://x/</b>");
}

TEST(Replacer, PhraseMarkersBecomeTheDictionaryTexts)
{
    // The More entry holds a BlogURL tag, which the last case expects to come through
    // applyPhraseTable untouched.
    const std::map<std::string, std::string> dictionary = {{"Home", "Start"}, {"More", "Mehr <tw:BlogURL>"}};
    struct Case {
        const char* page;
        const char* expected;
    };
    const Case cases[] = {
        {R"(<a><__trans phrase="Home"></a>)", "<a>Start</a>"},
        {R"(<__trans phrase="Home"><__trans phrase="Home">)", "StartStart"},
        // Unknown phrases, and markers written differently, stay.
        {R"(<__trans phrase="Away">)", R"(<__trans phrase="Away">)"},
        {R"(<__trans phrase='Home'>)", R"(<__trans phrase='Home'>)"},
        {R"(<__trans phrase="Home)", R"(<__trans phrase="Home)"},
        // A marker right after an unknown one is still found; a translation is not scanned again.
        {R"(<__trans phrase="x<__trans phrase="Home">)", R"(<__trans phrase="xStart)"},
        {R"(<__trans phrase="More">)", "Mehr <tw:BlogURL>"},
    };
    for (const auto& c : cases) {
        std::string page = c.page;
        applyPhraseTable(page, &dictionary);
        EXPECT_EQ(page, c.expected) << c.page;
    }
    std::string untouched = R"(<__trans phrase="Home">)";
    // A null dictionary leaves the page as it was, even a marker that the dictionary above would
    // translate.
    applyPhraseTable(untouched, nullptr);
    EXPECT_EQ(untouched, R"(<__trans phrase="Home">)");
}

TEST(Replacer, AttributeValuesAreEscaped)
{
    // The entities put in are not escaped again: the ampersand of &#39; stays as it is.
    EXPECT_EQ(escapeAttribute(R"(Tom's "a" & <b>)"), "Tom&#39;s &quot;a&quot; &amp; &lt;b&gt;");
    // An empty text gives no meta element at all, not one with empty content.
    EXPECT_EQ(metaKeywords(""), "");
    EXPECT_EQ(metaDescription(""), "");
    EXPECT_EQ(metaKeywords("a {0} \"b\""), R"(<meta name="keywords" content="a {0} &quot;b&quot;"/>)");
    EXPECT_EQ(metaDescription("x & y"), R"(<meta name="description" content="x &amp; y"/>)");
}

namespace {

// Each test starts a fresh configuration whose site URL holds an ampersand, so the output shows
// how the URL is escaped; TearDown resets it for the tests that follow.
class Finishing : public ::testing::Test {
protected:
    void SetUp() override
    {
        tarnwick::config::initialize();
        tarnwick::config::siteStore()->setValue("siteUrl", "http://example.test/a&b/");
    }
    void TearDown() override { tarnwick::config::resetForTests(); }
};

}  // namespace

TEST_F(Finishing, OnePassGivesWhatTheTwoStepsGive)
{
    // The pages mix tags inside phrase text, product tags with attributes, an unknown phrase
    // holding a tag, nested and unterminated markers, and the empty page. For each, the one-pass
    // call must equal translatePhrases followed by substituteProductTags.
    const char* pages[] = {
        R"(<a href="<tw:BlogURL>"><__trans phrase="Home"></a><meta content="<tw:ProductName version="1">">)",
        R"(<__trans phrase="Unknown <tw:BlogURL>"><tw:BlogURL><tw:BlogURL>)",
        R"(<__trans phrase="<tw:BlogURL>"><__trans phrase="Links"><tw:ProductName version="1">)",
        R"(<__trans phrase="x<__trans phrase="More">)",
        R"(<__trans phrase="Home"><__trans phrase="Home)",
        "no tags at all",
        "",
    };
    for (const char* text : pages) {
        std::string twoSteps = text;
        translatePhrases(twoSteps);
        substituteProductTags(twoSteps);
        std::string onePass = text;
        translateAndSubstituteProductTags(onePass);
        EXPECT_EQ(onePass, twoSteps) << text;
    }
    // With this configuration the Home marker becomes the text Home, and BlogURL becomes the site
    // URL from SetUp with its ampersand written as &amp;.
    std::string page = R"(<a href="<tw:BlogURL>"><__trans phrase="Home"></a>)";
    translateAndSubstituteProductTags(page);
    EXPECT_EQ(page, R"(<a href="http://example.test/a&amp;b/">Home</a>)");
}
