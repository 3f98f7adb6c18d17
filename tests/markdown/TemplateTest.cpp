// The Default page template as shipped in the program folder: every module is there, it
// uses only tags the page compiler replaces, each where the compiler replaces it, every
// phrase marker has its English text, and pages put together the way the compiler does
// are valid HTML5.
#include "support/TestEnv.h"
#include "support/Tidy.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using tarnwick::test::programDir;
using tarnwick::test::readFile;
using tarnwick::test::TempDir;
using tarnwick::test::writeFile;

namespace {

// Each name here is read from templateDir() as name + ".template". The first test also counts the
// folder's .template files against this list, so a new module file must be added here or that test
// fails.
const std::vector<std::string> kModules = {
    "main_index", "html_head", "banner_header", "header_nav", "sidebar", "about_me",
    "sidebar_categories", "sidebar_links", "recent_entries", "banner_footer", "entry_summary",
    "category_entry_listing", "entry_listing", "entry", "entry_content", "related_entries",
    "page", "page_content"};

// The modules a page is built from. A tag whose kAllowed entry holds "<outer>" passes in any of
// these four, and mainColumn in the tags test needs an entry for each of them.
const std::set<std::string> kOuter = {"main_index", "category_entry_listing", "entry", "page"};

// Where the compiler replaces each tag. "*" = anywhere (replaced over the finished page);
// "<outer>" = the outer modules. A tag of a compile step over the whole page may also sit in a
// module that every page holds by then (html_head from step 2 on).
const std::map<std::string, std::set<std::string>> kAllowed = {
    {R"(<tw:Include module="html_head">)", {"<outer>"}},
    {R"(<tw:stylesURL>)", {"html_head"}},
    {R"(<tw:HeadKeywords>)", {"html_head"}},
    {R"(<tw:HeadDescription>)", {"html_head"}},
    {R"(<tw:HtmlHead_end>)", {"html_head"}},
    {R"(<tw:HeadTitle>)", {"<outer>", "html_head"}},
    {R"(<tw:PageLayout>)", {"<outer>", "html_head"}},
    {R"(<tw:Include module="banner_header">)", {"<outer>", "html_head"}},
    {R"(<tw:HeaderURL>)", {"banner_header"}},
    {R"(<tw:HeaderName encode_html="1">)", {"banner_header"}},
    {R"(<tw:HeaderDescription>)", {"banner_header"}},
    {R"(<tw:Include module="header_nav">)", {"banner_header"}},
    {R"(<tw:NavInner>)", {"header_nav"}},
    {R"(<tw:HeaderInner_end>)", {"banner_header"}},
    {R"(<tw:Include module="entry_summary">)", {"main_index"}},
    {R"(<tw:Include module="entry_listing">)", {"category_entry_listing"}},
    {R"(<tw:ArchiveTitle>)", {"entry_listing"}},
    {R"(<tw:EntryListing>)", {"entry_listing"}},
    {R"(<tw:ArchivePrevious>)", {"category_entry_listing", "entry_listing"}},
    {R"(<tw:ArchiveNext>)", {"category_entry_listing", "entry_listing"}},
    {R"(<tw:mainIndexURL>)", {"category_entry_listing", "entry_listing"}},
    {R"(<tw:BlogName encode_html="1">)", {"category_entry_listing", "entry_listing"}},
    {R"(<tw:Include module="entry_content">)", {"entry"}},
    {R"(<tw:Include module="related_entries">)", {"entry"}},
    {R"(<tw:RelatedEntries>)", {"related_entries"}},
    {R"(<tw:Include module="page_content">)", {"page"}},
    {R"(<tw:EntryID>)", {"entry_content", "entry_summary", "page_content"}},
    {R"(<tw:EntryPermalink>)", {"entry_summary"}},
    {R"(<tw:EntryTitle>)", {"entry_content", "entry_summary"}},
    {R"(<tw:EntryDate format=":dd">)", {"entry_content", "entry_summary"}},
    {R"(<tw:EntryDate format=":MMM yyyy">)", {"entry_content", "entry_summary"}},
    {R"(<tw:EntryDate format=":dd MMM yyyy">)", {"entry_content", "entry_summary"}},
    {R"(<tw:EntryBody>)", {"entry_content", "entry_summary"}},
    {R"(<tw:EntryAuthorLink show_hcard="1">)", {"entry_content", "entry_summary"}},
    {R"(<tw:CategoryArchiveLink>)", {"entry_content", "entry_summary"}},
    {R"(<tw:CategoryLabel>)", {"entry_content", "entry_summary"}},
    {R"(<tw:EntryBody_top>)", {"entry_content"}},
    {R"(<tw:EntryBody_end>)", {"entry_content"}},
    {R"(<tw:PageTitle>)", {"page_content", "about_me"}},
    {R"(<tw:PageBody>)", {"page_content"}},
    {R"(<tw:PageExcerpt>)", {"about_me"}},
    {R"(<tw:Include module="sidebar">)", {"<outer>"}},
    {R"(<tw:Include module="about_me">)", {"sidebar"}},
    {R"(<tw:Include module="sidebar_categories">)", {"sidebar"}},
    {R"(<tw:WidgetArchiveCategory>)", {"sidebar_categories"}},
    {R"(<tw:Include module="sidebar_links">)", {"sidebar"}},
    {R"(<tw:WidgetArchiveLinks>)", {"sidebar_links"}},
    {R"(<tw:PoweredBy_sidebar>)", {"sidebar"}},
    {R"(<tw:Include module="recent_entries">)", {"sidebar"}},
    {R"(<tw:WidgetRecentEntries>)", {"recent_entries"}},
    {R"(<tw:BetaColumnsLeft_end>)", {"sidebar"}},
    {R"(<tw:BetaColumnsRight_end>)", {"sidebar"}},
    {R"(<tw:Include module="banner_footer">)", {"<outer>", "sidebar"}},
    {R"(<tw:PoweredBy_footer>)", {"banner_footer"}},
    {R"(<tw:FooterContent_end>)", {"banner_footer"}},
    {R"(<tw:FooterContentPowered_end>)", {"banner_footer"}},
    {R"(<tw:ProductName version="1">)", {"*"}},
    {R"(<tw:BlogURL>)", {"*"}},
};

// Texts the compiler looks up for the site itself, besides the template's own markers.
const std::vector<std::string> kCompilerPhrases = {"More", "Sticky", "Continue reading"};

// Every module, stylesheet and image read goes through this folder under the program directory.
fs::path templateDir() { return programDir() / "templates" / "Default"; }

// The map is keyed and ordered by module name, not by kModules order, so every loop over it (and
// fill's include pass) runs alphabetically.
std::map<std::string, std::string> loadModules()
{
    std::map<std::string, std::string> modules;
    for (const auto& name : kModules)
        modules[name] = readFile(templateDir() / (name + ".template"));
    return modules;
}

// The site-text dictionary, read by its file rules: trimmed lines, "#" comments, split at
// the first "=".
std::map<std::string, std::string> loadDictionary()
{
    // Includes '\r' so that lines of a file with CRLF endings lose their carriage return in trim.
    const std::string ws = " \t\r\n\f\v";
    auto trim = [&](const std::string& s) {
        const auto b = s.find_first_not_of(ws);
        // An all-blank string gives an empty string; otherwise the text from the first to the last
        // non-blank character, so "  key = v \r" becomes "key = v".
        return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(ws) - b + 1);
    };
    std::map<std::string, std::string> dict;
    const std::string text = readFile(programDir() / "locale" / "en-US.properties");
    std::size_t pos = 0;
    // The "<=" gives one extra pass when the text ends in '\n'. For "a=1\n" (size 4) the first
    // pass reads "a=1" and sets pos to 4; the second finds no '\n', reads an empty line and sets
    // pos to 5, which ends the loop.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = trim(text.substr(pos, end - pos));
        pos = end + 1;
        // Only the first "=" splits, so "k = v=w" gives key "k" and value "v=w". Lines without "="
        // are skipped, and a repeated key keeps its last value.
        const auto eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos)
            continue;
        dict[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
    }
    return dict;
}

// Every piece of the text from `open` up to and including the next `close`.
std::vector<std::string> findAll(const std::string& text, const std::string& open, const std::string& close)
{
    std::vector<std::string> found;
    // The next search starts one past the last start, not past its close. A piece without a close
    // runs to the end of the text, so findAll("<tw:a><tw:b", "<tw:", ">") gives "<tw:a>" and
    // "<tw:b".
    for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
        const std::size_t end = text.find(close, at + open.size());
        found.push_back(end == std::string::npos ? text.substr(at) : text.substr(at, end + close.size() - at));
    }
    return found;
}

// Every "<tw:" up to the next ">", with attributes, exactly as spelled; kAllowed is looked up with
// these strings.
std::vector<std::string> tags(const std::string& text) { return findAll(text, "<tw:", ">"); }

// With an empty close, find("") returns its start position, so each piece is just the needle and
// the size is the number of places where the lowercased needle occurs.
std::size_t countNoCase(std::string text, const std::string& lowerNeedle)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return findAll(text, lowerNeedle, "").size();
}

// A phrase marker is this opening, the phrase, then "\">"; the phrase test strips both ends to get
// the dictionary key.
const std::string kMarkerOpen = R"(<__trans phrase=")";

// The search resumes after the inserted value, so a value that contains its own tag is not
// replaced again within the same call.
void replaceAll(std::string& text, const std::string& tag, const std::string& value)
{
    for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + value.size()))
        text.replace(at, tag.size(), value);
}

// Width and height from a baseline or progressive JPEG's frame header.
std::pair<int, int> jpegSize(const std::string& data)
{
    // Starts past the two-byte start-of-image marker and walks the segments. Each segment is 0xFF,
    // a marker byte, and a big-endian length that counts its own two bytes but not the first two,
    // hence the step of 2 + len. The "i + 9" guard keeps data[i + 8] in range. A byte other than
    // 0xFF where a segment should start ends the walk with {0, 0}.
    std::size_t i = 2;
    while (i + 9 < data.size() && static_cast<unsigned char>(data[i]) == 0xFF) {
        const unsigned marker = static_cast<unsigned char>(data[i + 1]);
        const std::size_t len = (static_cast<unsigned char>(data[i + 2]) << 8) | static_cast<unsigned char>(data[i + 3]);
        // 0xC0 and 0xC2 are the baseline and progressive start-of-frame segments. After the length
        // comes a precision byte at i + 4, then the height and the width, which are returned as
        // {width, height}.
        if (marker == 0xC0 || marker == 0xC2) {
            const int h = (static_cast<unsigned char>(data[i + 5]) << 8) | static_cast<unsigned char>(data[i + 6]);
            const int w = (static_cast<unsigned char>(data[i + 7]) << 8) | static_cast<unsigned char>(data[i + 8]);
            return {w, h};
        }
        i += 2 + len;
    }
    return {0, 0};
}

}  // namespace

// Checks both ways: each listed module exists, and no other .template file sits in the folder.
TEST(DefaultTemplate, HasEveryModuleAndItsStyleFolder)
{
    for (const auto& name : kModules)
        EXPECT_TRUE(fs::is_regular_file(templateDir() / (name + ".template"))) << name;
    std::size_t moduleFiles = 0;
    for (const auto& entry : fs::directory_iterator(templateDir()))
        moduleFiles += entry.path().extension() == ".template";
    EXPECT_EQ(moduleFiles, kModules.size()) << "a module file no page looks up";

    EXPECT_GT(fs::file_size(templateDir() / "css" / "styles.css"), 0u);
    const std::string jpeg = readFile(templateDir() / "css" / "tarnwick-120.jpg");
    ASSERT_GT(jpeg.size(), 4u);
    EXPECT_EQ(jpeg.substr(0, 3), std::string("\xFF\xD8\xFF"));
    // The 120 by 75 size matches the width and height that the PoweredBy_sidebar value in the
    // assembled-page test gives the image.
    EXPECT_EQ(jpegSize(jpeg), std::make_pair(120, 75));
}

// Every tag is one the compiler replaces, standing in a module where it gets replaced
// (elsewhere it would stay in the page); every defined tag is used somewhere, and every
// page kind includes the parts every page needs.
TEST(DefaultTemplate, TagsAreDefinedAndWhereTheCompilerReplacesThem)
{
    // The table's size is pinned, so adding or dropping a tag means changing this number as well.
    EXPECT_EQ(kAllowed.size(), 58u);
    const auto modules = loadModules();
    std::set<std::string> used;
    for (const auto& [name, text] : modules) {
        for (const auto& tag : tags(text)) {
            used.insert(tag);
            const auto allowed = kAllowed.find(tag);
            ASSERT_NE(allowed, kAllowed.end()) << "unknown tag " << tag << " in " << name;
            const auto& where = allowed->second;
            // For example, <tw:HeadTitle> passes in "entry" through "<outer>" and in "html_head"
            // by name, but fails in "sidebar".
            const bool ok = where.count("*") || where.count(name) || (kOuter.count(name) && where.count("<outer>"));
            EXPECT_TRUE(ok) << tag << " is never replaced in module " << name;
        }
        // Anything that looks like a tag but is spelled differently stays in the page.
        EXPECT_EQ(countNoCase(text, "tw:"), tags(text).size()) << name;
        // The same check for phrase markers: each "__trans" in any case must begin a well-formed
        // <__trans phrase="..."> marker.
        EXPECT_EQ(countNoCase(text, "__trans"), findAll(text, kMarkerOpen, "\">").size()) << name;
    }
    // The reverse direction: a kAllowed entry that no module uses fails too.
    for (const auto& [tag, where] : kAllowed)
        EXPECT_TRUE(used.count(tag)) << "tag never used: " << tag;

    // The part each outer module must include in its main column.
    const std::map<std::string, std::string> mainColumn = {
        {"main_index", "entry_summary"}, {"category_entry_listing", "entry_listing"},
        {"entry", "entry_content"}, {"page", "page_content"}};
    for (const auto& outer : kOuter) {
        const std::string& text = modules.at(outer);
        // The check is on the module's own text, so a part reached only through a nested include
        // does not count.
        for (const std::string part : {"html_head", "banner_header", mainColumn.at(outer).c_str(), "sidebar", "banner_footer"})
            EXPECT_NE(text.find(R"(<tw:Include module=")" + part + "\">"), std::string::npos) << outer << " lacks " << part;
    }
}

TEST(DefaultTemplate, EveryPhraseHasItsEnglishText)
{
    const auto dict = loadDictionary();
    // Starts from the phrases the compiler needs, then adds every marker's phrase. For <__trans
    // phrase="More"> the substr drops the opening and the two closing characters and leaves
    // "More".
    std::set<std::string> phrases(kCompilerPhrases.begin(), kCompilerPhrases.end());
    for (const auto& [name, text] : loadModules())
        for (const auto& marker : findAll(text, kMarkerOpen, "\">"))
            phrases.insert(marker.substr(kMarkerOpen.size(), marker.size() - kMarkerOpen.size() - 2));
    for (const auto& phrase : phrases) {
        const auto found = dict.find(phrase);
        // ASSERT ends the test at the first phrase missing from the dictionary; an entry that is
        // present but empty only fails the EXPECT below.
        ASSERT_NE(found, dict.end()) << phrase;
        EXPECT_FALSE(found->second.empty()) << phrase;
    }
}

// Pages assembled as the compiler assembles them, with values shaped like the compiler's
// own fragments, in a full and in an empty-as-possible variant, must pass tidy without a
// single warning.
TEST(DefaultTemplate, AssembledPagesAreValidHtml5)
{
    const auto modules = loadModules();
    const auto dict = loadDictionary();
    using Values = std::map<std::string, std::string>;

    // Each pass replaces the given values before the module includes. A value given for an include
    // tag therefore wins over the module, and tags brought in by an included module are filled on
    // the next pass. The loop stops once a pass changes nothing, and unfilled tags are left in
    // place. Phrases are filled once, at the end.
    auto fill = [&](std::string text, const Values& values) {
        for (bool changed = true; changed;) {
            const std::string before = text;
            for (const auto& [tag, value] : values)
                replaceAll(text, tag, value);
            for (const auto& [name, module] : modules)
                replaceAll(text, R"(<tw:Include module=")" + name + "\">", module);
            changed = text != before;
        }
        for (const auto& [phrase, value] : dict)
            replaceAll(text, R"(<__trans phrase=")" + phrase + "\">", value);
        return text;
    };

    // One entry's values. The id feeds the ID, permalink and title; the sparse form empties the
    // dates, author link and body blocks.
    auto entryValues = [](const std::string& id, bool full) {
        Values v = {
            {R"(<tw:EntryID>)", id},
            {R"(<tw:EntryPermalink>)", "http://example.com/entry-" + id + "/"},
            {R"(<tw:EntryTitle>)", "Entry " + id},
            {R"(<tw:EntryDate format=":dd">)", full ? "05" : ""},
            {R"(<tw:EntryDate format=":MMM yyyy">)", full ? "May 2008" : ""},
            {R"(<tw:EntryDate format=":dd MMM yyyy">)", full ? "05 May 2008" : ""},
            {R"(<tw:EntryAuthorLink show_hcard="1">)", full ? "Jane" : ""},
            {R"(<tw:CategoryArchiveLink>)", "http://example.com/news/"},
            {R"(<tw:CategoryLabel>)", "News"},
            {R"(<tw:EntryBody_top>)", full ? "<div class=\"ad\">top</div>" : ""},
            {R"(<tw:EntryBody_end>)", full ? "<div class=\"ad\">end</div>" : ""},
        };
        return v;
    };
    // A list item shaped like the compiler's listing entries, reused for the listing and the
    // related entries.
    const std::string listItem =
        R"(<li><span class="entry-listing-title"><a href="http://example.com/b/">B</a></span><span class="entry-listing-date">05 May 2008</span></li>)";

    // The full variant fills everything, and the sparse one leaves as much as it can empty.
    for (const bool full : {true, false}) {
        Values v = {
            {R"(<tw:stylesURL>)", "http://example.com/css/1/styles.css"},
            {R"(<tw:HeadKeywords>)", full ? R"(<meta name="keywords" content="news, notes"/>)" : ""},
            {R"(<tw:HeadDescription>)", full ? R"(<meta name="description" content="A site"/>)" : ""},
            {R"(<tw:HtmlHead_end>)", full ? R"(<link rel="icon" href="http://example.com/favicon.ico">)" : ""},
            {R"(<tw:HeadTitle>)", "Hello, News"},
            {R"(<tw:PageLayout>)", "layout-wtt"},
            {R"(<tw:HeaderURL>)", "http://example.com/"},
            {R"(<tw:HeaderName encode_html="1">)", "My Site"},
            {R"(<tw:HeaderDescription>)", full ? "Notes and news" : ""},
            {R"(<tw:NavInner>)", R"(<li><a href="http://example.com/a/" target="_blank">A</a></li>)"},
            {R"(<tw:HeaderInner_end>)", full ? "<div>inner end</div>" : ""},
            {R"(<tw:ArchiveTitle>)", "News"},
            {R"(<tw:EntryListing>)", full ? listItem + listItem : ""},
            {R"(<tw:ArchivePrevious>)", full ? R"(<a href="http://example.com/p/" title="P">&laquo; P</a> |)" : ""},
            {R"(<tw:ArchiveNext>)", full ? R"(| <a href="http://example.com/n/" title="N">N &raquo;</a>)" : ""},
            {R"(<tw:mainIndexURL>)", "http://example.com/"},
            {R"(<tw:BlogName encode_html="1">)", "My Site"},
            {R"(<tw:RelatedEntries>)", listItem},
            {R"(<tw:PageTitle>)", "About me"},
            {R"(<tw:PageBody>)", full ? "<p>Page body.</p>\n<pre><code>x</code></pre>" : ""},
            {R"(<tw:PageExcerpt>)",
             R"(<p>I write.<br /><a href="http://example.com/about/" title="About me">&raquo; More...</a></p>)"},
            {R"(<tw:WidgetArchiveCategory>)",
             full ? R"(<li class="widget-list-item"><a href="http://example.com/news/">News</a></li><li class="widget-list-item"><a href="http://example.com/">&laquo; My Site</a></li>)"
                  : ""},
            {R"(<tw:WidgetArchiveLinks>)", R"(<li><a href="http://example.org/" target="_blank">Org</a></li>)"},
            {R"(<tw:WidgetRecentEntries>)",
             full ? R"(<li class="widget-list-item"><h4><a href="http://example.com/b/">B</a></h4></li>)" : ""},
            {R"(<tw:PoweredBy_sidebar>)",
             "<div class=\"widget-powered widget\">\n        <div class=\"widget-content\">\n            <a "
             "href=\"http://example.com/tarnwick/\" title=\"Tarnwick\"><img "
             "src=\"http://example.com/css/1/tarnwick-120.jpg\" alt=\"Tarnwick\" width=\"120\" height=\"75\" "
             "/></a>\n        </div>\n    </div>"},
            {R"(<tw:BetaColumnsLeft_end>)", full ? "<div>left end</div>" : ""},
            {R"(<tw:BetaColumnsRight_end>)", full ? "<div>right end</div>" : ""},
            {R"(<tw:PoweredBy_footer>)",
             R"(Powered by <a href="http://example.com/tarnwick/">Tarnwick</a>&nbsp; Design by <a href="http://example.com/d/">D</a>)"},
            {R"(<tw:FooterContent_end>)", full ? "<div>footer end</div>" : ""},
            {R"(<tw:FooterContentPowered_end>)", full ? "<span>powered end</span>" : ""},
            {R"(<tw:ProductName version="1">)", "Tarnwick 1.0.0"},
            {R"(<tw:BlogURL>)", "http://example.com/"},
        };
        if (!full) {
            // Parts the compiler leaves out when the node has nothing for them.
            for (const std::string part : {"header_nav", "about_me", "sidebar_links", "related_entries"})
                v[R"(<tw:Include module=")" + part + "\">"] = "";
        }
        // Only EntryID is filled here. The page title and body tags stay and are filled later,
        // when this text sits inside an outer page that fill runs over with v.
        const std::string stickyPage = fill(modules.at("page_content"), {{R"(<tw:EntryID>)", "7"}});
        const std::string sticky =
            R"(<h2 class="asset-name entry-title">Sticky: <a href="http://example.com/s/" rel="bookmark">S</a></h2>)" +
            stickyPage;
        const std::string summaryBody =
            R"(<div class="asset-body"><p>First.</p></div><div class="asset-more-link">Continue reading&nbsp;<a href="http://example.com/e/" rel="bookmark">E</a></div>)";
        std::string summaries;
        // The sparse main index gets no summaries at all; the full one gets entries 2 and 3, each
        // with a "Continue reading" body.
        if (full) {
            for (const std::string id : {"2", "3"}) {
                Values ev = entryValues(id, true);
                ev[R"(<tw:EntryBody>)"] = summaryBody;
                summaries += fill(modules.at("entry_summary"), ev);
            }
        }

        std::map<std::string, Values> pages;
        // Each outer page starts from the shared values and overrides only its main column
        // include.
        pages["main_index"] = v;
        pages["main_index"][R"(<tw:Include module="entry_summary">)"] = full ? sticky + summaries : "";
        pages["category_entry_listing"] = v;
        pages["category_entry_listing"][R"(<tw:Include module="entry_listing">)"] =
            (full ? sticky : std::string()) + fill(modules.at("entry_listing"), v);
        pages["entry"] = v;
        {
            Values ev = entryValues("4", full);
            ev[R"(<tw:EntryBody>)"] = full ? "<p>Body.</p>\n<p>More.</p>" : "";
            pages["entry"][R"(<tw:Include module="entry_content">)"] = fill(modules.at("entry_content"), ev);
        }
        pages["page"] = v;
        // The page kind fills page_content through normal includes, so only its EntryID needs a
        // value.
        pages["page"][R"(<tw:EntryID>)"] = "9";

        TempDir dir("template");
        for (const auto& [outer, values] : pages) {
            const std::string html = fill(modules.at(outer), values);
            const std::string what = outer + (full ? " (full)" : " (sparse)");
            // No tag or marker may be left, which shows that the values cover every tag the page
            // reaches.
            EXPECT_EQ(html.find("<tw:"), std::string::npos) << what;
            EXPECT_EQ(html.find("<__trans"), std::string::npos) << what;
            EXPECT_NE(html.find(R"(<meta charset="utf-8">)"), std::string::npos) << what;

            const fs::path file = dir.path() / (outer + ".html");
            writeFile(file, html);
            // Tidy must return status 0 and an empty report; on failure the report and the page
            // are printed to show which warning came from where.
            const auto [status, report] = tarnwick::test::tidy(file);
            EXPECT_EQ(status, 0) << what << ":\n" << report << "\n" << html;
            EXPECT_EQ(report, "") << what;
        }
    }
}
