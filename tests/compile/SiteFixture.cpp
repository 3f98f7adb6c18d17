/*
 * Builds the site a compile test runs on. SetUp starts the configuration, points its output at the
 * fixture's temporary folder, opens the content database, empties the entry table, loads the
 * author and template lists and makes the root node; TearDown releases these in reverse. The add
 * helpers fill a node's record and store it through treeInsert. reopenDatabase drops every holder
 * of the old connection before closing it, so a callback can change the database file while
 * nothing has it open.
 */
#include "SiteFixture.h"

#include "corvel/database/sqlite/Cursor.h"
#include "tarnwick/compileHtml/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/db/authors/AuthorsTable.h"
#include "tarnwick/db/templates/TemplatesTable.h"
#include "tarnwick/db/tree/TreeInsert.h"
#include "tarnwick/utils/Fields.h"

namespace fs = std::filesystem;

namespace tarnwick::test {

void SiteFixture::SetUp()
{
    // The configuration has to be started before set(), which writes into config::siteStore().
    config::initialize();
    ASSERT_NE(config::config(), nullptr);
    set("outputDirectory", output_.str() + "/");
    set("siteName", "Fixture Site");
    set("siteUrl", "http://example.test/");
    compileHtml::installCssDeployment();
    database_ = std::make_unique<db::DB>();
    // Each insert is its own transaction; the tests need no durability. The site starts
    // without the default category and entry.
    corvel::database::sqlite::Cursor cursor(db::connection());
    // synchronous is a per-connection setting, so reopenDatabase issues it again on its new
    // connection.
    cursor.execute("PRAGMA synchronous=OFF");
    cursor.execute("DELETE FROM " + db::quoteName(db::entryTable()));
    cursor.close();
    authors_ = std::make_unique<db::authors::AuthorsGuiNode>(db::authors::getAuthors());
    templates_ = std::make_unique<db::templates::TemplatesGuiNode>(db::templates::getTemplates());
    // The root is made last, so the tree it reads already lacks the deleted entry rows.
    root = db::tree::makeRootNode();
}

void SiteFixture::TearDown()
{
    // The global root reference goes first, so the tree can be freed before the database it was
    // read from, and the configuration is reset last.
    db::tree::setRootNode(nullptr);
    root.reset();
    templates_.reset();
    authors_.reset();
    database_.reset();
    config::resetForTests();
}

void SiteFixture::set(const std::string& key, const std::string& value) { config::siteStore()->setValue(key, value); }

NodePtr SiteFixture::store(const NodePtr& node, const std::string& title, const std::string& basename,
                           const std::map<std::string, std::string>& columns)
{
    setRowTitle(node->record, title);
    setRowBasename(node->record, basename);
    for (const auto& [column, value] : columns)
        setField(node->record, column, value);
    // EXPECT rather than ASSERT: a failed insert marks the test failed and names the title, and
    // the node is still returned.
    EXPECT_TRUE(db::tree::treeInsert(*node)) << title;
    return node;
}

NodePtr SiteFixture::addCategory(const NodePtr& parent, const std::string& title, const std::string& basename,
                                 const std::map<std::string, std::string>& columns)
{
    return store(parent->createDefaultCategory(), title, basename, columns);
}

NodePtr SiteFixture::addEntry(const NodePtr& parent, const std::string& title, const std::string& basename,
                              const std::string& body, const std::map<std::string, std::string>& columns)
{
    NodePtr node = parent->createDefaultEntry();
    setRowBody(node->record, body);
    return store(node, title, basename, columns);
}

NodePtr SiteFixture::addPage(const NodePtr& parent, const std::string& title, const std::string& basename,
                             const std::string& body, const std::map<std::string, std::string>& columns)
{
    NodePtr node = parent->createDefaultPage();
    setRowBody(node->record, body);
    return store(node, title, basename, columns);
}

void SiteFixture::addCategories(int categories, int entries)
{
    // The counters advance in the loop headers, so names go on across calls: addCategories(2, 3)
    // then addCategories(1, 1) gives categories 0 to 2 and entries 0 to 6.
    for (int c = 0; c < categories; ++c, ++categoriesAdded_) {
        std::string name = "category " + std::to_string(categoriesAdded_);
        NodePtr category = addCategory(root, name, name);
        for (int e = 0; e < entries; ++e, ++entriesAdded_) {
            std::string entry = "entry " + std::to_string(entriesAdded_);
            addEntry(category, entry, entry, "Body of " + entry + ".\n\nA *second* paragraph.");
        }
    }
}

compileHtml::CompileCount SiteFixture::compileAll()
{
    compileHtml::CompileCount count;
    count.add(compileHtml::compilePage(*root, true));
    count += compileHtml::compileChildren(*root, true, true);
    return count;
}

NodePtr SiteFixture::reloadTree()
{
    root = db::tree::makeRootNode();
    return root;
}

NodePtr SiteFixture::reopenDatabase(const std::function<void()>& whileClosed)
{
    // Every holder of the tree and the connection is dropped before whileClosed runs. The entry
    // table is not emptied again, so the stored rows survive the reopen.
    db::tree::setRootNode(nullptr);
    root.reset();
    database_.reset();
    if (whileClosed)
        whileClosed();
    database_ = std::make_unique<db::DB>();
    corvel::database::sqlite::Cursor cursor(db::connection());
    cursor.execute("PRAGMA synchronous=OFF");
    cursor.close();
    return reloadTree();
}

std::string SiteFixture::page(const std::string& folder) const
{
    // An empty folder names the home page directly below outputDir(); a missing file gives an
    // empty string rather than an error.
    fs::path file = (folder.empty() ? outputDir() : outputDir() / folder) / "index.html";
    return fs::exists(file) ? readFile(file) : std::string();
}

std::vector<fs::path> SiteFixture::pages() const
{
    std::vector<fs::path> found;
    // Only files named index.html count, at any depth. Their order is that of the directory
    // iterator, which is unspecified.
    for (const auto& entry : fs::recursive_directory_iterator(outputDir()))
        if (entry.is_regular_file() && entry.path().filename() == "index.html")
            found.push_back(entry.path());
    return found;
}

int countOf(const std::string& text, const std::string& what)
{
    int count = 0;
    // The search goes on after each match, so overlaps are not counted: countOf("aaaa", "aa") is
    // 2.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

}  // namespace tarnwick::test
