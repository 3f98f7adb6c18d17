/*
 * Checks the text helpers that sit beside the configuration. Dictionary lookups answer the key
 * itself when the site culture has no dictionary or no entry. Other tests cover turning
 * name=address lines into HTML list items, date formatting in the site culture with its failures,
 * forwarding status and error texts to installed output hooks, and trace lines. The Translate
 * fixture starts the configuration and lets a test switch culture by putting siteLocale into the
 * site store. Its teardown uninstalls the hooks before resetting, so a RecordingHooks object on a
 * test's stack is not left installed.
 */
#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/engine/OutputHooks.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace cfg = tarnwick::config;
using tarnwick::RowMap;
using tarnwick::test::readFile;

namespace {

class Translate : public ::testing::Test {
protected:
    void SetUp() override
    {
        cfg::initialize();
        ASSERT_NE(cfg::config(), nullptr);
    }
    void TearDown() override
    {
        tarnwick::engine::installOutputHooks(nullptr);
        cfg::resetForTests();
    }
    // Lookups read the culture on each call, so a value put here takes effect on the very next
    // lookup or format.
    void setLocale(const std::string& culture) { cfg::siteStore()->putValue("siteLocale", culture); }
};

// Records every call as "name:argument|argument".
class RecordingHooks : public tarnwick::engine::OutputHooks {
public:
    // Calls are kept in arrival order, each with a prefix, so a test can compare the whole
    // sequence with one vector.
    std::vector<std::string> calls;
    void setStatus(const std::string& text) override { calls.push_back("status:" + text); }
    void showStatusError(const std::string& m) override { calls.push_back("statusError:" + m); }
    void setBodyText(const std::string& t) override { calls.push_back("body:" + t); }
    void showError(const std::string& m, const std::string& c) override { calls.push_back("error:" + m + "|" + c); }
    void showWarning(const std::string& m, const std::string& c) override { calls.push_back("warning:" + m + "|" + c); }
    void setPageErrorMessage(const std::string& t) override { calls.push_back("pageError:" + t); }
};

}  // namespace

TEST_F(Translate, LookupsAnswerTheKeyWhenDictionaryOrEntryIsMissing)
{
    // tr and trSite use separate dictionaries. A key with no entry in its dictionary comes back
    // unchanged, suffix and all.
    EXPECT_EQ(tarnwick::tr("&Template Directory Tip"), "&Template Directory");
    EXPECT_EQ(tarnwick::tr("No Such Label@Ctrl+Q"), "No Such Label@Ctrl+Q");
    EXPECT_EQ(tarnwick::trSite("install default entry basename"), "welcome");
    EXPECT_EQ(tarnwick::trSite("no such phrase"), "no such phrase");
    ASSERT_NE(tarnwick::uiDictionary(), nullptr);

    // The culture is read at each call: a locale without dictionaries answers every key as is.
    setLocale("de-DE");
    EXPECT_EQ(tarnwick::uiDictionary(), nullptr);
    EXPECT_EQ(tarnwick::siteTextDictionary(), nullptr);
    EXPECT_EQ(tarnwick::tr("&Template Directory Tip"), "&Template Directory Tip");
    EXPECT_EQ(tarnwick::trSite("install default entry basename"), "install default entry basename");
    setLocale("en-US");
    EXPECT_EQ(tarnwick::tr("&Template Directory Tip"), "&Template Directory");

    // Keys match exactly.
    EXPECT_EQ(tarnwick::tr("&template directory tip"), "&template directory tip");

    // Without a configuration, too.
    cfg::resetForTests();
    // With no configuration after resetForTests, tr still answers the key instead of failing.
    EXPECT_EQ(tarnwick::tr("&Template Directory Tip"), "&Template Directory Tip");
}

// linksToHtml and navToHtml must give the same HTML for each case. A line is split at its first =,
// and name and address are trimmed; lines starting with # or lacking = are skipped. The address is
// HTML-escaped (& to &amp;, quotes to &quot; and &#39;, angle brackets too), while the name is
// kept as written.
TEST(LinksToHtml, LinkLinesBecomeListItems)
{
    struct Case {
        const char* name;
        std::string text;
        std::string html;
    };
    const std::vector<Case> cases = {
        {"empty", "", ""},
        {"comment and =-less lines are skipped", "Home=https://a.example/\n# Old=https://b.example/\njust text\n",
         R"(<li><a href="https://a.example/" target="_blank">Home</a></li>)"},
        {"blanks around = and CR LF", "  My Site  =  https://a.example/  \r\nB=b\r\n",
         R"(<li><a href="https://a.example/" target="_blank">My Site</a></li><li><a href="b" target="_blank">B</a></li>)"},
        {"split at the first =", "Search=https://a.example/?q=x&lang=en",
         R"(<li><a href="https://a.example/?q=x&amp;lang=en" target="_blank">Search</a></li>)"},
        {"a lone =", "=", R"(<li><a href="" target="_blank"></a></li>)"},
        {"the address cannot leave its attribute", R"x(X=a" onclick="alert('1')"><b)x",
         R"x(<li><a href="a&quot; onclick=&quot;alert(&#39;1&#39;)&quot;&gt;&lt;b" target="_blank">X</a></li>)x"},
        {"the name is the author's own HTML", "<b>Bold</b>=x", R"(<li><a href="x" target="_blank"><b>Bold</b></a></li>)"},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(tarnwick::linksToHtml(k.text), k.html) << k.name;
        EXPECT_EQ(tarnwick::navToHtml(k.text), k.html) << k.name;
    }
}

TEST_F(Translate, DatesAreWrittenWithTheLayoutInTheSiteCulture)
{
    // modified_on has blanks around it, which the formatModifiedOn check below shows are ignored.
    const RowMap node = {{"created_on", "2008-05-05T13:45:07"}, {"modified_on", " 2009-12-31T08:05:09 "}};
    struct Case {
        const char* culture;
        const char* layout;
        std::string created;
    };
    // A layout holds {:pattern} or {0:pattern} holes, and doubled braces stand for literal ones,
    // so "{{{:yyyy}}}" gives "{2008}". Month names follow the culture: Mai in de-DE, mai in fr-FR.
    const std::vector<Case> cases = {
        {"en-US", "{:dd MMM yyyy}", "05 May 2008"},
        {"en-US", "{:dd}", "05"},
        {"en-US", "{:MMM yyyy}", "May 2008"},
        {"en-US", "on {0:yyyy-MM-dd HH:mm:ss}.", "on 2008-05-05 13:45:07."},
        {"en-US", "{{{:yyyy}}}", "{2008}"},
        {"de-DE", "{:dd MMMM yyyy}", "05 Mai 2008"},
        {"de-DE", "{:d}", "05.05.08"},
        {"fr-FR", "{:MMMM}", "mai"},
    };
    for (const auto& k : cases) {
        setLocale(k.culture);
        EXPECT_EQ(tarnwick::formatCreatedOn(k.layout, node), k.created) << k.culture << " " << k.layout;
    }
    setLocale("en-US");
    EXPECT_EQ(tarnwick::formatModifiedOn("{:dd MMM yyyy}", node), "31 Dec 2009");
    // Only the date 5/5/08 and the time 1:45 are checked, leaving the rest of the culture's text
    // open.
    std::string g = tarnwick::formatCreatedOn("{:g}", node);  // the culture's short date and time
    EXPECT_NE(g.find("5/5/08"), std::string::npos) << g;
    EXPECT_NE(g.find("1:45"), std::string::npos) << g;
}

// Impossible dates (month 13, 30 February, hour 24), an offset and unpadded parts all read as no
// date. Formatting then gives empty text rather than an error, and an absent key does the same.
TEST_F(Translate, UnreadableDatesGiveTheEmptyText)
{
    for (const char* stored : {"", "yesterday", "2008-13-01T00:00:00", "2008-02-30T10:00:00", "2008-05-05T24:00:00",
                               "2008-05-05T13:45:07+02:00", "2008-5-5"}) {
        RowMap node = {{"created_on", stored}};
        EXPECT_EQ(tarnwick::formatCreatedOn("{:dd}", node), "") << stored;
    }
    EXPECT_EQ(tarnwick::formatModifiedOn("{:dd}", RowMap{}), "");
    // Other ISO forms of the same local time are read.
    for (const char* stored : {"2008-05-05 13:45:07", "2008-05-05T13:45", "2008-05-05T13:45:07.250", "2008-05-05"}) {
        RowMap node = {{"created_on", stored}};
        EXPECT_EQ(tarnwick::formatCreatedOn("{:dd MMM yyyy}", node), "05 May 2008") << stored;
    }
}

// An unknown culture throws std::invalid_argument naming the culture, but only once there is a
// date to format. node has no modified_on, so that call answers empty first.
TEST_F(Translate, AnUnknownCultureFailsWithTheCultureMessage)
{
    const RowMap node = {{"created_on", "2008-05-05T13:45:07"}};
    setLocale("xx-YY");
    try {
        tarnwick::formatCreatedOn("{:dd}", node);
        FAIL() << "no failure";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Culture name xx-YY is not supported.");
    }
    // An empty date is answered before the culture is looked at.
    EXPECT_EQ(tarnwick::formatModifiedOn("{:dd}", node), "");
    // A broken layout is an error, not a silent text.
    setLocale("en-US");
    // An unclosed hole or a lone closing brace throws instead of being copied into the text.
    EXPECT_THROW(tarnwick::formatCreatedOn("{:dd", node), std::invalid_argument);
    EXPECT_THROW(tarnwick::formatCreatedOn("dd}", node), std::invalid_argument);
}

// Before installOutputHooks the free functions do nothing. Once hooks are installed, each call is
// forwarded once, with several arguments joined by one blank ("a" and "b" become "a b", the page
// error gains " 42"). No arguments give an empty status.
TEST_F(Translate, OutputHooksForwardJoinedTextsToTheWindow)
{
    // Without a window nothing happens.
    tarnwick::setStatus("lost");
    tarnwick::showError("lost", "lost");

    RecordingHooks hooks;
    tarnwick::engine::installOutputHooks(&hooks);
    std::string owned = "b";
    tarnwick::setStatus("a", owned);
    tarnwick::setStatus();
    tarnwick::setStatus(std::string("one"));
    tarnwick::showStatusError("bad");
    tarnwick::setBodyText("text");
    tarnwick::showError("message", "caption");
    tarnwick::showWarning("careful", "warning");
    tarnwick::setPageErrorMessage("error incorrect about page id", std::to_string(42));
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"status:a b", "status:", "status:one", "statusError:bad",
                                                     "body:text", "error:message|caption", "warning:careful|warning",
                                                     "pageError:error incorrect about page id 42"}));
}

TEST_F(Translate, TraceLinesGoToStandardOutputAndOnlyErrorsToTheLog)
{
    // traceOut prints its arguments joined by a blank, and traceError does the same after "error:
    // ". The calls without arguments add nothing to the captured output.
    testing::internal::CaptureStdout();
    tarnwick::traceOut();
    tarnwick::traceError();
    tarnwick::traceOut("title", "same as old value");
    tarnwick::traceError("tree", std::string("setup failed"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "title same as old value\nerror: tree setup failed\n");

    // Only traceError reaches the log, as a line with "Error  Tarnwick - " in front and CRLF after
    // it.
    std::string log = readFile(cfg::logFilePath());
    EXPECT_EQ(log.find("same as old value"), std::string::npos) << log;
    EXPECT_NE(log.find("Error  Tarnwick - error: tree setup failed\r\n"), std::string::npos) << log;
}
