// The Compile HTML command on a small stored site with the Default template: which pages each
// scope writes, drafts skipped, and the status text for success and for failure.
#include "CommandTest.h"

#include "tarnwick/Actions.h"
#include "tarnwick/Utils.h"
#include "tarnwick/commands/NodeCommands.h"
#include "tarnwick/commands/CompileCommand.h"
#include "tarnwick/utils/PageData.h"
#include "support/TestEnv.h"

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace uicmd_test;
using namespace tarnwick;

namespace {

// The status text of a compile that succeeded.
bool isDone(const std::string& status)
{
    // The whole text must match: the message, two tabs, a space, the duration with four decimals
    // and " seconds", two more tabs and a local time, as in "compile HTML done\t\t 0.0412
    // seconds\t\t" followed by the time.
    static const std::regex done(R"(compile HTML done\t\t \d+\.\d{4} seconds\t\t\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)");
    return std::regex_match(status, done);
}

class CompileCommand : public CommandTest {
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        nodes["home"] = root;
        // The fresh database holds one default category with one default entry; at() throws if it
        // does not, and the set-up fails.
        nodes["default category"] = root->getChildren().at(0);
        nodes["default entry"] = nodes["default category"]->getChildren().at(0);
        nodes["blog"] = stored(root, "category", "blog");
        nodes["sub"] = stored(nodes["blog"], "category", "sub");
        nodes["deep"] = stored(nodes["sub"], "entry", "deep");
        nodes["draft"] = stored(nodes["sub"], "entry", "draft");
        // Stored first as an ordinary entry, then marked draft and saved again; dirty is set by
        // hand because a clean node is not saved.
        setRowStatus(nodes["draft"]->record, statusDraft);
        nodes["draft"]->dirty = true;
        ASSERT_TRUE(commands::save(nodes["draft"]));
    }

    // The nodes whose page file exists.
    std::set<std::string> written() const
    {
        std::set<std::string> names;
        // A node without an output file, or whose file is absent, is left out; the draft never
        // appears in an expected set.
        for (const auto& [name, node] : nodes)
            if (auto file = getOutputFile(*node); file && fs::exists(*file))
                names.insert(name);
        return names;
    }

    std::map<std::string, NodePtr> nodes;
};

}  // namespace

TEST_F(CompileCommand, EachScopeWritesTheHomePageItsAncestorsAndItsSubtree)
{
    struct Case {
        const char* scope;  // "" for the whole site
        std::set<std::string> pages;
    };
    // An entry writes itself and its ancestors up to home, and a category adds its whole subtree.
    // So "deep", "sub" and "blog" give the same four pages, and the draft under sub is skipped in
    // each.
    const std::vector<Case> cases = {
        {"deep", {"home", "blog", "sub", "deep"}},
        {"sub", {"home", "blog", "sub", "deep"}},
        {"blog", {"home", "blog", "sub", "deep"}},
        {"default entry", {"home", "default category", "default entry"}},
        {"", {"home", "default category", "default entry", "blog", "sub", "deep"}},
    };
    fs::path output = outputFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scope);
        // Cleared each time, so a case sees only the pages it wrote.
        fs::remove_all(output);
        // An empty scope passes a null node, which compiles the whole site.
        commands::compileScope(*c.scope ? nodes.at(c.scope) : NodePtr());
        EXPECT_EQ(written(), c.pages);
        std::string status = window->getStatusLineManager()->getShownText();
        EXPECT_TRUE(isDone(status)) << status;
    }
}

TEST_F(CompileCommand, APageThatFailsIsReportedAsAFailure)
{
    // Only deep fails under sub, so the count is 1, and home, blog and sub are still written.
    setRowTemplate(nodes["deep"]->record, "999");  // no such template
    commands::compileScope(nodes["sub"]);
    auto* status = window->getStatusLineManager();
    EXPECT_EQ(status->getErrorImage(), "priorityHigh.gif");
    EXPECT_EQ(status->getErrorMessage().rfind("compile HTML failed: 1 pages not built\t\t ", 0), 0u)
        << status->getErrorMessage();
    EXPECT_EQ(written(), (std::set<std::string>{"home", "blog", "sub"}));
}

// The pages link style sheets that are not there: the compile reports a failure naming them,
// after building the pages all the same, and the next compile copies them.
TEST_F(CompileCommand, AFailedStyleSheetCopyMakesTheCompileAFailureUntilTheNextCopies)
{
    const fs::path css = fs::path(outputFolder()) / "css";
    fs::remove_all(css);
    // A file where the css folder belongs makes the copy fail.
    test::writeFile(css, "a file where the style sheets' folder belongs");
    // With no row under the pointer, the action compiles the whole site, as the last test shows.
    pointAtFreeSpace();
    compileHtmlAction().run();
    auto* status = window->getStatusLineManager();
    EXPECT_EQ(status->getErrorImage(), "priorityHigh.gif");
    EXPECT_TRUE(status->getErrorMessage().starts_with(
        "compile HTML failed: style sheets of template \"Default\" not copied: "))
        << status->getErrorMessage();
    EXPECT_EQ(written(), (std::set<std::string>{"home", "default category", "default entry", "blog", "sub", "deep"}));

    // With the file gone, the next compile makes the folder and copies the sheets into it.
    fs::remove(css);
    compileHtmlAction().run();
    EXPECT_TRUE(isDone(status->getShownText())) << status->getShownText();
    EXPECT_TRUE(fs::exists(css / "1" / "styles.css"));
}

TEST_F(CompileCommand, TheActionCompilesTheClickedNodeOrTheWholeSite)
{
    // The action compiles the clicked node: deep, its ancestors and home.
    click(nodes["deep"]);
    compileHtmlAction().run();
    EXPECT_EQ(written(), (std::set<std::string>{"home", "blog", "sub", "deep"}));

    fs::remove_all(outputFolder());
    pointAtFreeSpace();
    compileHtmlAction().run();
    EXPECT_EQ(written(), (std::set<std::string>{"home", "default category", "default entry", "blog", "sub", "deep"}));
}
