// A read of the content database that fails once, during a whole-site compile, fails the page
// that met it and nothing else: that page is not written and counts as failed, and no list or
// text made from the failed read is kept for a later page. Every later page, in this compile and
// the next, is built from a whole read, as in a compile that met no failure.
#include "SiteFixture.h"

#include "support/ReadFailsOnce.h"
#include "tarnwick/compileHtml/CompileRun.h"
#include "tarnwick/compileHtml/NodeCompile.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/utils/Nodes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace tarnwick;
using namespace tarnwick::compileHtml;
using tarnwick::test::ReadFailsOnce;

namespace {

class TransientReadFailure : public tarnwick::test::SiteFixture {
protected:
    // Every page with its content, by its path below the output folder.
    std::map<std::string, std::string> pageFiles() const
    {
        std::map<std::string, std::string> found;
        for (const fs::path& file : pages())
            found[file.lexically_relative(outputDir()).string()] = tarnwick::test::readFile(file);
        return found;
    }

    void removePages() const
    {
        for (const fs::path& file : pages())
            fs::remove(file);
    }

    // The pages that are missing from `written` or differ from `expected`, and those written
    // beyond it.
    static std::vector<std::string> differing(const std::map<std::string, std::string>& expected,
                                              const std::map<std::string, std::string>& written)
    {
        std::vector<std::string> names;
        for (const auto& [name, content] : expected) {
            auto found = written.find(name);
            if (found == written.end())
                names.push_back(name + " (missing)");
            else if (found->second != content)
                names.push_back(name);
        }
        for (const auto& [name, content] : written)
            if (!expected.count(name))
                names.push_back(name + " (not expected)");
        return names;
    }

    // The children of the node are read: the statements of that read name its id as parent.
    static std::string childrenRead(const NodePtr& node) { return "\"parent\" = '" + nodeId(*node) + "'"; }
};

TEST_F(TransientReadFailure, FailsOnlyThePageThatMetItAndLaterPagesReadAfresh)
{
    // Oldest first: the newest come first in the tree, and the walk for the site's entry list
    // ends at its last entry, before the category of pages.
    NodePtr pinnedPages = addCategory(root, "Pinned pages", "pinned pages");
    NodePtr pinned = addPage(pinnedPages, "Pinned", "pinned", "The *pinned* page.");
    NodePtr alpha = addCategory(root, "Alpha", "alpha");
    NodePtr alphaOne = addEntry(alpha, "Alpha one", "alpha one", "First of alpha.");
    addEntry(alpha, "Alpha two", "alpha two", "Second of alpha.");
    NodePtr beta = addCategory(root, "Beta", "beta");
    addEntry(beta, "Beta one", "beta one", "First of beta.");
    addEntry(beta, "Beta two", "beta two", "Second of beta.");
    // The home page shows an entry and a page on top of its own list.
    set("stickyId", nodeId(*alphaOne) + "," + nodeId(*pinned));

    root = reloadTree();
    ASSERT_EQ(compileAll().failed, 0);
    const auto whole = pageFiles();
    ASSERT_EQ(whole.size(), 9u);
    ASSERT_NE(whole.at("index.html").find("The <em>pinned</em> page."), std::string::npos);

    // The walk for the site's entry list ends before the category of pages: its children are
    // first read for the sticky list.
    root = reloadTree();
    getEntryNodes(*root, true);
    for (const NodePtr& category : root->getChildren())
        ASSERT_EQ(category->children.empty(), nodeId(*category) == nodeId(*pinnedPages)) << category->toString();

    // Each read is the first of its node's children in a compile from a fresh root, where
    // the home page (built first) makes a list that later pages would reuse.
    const struct {
        const char* list;
        NodePtr category;
    } cases[] = {
        {"the site's entry list, which every category and entry page shows", beta},
        {"the home page's sticky list, kept on the root for its next compile", pinnedPages},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        root = reloadTree();  // nothing kept from an earlier compile, as after a start
        removePages();
        CompileCount count;
        {
            ReadFailsOnce failure(db::connection().handle(), childrenRead(c.category));
            count = compileAll();
            ASSERT_NE(failure.failed(), "") << "no read failed";
        }
        EXPECT_EQ(count.failed, 1);
        EXPECT_EQ(count.built, 8);
        auto expected = whole;
        expected.erase("index.html");  // met the failure: not written
        EXPECT_EQ(differing(expected, pageFiles()), std::vector<std::string>());

        // The next compile on the same tree reads without failure: every page is whole.
        count = compileAll();
        EXPECT_EQ(count.failed, 0);
        EXPECT_EQ(differing(whole, pageFiles()), std::vector<std::string>());
    }
}

// A text remembered for the pages of a compile run that was made while a read failed goes to
// the page that asked for it only; the next page asking for it gets it made again.
TEST_F(TransientReadFailure, ATextMadeWhileAReadFailedIsMadeAgainForTheNextPage)
{
    NodePtr alpha = addCategory(root, "Alpha", "alpha");
    addEntry(alpha, "Alpha one", "alpha one", "First of alpha.");
    root = reloadTree();
    NodePtr fresh = root->getChildren().at(0);
    auto make = [&] { return std::to_string(fresh->getChildren().size()) + " entries"; };
    const std::string key = RunKey("entries").add(fresh.get()).text();

    CompileRun run;
    {
        ReadFailsOnce failure(db::connection().handle(), childrenRead(fresh));
        EXPECT_EQ(CompileRun::remembered(key, make), "0 entries");
        ASSERT_NE(failure.failed(), "") << "no read failed";
    }
    EXPECT_EQ(CompileRun::remembered(key, make), "1 entries");
}

}  // namespace
