// The window on a content database with a damaged page of the entry table: the tree that
// could not be read is named on the status line at start, and Compile Total Site reports a
// failure with the reason and leaves every page written before as it was.
#include "CommandTest.h"

#include "tarnwick/commands/CompileCommand.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/utils/PageData.h"
#include "support/DamagedDatabase.h"
#include "support/TestEnv.h"

#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;
using namespace uicmd_test;
using namespace tarnwick;

namespace {

std::map<fs::path, std::string> filesBelow(const fs::path& folder)
{
    std::map<fs::path, std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            found[entry.path()] = test::readFile(entry.path());
    return found;
}

}  // namespace

TEST_F(CommandTest, ADamagedEntryTableIsNamedAtStartAndTheCompileFailsKeepingThePages)
{
    NodePtr blog = stored(root, "category", "blog");
    stored(blog, "entry", "first");
    commands::compileScope(NodePtr());
    ASSERT_EQ(window->getStatusLineManager()->getShownText().rfind("compile HTML done", 0), 0u);
    const fs::path output = outputFolder();
    const auto before = filesBelow(output);
    ASSERT_TRUE(before.count(output / "index.html"));

    // The next start finds one page of the entry table damaged.
    std::string table = db::entryTable();
    window->close();
    window.reset();
    test::damageLeafPage(config::dataFolder() + "Tarnwick.db", table, 0.0);
    window = std::make_unique<MainWindow>();
    window->open();
    root = db::tree::rootNode();
    ASSERT_TRUE(root);
    auto* status = window->getStatusLineManager();
    EXPECT_EQ(status->getErrorMessage(),
              "The site's tree could not be read: database disk image is malformed");

    commands::compileScope(NodePtr());
    EXPECT_EQ(status->getErrorImage(), "priorityHigh.gif");
    EXPECT_EQ(status->getErrorMessage().rfind("compile HTML failed: 2 pages not built: reading the content database "
                                              "failed: database disk image is malformed\t\t ",
                                              0),
              0u)
        << status->getErrorMessage();
    EXPECT_TRUE(filesBelow(output) == before);
}

// The damage lies only among the entries of a category two levels down, where the tree's own
// first levels still read: the start names it all the same, so the site does not look whole.
TEST_F(CommandTest, DamageBelowTheFirstLevelsIsNamedAtStart)
{
    NodePtr blog = stored(root, "category", "blog");
    NodePtr news = stored(blog, "category", "news");
    for (int i = 0; i < 12; ++i)
        stored(news, "entry", "entry " + std::to_string(i), std::string(1500, 'a' + i));
    const std::size_t firstLevel = root->getChildren().size();
    std::string table = db::entryTable();
    window->close();
    window.reset();
    test::damageLeafPage(config::dataFolder() + "Tarnwick.db", table, 1.0);
    window = std::make_unique<MainWindow>();
    window->open();
    root = db::tree::rootNode();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getChildren().size(), firstLevel);
    EXPECT_EQ(window->getStatusLineManager()->getErrorMessage(),
              "The site's tree could not be read: database disk image is malformed");
}
