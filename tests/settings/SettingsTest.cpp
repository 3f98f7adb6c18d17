/*
 * Checks how the configuration's accessors read the current site store: each table row gets a
 * fresh empty store, puts one raw value or none, and compares the accessor's answer with the
 * expected text. Further tests check that siteUrl, outputDirectory and remotePath write their
 * corrected value back without calling listeners. Others check that accessors follow whichever
 * store is current and give defaults when there is none, and that the program folder's default
 * site and the built-in texts read as expected. The last test checks that locale choices are built
 * only from known culture files, with bad file names logged.
 */
#include "tarnwick/config/Config.h"
#include "tarnwick/config/Logger.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace cfg = tarnwick::config;
using tarnwick::test::readFile;
using tarnwick::test::TempDir;

namespace {

// A started configuration whose site store is replaced by an empty one per case.
class Settings : public ::testing::Test {
protected:
    // If initialization leaves no configuration, the fatal ASSERT ends SetUp and gtest skips the
    // test body, so no test runs against a null config().
    void SetUp() override
    {
        cfg::initialize();
        ASSERT_NE(cfg::config(), nullptr);
        useEmptyStore();
    }
    // Resetting after every test lets the next fixture's initialize start again from nothing.
    void TearDown() override { cfg::resetForTests(); }
    // Gives the configuration a new store backed by 9.site in the temporary folder; it is called
    // again for each row so that values put by an earlier row cannot show up in a later one.
    void useEmptyStore() { cfg::setSiteStore(cfg::makeSiteStore(dir_.str() + "/9.site")); }
    cfg::Config& c() { return *cfg::config(); }

    TempDir dir_{"settings"};
};

// One accessor check: the key to put, the raw text to put, a reader that turns the accessor's
// answer into text, and the expected text.
struct Case {
    const char* key;
    std::optional<std::string> stored;  // nullopt: key absent
    // Readers return text so that numeric and boolean accessors can share the one expected string.
    std::function<std::string(const cfg::Config&)> read;
    std::string expected;
};

std::string num(int v) { return std::to_string(v); }

}  // namespace

// Rows with the same key set inputs against each other. entryOrder gives DESC only for exactly
// "Descending", so "desc" and " Descending" read as ASC. ftpPort takes one optional sign, keeping
// -5 and turning +5 into 5, while 0, "21x" and any doubled sign fall back to 21.
TEST_F(Settings, EachAccessorAppliesItsDefaultAndReadRule)
{
    using C = const cfg::Config&;
    auto siteName = [](C c) { return c.siteName(); };
    auto siteLocale = [](C c) { return c.siteLocale(); };
    auto pageLayout = [](C c) { return c.pageLayout(); };
    auto aboutId = [](C c) { return c.aboutId(); };
    auto entryOrder = [](C c) { return c.entryOrder(); };
    auto ftpPort = [](C c) { return num(c.ftpPort()); };
    auto ftpTimeout = [](C c) { return num(c.ftpTimeout()); };
    auto listing = [](C c) { return num(c.entryListingDefault()); };
    auto recent = [](C c) { return num(c.maxRecentItems()); };
    auto extension = [](C c) { return c.fileExtension(); };
    auto continueReading = [](C c) { return std::string(c.useContinueReading() ? "true" : "false"); };
    auto keywords = [](C c) { return c.siteKeywords(); };
    auto links = [](C c) { return c.siteLinks(); };
    auto snippet = [](C c) { return c.footerContentPoweredEnd(); };
    auto password = [](C c) { return c.ftpPassword(); };
    auto postCount = [](C c) { return c.getPostCount(); };

    // siteName's default is the product name, so the expected text is fetched rather than written
    // into the table.
    const std::string product = c().productName();
    // More rules shown below: siteLocale is trimmed and gives en-US when only blanks remain,
    // aboutId "0" reads as empty but "00" is kept, and fileExtension gives html for "../x", "a/b"
    // or "htm l". useContinueReading is true only for exactly "true". siteKeywords and siteLinks
    // are trimmed of blanks, CR and LF, while footerContentPoweredEnd comes back untouched.
    const std::vector<Case> cases = {
        {"siteName", std::nullopt, siteName, product},
        {"siteName", "", siteName, product},
        {"siteName", " Mine ", siteName, " Mine "},
        {"siteLocale", std::nullopt, siteLocale, "en-US"},
        {"siteLocale", "de-DE ", siteLocale, "de-DE"},
        {"siteLocale", " \t", siteLocale, "en-US"},
        {"pageLayout", std::nullopt, pageLayout, "layout-wm"},
        {"pageLayout", "layout-tw", pageLayout, "layout-tw"},
        {"aboutId", "0", aboutId, ""},
        {"aboutId", "00", aboutId, "00"},
        {"aboutId", "12", aboutId, "12"},
        {"entryOrder", std::nullopt, entryOrder, "DESC"},
        {"entryOrder", "Descending", entryOrder, "DESC"},
        {"entryOrder", "desc", entryOrder, "ASC"},
        {"entryOrder", " Descending", entryOrder, "ASC"},
        {"entryOrder", "Ascending", entryOrder, "ASC"},
        {"ftpPort", std::nullopt, ftpPort, "21"},
        {"ftpPort", "0", ftpPort, "21"},
        {"ftpPort", "21x", ftpPort, "21"},
        {"ftpPort", "-5", ftpPort, "-5"},
        {"ftpPort", "+5", ftpPort, "5"},
        {"ftpPort", "+-5", ftpPort, "21"},  // more than one sign is no number
        {"ftpPort", "--5", ftpPort, "21"},
        {"ftpPort", "-+5", ftpPort, "21"},
        {"ftpPort", "2121", ftpPort, "2121"},
        {"ftpTimeout", std::nullopt, ftpTimeout, "10"},
        {"ftpTimeout", "30", ftpTimeout, "30"},
        {"entryListingDefault", "-3", listing, "10"},
        {"entryListingDefault", "7", listing, "7"},
        {"maxRecentItems", "0", recent, "15"},
        {"maxRecentItems", "abc", recent, "15"},
        {"maxRecentItems", "4", recent, "4"},
        {"fileExtension", std::nullopt, extension, "html"},
        {"fileExtension", "php", extension, "php"},
        {"fileExtension", "../x", extension, "html"},
        {"fileExtension", "a/b", extension, "html"},
        {"fileExtension", "htm l", extension, "html"},
        {"useContinueReading", std::nullopt, continueReading, "false"},
        {"useContinueReading", "True", continueReading, "false"},
        {"useContinueReading", "true", continueReading, "true"},
        {"siteKeywords", "  a, b \r\n", keywords, "a, b"},
        {"siteLinks", "\n a=b \n", links, "a=b"},
        {"footerContentPoweredEnd", " <p>x</p>\r\n", snippet, " <p>x</p>\r\n"},
        {"ftpPassword", "s3cret: x", password, "s3cret: x"},
        {"post_count", "5", postCount, "5"},
    };
    for (const auto& k : cases) {
        // A fresh store per row makes a row with no stored value really absent, even if an earlier
        // row put that key.
        useEmptyStore();
        if (k.stored)
            cfg::siteStore()->putValue(k.key, *k.stored);
        // The raw value is printed in brackets so that leading and trailing blanks show in a
        // failure message.
        EXPECT_EQ(k.read(c()), k.expected) << k.key << " stored as [" << k.stored.value_or("<absent>") << "]";
    }
}

// In the siteUrl cases a value that needed a trailing slash is stored back trimmed and with the
// slash. One that only needed trimming is read trimmed but left in the store as it was.
TEST_F(Settings, ThreeAccessorsStoreTheirCorrectionBack)
{
    auto store = [] { return cfg::siteStore(); };

    // siteUrl: absent gives the home page and writes nothing.
    EXPECT_EQ(c().siteUrl(), c().homePageAddress());
    EXPECT_FALSE(store()->contains("siteUrl"));
    store()->putValue("siteUrl", " https://a.example/blog ");
    EXPECT_EQ(c().siteUrl(), "https://a.example/blog/");
    EXPECT_EQ(store()->getString("siteUrl"), "https://a.example/blog/");
    store()->putValue("siteUrl", " https://a.example/ ");
    EXPECT_EQ(c().siteUrl(), "https://a.example/");
    EXPECT_EQ(store()->getString("siteUrl"), " https://a.example/ ");

    // outputDirectory: the default is stored, so the next save writes it.
    EXPECT_EQ(c().outputDirectory(), cfg::defaultOutputFolder());
    EXPECT_EQ(store()->getString("outputDirectory"), cfg::defaultOutputFolder());
    store()->putValue("outputDirectory", "/srv/site/");
    EXPECT_EQ(c().outputDirectory(), "/srv/site/");

    // remotePath: one trailing slash per read; "/" stays.
    store()->putValue("remotePath", "/www//");
    // Each read removes one trailing slash and stores the result: "/www//" reads "/www/" and then
    // "/www". "/" is never shortened to empty.
    EXPECT_EQ(c().remotePath(), "/www/");
    EXPECT_EQ(c().remotePath(), "/www");
    EXPECT_EQ(store()->getString("remotePath"), "/www");
    store()->putValue("remotePath", "/");
    EXPECT_EQ(c().remotePath(), "/");

    // None of these tells the listeners (the preference pages react to listener calls).
    int told = 0;
    // putValue and the write-back from remotePath leave told at 0, while setPostCount calls the
    // listener once, so told becomes 1.
    store()->addListener([&](const std::string&, const std::string&, const std::string&) { ++told; });
    store()->putValue("remotePath", "/a/");
    c().remotePath();
    EXPECT_EQ(told, 0);
    c().setPostCount("3");
    EXPECT_EQ(told, 1);
    EXPECT_EQ(c().getPostCount(), "3");
}

// Accessors look up cfg::siteStore() on every call. With a null store they answer their defaults
// instead of failing.
TEST_F(Settings, AccessorsFollowTheCurrentStoreAndSurviveHavingNone)
{
    cfg::siteStore()->putValue("siteName", "First");
    EXPECT_EQ(c().siteName(), "First");
    useEmptyStore();
    EXPECT_EQ(c().siteName(), c().productName());

    cfg::setSiteStore(nullptr);
    EXPECT_EQ(c().siteLocale(), "en-US");
    EXPECT_EQ(c().ftpPort(), 21);
    EXPECT_EQ(c().outputDirectory(), cfg::defaultOutputFolder());
    EXPECT_FALSE(c().useContinueReading());
}

TEST_F(Settings, TheProgramFolderDefaultSiteReadsAsTheDefaults)
{
    // The default first site in the program folder is loaded and must read the same as the
    // built-in defaults. The global config file written at start holds only lastSiteId=1.
    cfg::setSiteStore(cfg::makeSiteStore(cfg::defaultFirstSitePath()));
    cfg::siteStore()->load();
    EXPECT_EQ(c().siteLocale(), "en-US");
    EXPECT_EQ(c().pageLayout(), "layout-wm");
    EXPECT_EQ(c().entryOrder(), "DESC");
    EXPECT_EQ(c().ftpPort(), 21);
    EXPECT_EQ(c().ftpTimeout(), 10);
    EXPECT_EQ(c().entryListingDefault(), 10);
    EXPECT_EQ(c().maxRecentItems(), 15);
    EXPECT_EQ(c().fileExtension(), "html");
    EXPECT_FALSE(c().useContinueReading());
    EXPECT_EQ(readFile(cfg::defaultGlobalConfigPath()), "lastSiteId=1\n");
}

TEST_F(Settings, BuiltInTextsAreUsable)
{
    EXPECT_EQ(c().productName(), "Tarnwick");
    EXPECT_EQ(c().productVersion(), TARNWICK_VERSION);
    for (const std::string& address : {c().homePageAddress(), c().designerAddress()})
        EXPECT_EQ(address.rfind("https://", 0), 0u) << address;
    EXPECT_EQ(c().homePageAddress().back(), '/');  // a site address, as siteUrl reads them
    EXPECT_FALSE(c().designerName().empty());
    EXPECT_FALSE(c().updateText().empty());
    EXPECT_FALSE(c().supportText().empty());
    EXPECT_FALSE(c().formattingHelpAddress().empty());
    // The examples are link lines, name "=" address.
    for (const std::string& lines : {c().defaultLinks(), c().defaultNav()})
        EXPECT_NE(lines.find("=https://"), std::string::npos) << lines;
}

// Only files named after a culture in c().cultures become choices, as display name and culture
// pairs ordered by display name. xx.properties is logged with a CRLF-ended line, and nothing
// containing "notes" reaches the log.
TEST_F(Settings, LocaleChoicesComeFromKnownCultureFilesInNameOrder)
{
    std::string folder = (tarnwick::test::fixturesDir() / "settings" / "locale").string() + "/";
    auto choices = cfg::localeChoicesIn(folder, c().cultures);
    using Choice = std::pair<std::string, std::string>;
    EXPECT_EQ(choices, (std::vector<Choice>{{"German (Germany)", "de-DE"}, {"English (United States)", "en-US"}}));
    std::string log = readFile(cfg::logFilePath());
    EXPECT_NE(log.find(folder + "xx.properties, File Name not Valid: xx\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("notes"), std::string::npos);

    // The program folder offers its own dictionaries.
    auto shipped = c().localeChoices();
    EXPECT_NE(std::find(shipped.begin(), shipped.end(), Choice{"English (United States)", "en-US"}), shipped.end());
}
