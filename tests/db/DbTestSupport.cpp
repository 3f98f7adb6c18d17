/*
 * Implements the DbTest fixture. SetUp points XDG_DATA_HOME at the test's own temporary folder
 * before the configuration starts, so the configuration and Tarnwick.db land there. It then opens
 * the database, makes the root node and installs the recording hooks, and TearDown undoes these
 * steps in reverse. query, scalar and exec each open a fresh cursor on the shared connection.
 * store and buildFixture add nodes through treeInsert, and expectInvariant checks the rows against
 * each other and against the loaded tree.
 */
#include "DbTestSupport.h"

#include "tarnwick/db/tree/TreeInsert.h"
#include "tarnwick/utils/Nodes.h"

#include <cstdlib>
#include <set>

namespace db_test {

namespace sql = corvel::database::sqlite;

void DbTest::SetUp()
{
    ::setenv("XDG_DATA_HOME", home_.str().c_str(), 1);
    config::initialize();
    ASSERT_NE(config::config(), nullptr);
    db_ = std::make_unique<db::DB>();
    root_ = db::tree::makeRootNode();
    // From here on, status texts and errors meant for the window are recorded in hooks_.
    engine::installOutputHooks(&hooks_);
}

void DbTest::TearDown()
{
    // The global hooks and root are cleared before the objects they point at are freed.
    engine::installOutputHooks(nullptr);
    db::tree::setRootNode(nullptr);
    root_.reset();
    db_.reset();
    config::resetForTests();
}

void DbTest::reopen()
{
    // The global root pointer is cleared before root_ and the database are released, and then a
    // new DB opens the same file, as a second start would.
    db::tree::setRootNode(nullptr);
    root_.reset();
    db_.reset();
    db_ = std::make_unique<db::DB>();
    root_ = db::tree::makeRootNode();
}

std::filesystem::path DbTest::dataFolder() const { return config::dataFolder(); }

std::vector<RowMap> DbTest::query(const std::string& text, const db::Values& values)
{
    std::vector<RowMap> rows;
    sql::Cursor cursor(db::connection());
    // execute reports whether a first row exists, and next reports each further row, so an empty
    // result gives an empty vector.
    for (bool row = cursor.execute(text, values); row; row = cursor.next())
        rows.push_back(db::readRow(cursor));
    return rows;
}

std::string DbTest::scalar(const std::string& text, const db::Values& values)
{
    sql::Cursor cursor(db::connection());
    // Expects at least one row and gives the first column of the first one.
    EXPECT_TRUE(cursor.execute(text, values)) << text;
    return cursor.getText(0);
}

void DbTest::exec(const std::string& text)
{
    sql::Cursor cursor(db::connection());
    cursor.executeScript(text, nullptr);
}

std::map<std::string, RowMap> DbTest::entryRows()
{
    std::map<std::string, RowMap> rows;
    // Rows are keyed by their id text; the table name is quoted before it goes into the SQL.
    for (auto& row : query("SELECT * FROM " + db::quoteName(db::entryTable())))
        rows[row.at("id")] = row;
    return rows;
}

NodePtr DbTest::store(const NodePtr& parent, const std::string& kind, const std::string& title,
                      const std::string& status)
{
    // Any kind other than "category" or "page" gives an entry.
    NodePtr node = kind == "category" ? parent->createDefaultCategory()
                   : kind == "page"   ? parent->createDefaultPage()
                                      : parent->createDefaultEntry();
    setRowTitle(node->record, title);
    // The title doubles as the basename, so titles within one test must differ, since the engine
    // refuses a duplicate basename.
    setRowBasename(node->record, title);
    setRowBody(node->record, "Body of " + title);
    setRowStatus(node->record, status);
    EXPECT_TRUE(db::tree::treeInsert(*node)) << title;
    return node;
}

Fixture DbTest::buildFixture()
{
    // Parents are stored before their children so that each parent already has an id when its
    // children are stored.
    Fixture f;
    f.news = store(root_, "category", "Blog");
    f.hello = store(f.news, "entry", "Hello");
    f.draft = store(f.news, "entry", "Draft", "1");
    f.sub = store(f.news, "category", "Sub");
    f.deep = store(f.sub, "entry", "Deep");
    f.empty = store(root_, "category", "Empty");
    return f;
}

namespace {

// Walks the loaded tree depth first, checking each child's parent link and its path; stored
// children are also matched against their row's path, order id and parent id.
void checkLoaded(const NodePtr& node, const std::map<std::string, RowMap>& rows)
{
    for (const auto& child : node->children) {
        EXPECT_EQ(child->parentNode(), node) << child->toString();
        // A node without an id has no row yet, so only its parent link is checked, but its
        // children are still walked.
        if (hasId(child)) {
            EXPECT_EQ(rowBelongto(child->record), child->computeBelongto()) << child->toString();
            auto it = rows.find(nodeId(*child));
            if (it == rows.end()) {
                ADD_FAILURE() << "stored node without row: " << child->toString();
            } else {
                EXPECT_EQ(rowBelongto(it->second), rowBelongto(child->record)) << child->toString();
                EXPECT_EQ(rowOrderId(it->second), rowOrderId(child->record)) << child->toString();
                EXPECT_EQ(getField(it->second, "parent"), nodeId(*node)) << child->toString();
            }
        }
        checkLoaded(child, rows);
    }
}

}  // namespace

void DbTest::expectInvariant()
{
    // A mutation that failed half-way must not leave a transaction open.
    EXPECT_TRUE(db::connection().autoCommit()) << "a transaction was left open";
    auto rows = entryRows();
    for (const auto& [id, row] : rows) {
        // The set starts with the row's own id, so a parent chain that returns to this row or to
        // any ancestor on it is caught as a cycle.
        std::set<std::string> seen{id};
        // Builds the expected path by prepending each ancestor's order id until parent "0"; for
        // row 2 of order 2 below row 1 of order 1 this gives "000001 000002", and the root's
        // 000000 is added when the path is compared.
        std::string path = formatId(rowOrderId(row));
        for (std::string parent = getField(row, "parent"); parent != "0";) {
            auto it = rows.find(parent);
            if (it == rows.end()) {
                ADD_FAILURE() << "row " << id << " has a missing ancestor " << parent;
                break;
            }
            if (!seen.insert(parent).second) {
                ADD_FAILURE() << "row " << id << " is in a cycle";
                break;
            }
            path = formatId(rowOrderId(it->second)) + " " + path;
            parent = getField(it->second, "parent");
        }
        EXPECT_EQ(rowBelongto(row), "000000 " + path) << "row " << id << " " << rowTitle(row);
    }
    // After the rows agree with each other, the tree in memory is checked against them.
    checkLoaded(root_, rows);
}

}  // namespace db_test
