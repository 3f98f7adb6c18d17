// Whole-site compiles of a small site through the real database and the Default template:
// every page complete and valid, drafts nowhere, the listing limits, the long-body rule,
// inheritance of links and snippets, and failures reported as failures.
#include "SiteFixture.h"

#include "corvel/database/sqlite/Cursor.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/FileDescriptor.h"
#include "support/LogCapture.h"
#include "support/Watchdog.h"
#include "tarnwick/compileHtml/NodeCompile.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/templates/TemplatesTable.h"
#include "tarnwick/utils/Fields.h"
#include "tarnwick/utils/Nodes.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace tarnwick;
using namespace tarnwick::compileHtml;
using tarnwick::test::countOf;
using tarnwick::test::readFile;
using tarnwick::test::writeFile;

namespace {

// A Markdown body of exactly `size` bytes: a first paragraph, filler lines, then `last` at
// the very end.
std::string bodyOfSize(std::size_t size, const std::string& first, const std::string& last)
{
    std::string body = first + "\n\n";
    while (body.size() + last.size() + 1 < size)
        body += std::string(std::min<std::size_t>(60, size - body.size() - last.size() - 1), 'x') + "\n";
    body += last;
    body.resize(size, 'x');
    return body;
}

// tidy's verdict on an HTML file: its exit code (0 clean, 1 warnings, 2 errors) and report.
std::pair<int, std::string> tidy(const fs::path& file)
{
    std::string command = "tidy -e -q '" + file.string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string report;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        report += buffer;
    int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, report};
}

class CompileSite : public tarnwick::test::SiteFixture {
protected:
    // The fixture site: one category of entries (with its own links and no body-top snippet),
    // a draft category holding a published entry, a category of pages with the about page
    // and a sticky page, a draft entry; site links, navigation and snippets.
    void build()
    {
        set("siteDescription", R"(Tom's "notes")");
        set("siteKeywords", "fixture, test");
        set("siteLinks", "Example=http://links.example.test/?a=1&b=2\n# a comment\n");
        set("siteNav", "Start=http://example.test/");
        set("entryBodyTop", R"(<div class="site-top">SITETOP</div>)");
        set("footerContentEnd", R"(<p class="note">SITEFOOTER</p>)");

        news = addCategory(root, "News", "news",
                           {{"links", "News feed=http://example.test/feed"}, {"entry_body_top", "none"}});
        exact = addEntry(news, "Exact", "exact", bodyOfSize(5000, "Exact first.", "END5000"));
        big = addEntry(news, "Big", "big", bodyOfSize(5001, "Big first.", "END5001"));
        percent = addEntry(news, "Percent", "percent", "% not a title\n\nSecond paragraph.");
        addEntry(news, "DRAFTENTRY", "secret draft", "DRAFTBODY", {{"status", "1"}});
        hello = addEntry(news, "Hello", "hello world", "Hello body.\n\nMore of it.");

        NodePtr hidden = addCategory(root, "DRAFTCAT", "hidden", {{"status", "1"}});
        orphan = addEntry(hidden, "Orphan", "orphan", "Orphan body.");

        NodePtr pagesCategory = addCategory(root, "Pages", "pages");
        about = addPage(pagesCategory, "About us", "about us", "We write tests.\n\nAnd more.");
        pinned = addPage(pagesCategory, "Pinned", "pinned", "PINNEDBODY");
        set("aboutId", rowId(about->record));
        set("stickyId", rowId(pinned->record));
    }

    NodePtr news, exact, big, percent, hello, orphan, about, pinned;
};

}  // namespace

TEST_F(CompileSite, EveryPageIsCompleteValidHtmlAndDraftsAreNowhere)
{
    build();
    CompileCount count = compileAll();
    EXPECT_EQ(count.failed, 0);
    EXPECT_EQ(count.skipped, 2);  // the draft entry and the draft category

    for (const char* folder : {"", "news", "exact", "big", "percent", "hello-world", "orphan", "pages",
                               "about-us", "pinned"})
        EXPECT_NE(page(folder), "") << folder;
    EXPECT_FALSE(fs::exists(outputDir() / "hidden"));
    EXPECT_FALSE(fs::exists(outputDir() / "secret-draft"));
    EXPECT_TRUE(fs::exists(outputDir() / "css" / "1" / "styles.css"));

    auto files = pages();
    EXPECT_EQ(files.size(), 10u);
    for (const auto& file : files) {
        std::string html = readFile(file);
        EXPECT_EQ(html.find("<tw:"), std::string::npos) << file;
        EXPECT_EQ(html.find("<__trans"), std::string::npos) << file;
        for (const char* draft : {"DRAFTENTRY", "DRAFTBODY", "DRAFTCAT", "secret-draft", "/hidden/"})
            EXPECT_EQ(html.find(draft), std::string::npos) << draft << " in " << file;
        auto [code, report] = tidy(file);
        EXPECT_EQ(code, 0) << file << "\n" << report;
    }
}

TEST_F(CompileSite, PagesShowInheritedValuesAndEscapeAttributes)
{
    build();
    compileAll();
    std::string home = page();
    // The site's about page and sticky page on the home page.
    EXPECT_NE(home.find("We write tests."), std::string::npos);
    EXPECT_NE(home.find("PINNEDBODY"), std::string::npos);
    // Attribute values escaped, link lists kept.
    EXPECT_NE(home.find(R"(<meta name="description" content="Tom&#39;s &quot;notes&quot;"/>)"), std::string::npos);
    EXPECT_NE(home.find(R"(href="http://links.example.test/?a=1&amp;b=2")"), std::string::npos);

    // News has its own links and no body-top snippet; an entry in it inherits both.
    std::string helloPage = page("hello-world");
    EXPECT_NE(helloPage.find("News feed"), std::string::npos);
    EXPECT_EQ(helloPage.find("links.example.test"), std::string::npos);
    EXPECT_EQ(helloPage.find("SITETOP"), std::string::npos);
    EXPECT_NE(helloPage.find("SITEFOOTER"), std::string::npos);
    EXPECT_NE(helloPage.find("<title>Hello, News</title>"), std::string::npos);
    // An entry elsewhere takes the site's links and snippet.
    std::string orphanPage = page("orphan");
    EXPECT_NE(orphanPage.find("links.example.test"), std::string::npos);
    EXPECT_NE(orphanPage.find("SITETOP"), std::string::npos);

    // A first line starting with "%" stays text.
    EXPECT_NE(page("percent").find("% not a title"), std::string::npos);
}

TEST_F(CompileSite, LongBodiesAreSummarisedOnTheHomePage)
{
    build();
    compileAll();
    std::string home = page();
    // 5000 bytes are shown whole; 5001 bytes as the first paragraph with a link.
    EXPECT_NE(home.find("END5000"), std::string::npos);
    EXPECT_EQ(home.find("END5001"), std::string::npos);
    EXPECT_NE(home.find("Big first."), std::string::npos);
    EXPECT_NE(home.find(R"(Continue reading&nbsp;<a href="http://example.test/big/" rel="bookmark">Big</a>)"),
              std::string::npos);
    EXPECT_NE(page("big").find("END5001"), std::string::npos);
}

TEST_F(CompileSite, ListingsKeepTheirLimits)
{
    set("entryListingDefault", "10");
    NodePtr many = addCategory(root, "Many", "many");
    std::vector<NodePtr> entries;
    for (int i = 0; i < 13; ++i)
        entries.push_back(addEntry(many, "Entry " + std::to_string(i), "entry " + std::to_string(i), "Body."));
    // Loaded newest first: entry 12, 11, 10 (a draft), 9, 8 (sticky), ...
    setRowStatus(entries[10]->record, "1");
    entries[10]->save(false);
    set("stickyId", rowId(entries[8]->record));
    reloadTree();
    compileAll();

    // 12 published entries; positions 0-9 hold 10 of them, one sticky: 9 summaries.
    EXPECT_EQ(countOf(page(), R"(<article class="entry-asset asset")"), 9);
    // The category lists its 12 published children (its own sticky list is empty).
    EXPECT_EQ(countOf(page("many"), R"(<span class="entry-listing-title">)"), 12);
    // Related entries: the nearest earlier and up to nine later published siblings.
    EXPECT_EQ(countOf(page("entry-11"), R"(<span class="entry-listing-title">)"), 10);
    EXPECT_EQ(countOf(page("entry-12"), R"(<span class="entry-listing-title">)"), 9);
    EXPECT_EQ(countOf(page("entry-1"), R"(<span class="entry-listing-title">)"), 2);
}

TEST_F(CompileSite, AFailedWriteKeepsTheOldPageAndCountsAsFailed)
{
    build();
    compileAll();
    fs::path file = outputDir() / "hello-world" / "index.html";
    std::string old = readFile(file);
    setRowBody(hello->record, std::string(200000, 'y'));

    // A file-size limit stands in for a full disk (root ignores folder permissions).
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 100000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    PageResult result = compilePage(*hello, true);
    ::setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_EQ(result, PageResult::Failed);
    EXPECT_EQ(readFile(file), old);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(file.parent_path()))
        ++files;
    EXPECT_EQ(files, 1);  // no temporary file left behind

    // A node whose folder cannot be made fails and the run says so.
    setRowBody(hello->record, "Hello body.");
    fs::remove_all(outputDir() / "percent");
    writeFile(outputDir() / "percent", "a file where the folder should be");
    CompileCount count = compileChildren(*news, true, false);
    EXPECT_EQ(count.failed, 1);
    EXPECT_EQ(count.built, 3);
}

TEST_F(CompileSite, MissingTemplatesAndModulesAreFailures)
{
    build();
    // A template without "related_entries": an entry with related entries is written as far
    // as it got; one whose template does not exist gets no page at all.
    auto partial = config::config()->templates.at("Default");
    partial.erase("related_entries");
    config::config()->templates["Partial"] = partial;
    ASSERT_TRUE(db::templates::insertNewTemplateRow({{"name", "Partial"}, {"locale", "/nowhere/Partial/"}}));
    db::templates::templatesGuiNode()->reload();
    setField(hello->record, "template", std::to_string(db::lastInsertId()));
    setField(percent->record, "template", "99");

    EXPECT_EQ(compilePage(*hello, true), PageResult::Failed);
    std::string partialPage = page("hello-world");
    EXPECT_NE(partialPage.find("Hello body."), std::string::npos);
    EXPECT_NE(partialPage.find(R"(<tw:Include module="sidebar">)"), std::string::npos);

    EXPECT_EQ(compilePage(*percent, true), PageResult::Failed);
    EXPECT_FALSE(fs::exists(outputDir() / "percent"));
}

TEST_F(CompileSite, StickyAndAboutIdsAreReadWithoutTheirBlanks)
{
    NodePtr news = addCategory(root, "News", "news");
    NodePtr first = addEntry(news, "First", "first", "Body of first.");
    addEntry(news, "Second", "second", "Body of second.");
    NodePtr third = addEntry(news, "Third", "third", "Body of third.");
    NodePtr about = addPage(news, "About", "about", "Body of about.");
    const std::string ids = rowId(third->record) + "," + rowId(first->record);
    auto homeWith = [&](const std::string& sticky, const std::string& aboutId) {
        set("stickyId", sticky);
        set("aboutId", aboutId);
        reloadTree();
        compileAll();
        return page();
    };
    const std::string plain = homeWith(ids, rowId(about->record));
    ASSERT_EQ(countOf(plain, ">Sticky: <"), 2);
    ASSERT_LT(plain.find(">Third</a></h2>"), plain.find(">First</a></h2>"));
    ASSERT_NE(plain.find("Body of about."), std::string::npos);
    for (const std::string& sticky : {rowId(third->record) + ",\t" + rowId(first->record),
                                      " " + rowId(third->record) + " , " + rowId(first->record) + " "}) {
        SCOPED_TRACE(sticky);
        EXPECT_EQ(homeWith(sticky, " " + rowId(about->record) + "\t"), plain);
    }
}

// A damaged or hand-edited database can hold a row with the root's id (0): below the root or
// below any other node it would be its own ancestor, and a whole-site compile would walk into
// it for ever. The row is left out with a log line; the rest of the site compiles. Should the
// guard go, the watchdog ends the walk (and the program) long before CTest's time-out would.
TEST_F(CompileSite, ARowWithTheRootsIdIsLeftOutAndTheRestCompiles)
{
    build();
    NodePtr hidden = orphan->parentNode();
    const struct {
        const char* name;
        NodePtr node;          // the row given id 0
        std::string parent;    // and this parent
        const char* missing;   // the page that is then not written
    } cases[] = {
        {"a category at the top", about->parentNode(), "0", "pages"},
        {"an entry inside a category", hello, rowId(news->record), "hello-world"},
        {"a category inside a category", hidden, rowId(news->record), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string id = rowId(c.node->record);
        std::string oldParent = getField(c.node->record, "parent");
        auto exec = [](const std::string& text) {
            corvel::database::sqlite::Cursor cursor(db::connection());
            cursor.executeScript(text, nullptr);
        };
        exec("UPDATE entry_1 SET id = 0, parent = " + c.parent + ", status = 0 WHERE id = " + id + ";");
        fs::remove_all(outputDir());
        fs::create_directories(outputDir());

        tarnwick::test::LogCapture log;
        CompileCount count;
        {
            tarnwick::test::Watchdog watchdog(std::chrono::seconds(30),
                                              std::string("loading and compiling a tree with a row of id 0, ") + c.name);
            root = reloadTree();
            count = compileAll();
            root->findNode(true, [](const NodePtr& node) {
                EXPECT_NE(rowId(node->record), "0");
                return false;
            });
        }
        EXPECT_EQ(count.failed, 0);
        EXPECT_TRUE(log.contains("leaves out the row with id 0")) << ::testing::PrintToString(log.lines());
        for (const char* folder : {"", "news", "exact", "percent"})
            EXPECT_NE(page(folder), "") << folder;
        if (c.missing) {
            EXPECT_EQ(page(c.missing), "") << c.missing;
        }

        exec("UPDATE entry_1 SET id = " + id + ", parent = " + oldParent + ", status = " + rowStatus(c.node->record) +
             " WHERE id = 0;");
    }
}

// A recompile of pages that did not change lists no folder: what a crashed write left beside a
// page is looked for once per run (a folder listing per page cost a sixth of a recompile).
// Rows whose parents lead round in a ring, a row that is its own parent the smallest, hang
// below no node that the root reaches: each row of the ring is named in the log as the row with
// the root's id is (id, title, parent), and the rest of the site compiles.
TEST_F(CompileSite, RowsWhoseParentsLeadRoundInARingAreNamedAndTheRestCompiles)
{
    build();
    NodePtr pagesCategory = about->parentNode();
    const struct {
        const char* name;
        std::vector<std::pair<NodePtr, NodePtr>> parents;  // node, its new parent
        std::vector<const char*> missing;                  // pages then not written
        std::vector<const char*> written;                  // and some still written
    } cases[] = {
        {"an entry its own parent", {{hello, hello}}, {"hello-world"}, {"", "news", "exact", "pages"}},
        {"a category its own parent", {{pagesCategory, pagesCategory}}, {"pages", "about-us", "pinned"},
         {"", "news", "hello-world"}},
        {"two categories each the other's parent",
         {{news, pagesCategory}, {pagesCategory, news}},
         {"news", "exact", "hello-world", "pages", "about-us"},
         {"", "orphan"}},
    };
    auto exec = [](const std::string& text) {
        corvel::database::sqlite::Cursor cursor(db::connection());
        cursor.executeScript(text, nullptr);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string restore;
        for (const auto& [node, parent] : c.parents) {
            exec("UPDATE entry_1 SET parent = " + rowId(parent->record) + " WHERE id = " + rowId(node->record) + ";");
            restore += "UPDATE entry_1 SET parent = " + getField(node->record, "parent") + " WHERE id = " +
                       rowId(node->record) + ";";
        }
        fs::remove_all(outputDir());
        fs::create_directories(outputDir());

        // Made from outside the program, a ring is found at the next start.
        tarnwick::test::LogCapture log;
        root = reopenDatabase();
        CompileCount count = compileAll();
        EXPECT_EQ(count.failed, 0);
        const std::vector<std::string> lines = log.lines();
        for (const auto& [node, parent] : c.parents) {
            std::string line = "error treeGetChildren leaves out the row with id " + rowId(node->record) + " (\"" +
                               rowTitle(node->record) + "\") below the node with id " + rowId(parent->record) +
                               ": it would be its own ancestor";
            EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line << "\n" << ::testing::PrintToString(lines);
        }
        for (const char* folder : c.missing)
            EXPECT_EQ(page(folder), "") << folder;
        for (const char* folder : c.written)
            EXPECT_NE(page(folder), "") << folder;
        exec(restore);
    }
}

TEST_F(CompileSite, ARecompileOfUnchangedPagesListsNoFolder)
{
    build();
    compileAll();
    const struct {
        bool newRun;
        bool listsFolders;
    } recompiles[] = {{false, false}, {true, true}, {false, false}};
    for (const auto& r : recompiles) {
        SCOPED_TRACE(r.newRun ? "first compile of a run" : "recompile");
        if (r.newRun)
            platform::io::resetLeftoverSweepsForTests();
        platform::io::FileDescriptor watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
        ASSERT_TRUE(watch.valid());
        const auto files = pages();
        for (const auto& file : files)
            ASSERT_GE(::inotify_add_watch(watch.get(), file.parent_path().c_str(), IN_OPEN), 0) << file;

        CompileCount count = compileAll();
        EXPECT_EQ(count.failed, 0);
        int listings = 0;
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t n; (n = ::read(watch.get(), buffer, sizeof buffer)) > 0;)
            for (char* at = buffer; at < buffer + n;) {
                auto* event = reinterpret_cast<inotify_event*>(at);
                if (event->mask & IN_ISDIR)
                    ++listings;
                at += sizeof(inotify_event) + event->len;
            }
        EXPECT_EQ(listings > 0, r.listsFolders) << listings << " folders opened";
    }
}
