/*
 * Tests of how the entry tree is stored and read back: saving, lazy loading of children, inserts
 * that fail, reorders, moves, removals, the caches a category update refreshes and the query plan
 * of a child load. Each test works on the DbTest fixture's tree below root_. It calls reopen() to
 * read the tree anew from the database, so that what it checks is what was stored and not what
 * memory holds. It calls expectInvariant() after each change. Batch tests plant a trigger named
 * injected that fails updates of one row, and drop it again before the next case.
 */
#include "DbTestSupport.h"

#include "tarnwick/db/tree/TreeGet.h"
#include "tarnwick/db/tree/TreeInsert.h"
#include "tarnwick/db/tree/TreeRemove.h"
#include "tarnwick/db/tree/TreeUpdate.h"
#include "tarnwick/utils/Nodes.h"

using namespace db_test;
namespace tree = tarnwick::db::tree;

namespace {

// Titles via toString, in the given order, so that orders compare as plain string vectors.
std::vector<std::string> titles(const NodeList& nodes)
{
    std::vector<std::string> result;
    for (const auto& node : nodes)
        result.push_back(node->toString());
    return result;
}

// Goes through getChildren, so it may load the parent's children first. A missing title records a
// failure and returns nullptr instead of stopping the test.
NodePtr childTitled(const NodePtr& parent, const std::string& title)
{
    for (const auto& child : parent->getChildren())
        if (child->toString() == title)
            return child;
    ADD_FAILURE() << "no child " << title << " below " << parent->toString();
    return nullptr;
}

// Walks only the children vector, never getChildren, so it visits what is already in memory and
// loads nothing; the batch test relies on this to snapshot loaded nodes only.
void forEachLoaded(const NodePtr& node, const std::function<void(const NodePtr&)>& visit)
{
    for (const auto& child : node->children) {
        visit(child);
        forEachLoaded(child, visit);
    }
}

// Makes every UPDATE of the row with this title fail, as a full disk or a broken row would.
std::string failUpdatesOf(const std::string& title)
{
    // BEFORE UPDATE with RAISE(ABORT) leaves the row untouched and fails the statement, while
    // inserts and reads still work. Only one such trigger can exist at a time, because each one
    // takes the name injected.
    return "CREATE TRIGGER injected BEFORE UPDATE ON entry_1 WHEN OLD.title = '" + title +
           "' BEGIN SELECT RAISE(ABORT, 'injected failure'); END;";
}

}  // namespace

TEST_F(DbTest, FixtureTreeIsStoredThroughTheSavePathAndReadBack)
{
    Fixture f = buildFixture();
    EXPECT_FALSE(f.deep->dirty);
    // A stored entry's order id starts equal to its own id.
    EXPECT_EQ(nodeId(*f.deep), nodeOrderId(*f.deep));
    // The stored path runs from "0" through each ancestor's id down to the node's own id.
    EXPECT_EQ(rowBelongto(f.deep->record),
              formatIdPath({"0", nodeId(*f.news), nodeId(*f.sub), nodeId(*f.deep)}));
    // A first child gave its parent its child type, and the parent was stored with it.
    EXPECT_EQ(rowChildType(f.news->record), "1");
    expectInvariant();

    // From here on every check reads what the database holds.
    reopen();
    EXPECT_EQ(titles(root_->getChildren()),
              (std::vector<std::string>{"Empty", "Blog", trSite("install default category title")}));
    NodePtr news = childTitled(root_, "Blog");
    EXPECT_EQ(titles(news->getChildren()), (std::vector<std::string>{"Sub", "Draft", "Hello"}));
    EXPECT_EQ(rowChildType(news->record), "1");
    NodePtr sub = childTitled(news, "Sub");
    EXPECT_EQ(titles(sub->getChildren()), (std::vector<std::string>{"Deep"}));
    EXPECT_FALSE(sub->children[0]->dirty);
    EXPECT_EQ(rowBody(sub->children[0]->record), "Body of Deep");

    // Drafts are skipped among siblings; pages and categories count.
    NodePtr hello = childTitled(news, "Hello");
    EXPECT_EQ(hello->getPreviousNode(), sub);
    EXPECT_EQ(sub->getNextNode(), hello);
    EXPECT_EQ(hello->getNextNode(), nullptr);
    EXPECT_EQ(root_->getNextNode(), nullptr);

    // Published entries anywhere below a category, by stored path.
    auto ids = tree::treeGetEntries_idAA(*news, "order_id", "100");
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids.count(nodeId(*hello)), 1u);
    EXPECT_EQ(ids.count(nodeId(*sub->children[0])), 1u);
    EXPECT_EQ(tree::treeGetEntries_idAA(*root_, "order_id", "100").size(), 3u);
    EXPECT_EQ(tree::treeGetEntries_idAA(*root_, "order_id", "1").size(), 1u);
    // A column argument that carries SQL yields nothing rather than being run.
    EXPECT_TRUE(tree::treeGetEntries_idAA(*root_, "title; DROP TABLE site", "100").empty());
    expectInvariant();
}

TEST_F(DbTest, ChildrenLoadLazilyAndWithTheSiteOrder)
{
    Fixture f = buildFixture();
    config::siteStore()->setValue("entryOrder", "ascending");
    reopen();
    // Right after reopen the root has loaded no children, yet childCount already reports 3.
    EXPECT_TRUE(root_->children.empty());
    EXPECT_EQ(root_->childCount(), 3u);
    NodePtr news = childTitled(root_, "Blog");
    // With entryOrder set to ascending, the order is the reverse of the descending one seen in the
    // first test.
    EXPECT_EQ(titles(news->getChildren()), (std::vector<std::string>{"Hello", "Draft", "Sub"}));

    // An unstored category never asks; a stored empty one asks again each time.
    NodePtr fresh = news->createDefaultCategory();
    EXPECT_TRUE(fresh->getChildren().empty());
    NodePtr empty = childTitled(root_, "Empty");
    EXPECT_TRUE(empty->getChildren().empty());
    // The row goes in by direct SQL, past the tree code. Its path is the parent's path plus the
    // order id 99, padded to six digits.
    exec("INSERT INTO entry_1 (basename,title,status,parent,type,created_on,modified_on,order_id,belongto) "
         "VALUES ('late','Late','0','" + nodeId(*empty) + "','1','x','x',99,'" + nodeBelongto(*empty) + " 000099')");
    // The stored empty category queried again and found the new row.
    EXPECT_EQ(titles(empty->getChildren()), (std::vector<std::string>{"Late"}));
    // The unstored category is taken out so that expectInvariant sees stored nodes only.
    news->removeChild(fresh);
    expectInvariant();
}

TEST_F(DbTest, InsertRefusesMissingColumnsAndStoresNothingOnFailure)
{
    NodePtr entry = root_->createDefaultEntry();
    setRowBasename(entry->record, "untitled");
    // A title of only spaces counts as missing. The refusal comes after created_on was filled in,
    // and the node stays dirty.
    setRowTitle(entry->record, "  ");
    EXPECT_FALSE(tree::treeInsert(*entry));
    EXPECT_EQ(hooks_.errors, (std::vector<std::string>{"save not executed: titlecan not be null"}));
    EXPECT_FALSE(rowCreatedOn(entry->record).empty());
    EXPECT_TRUE(entry->dirty);

    // A duplicate basename is refused by the engine: no row, no id, still dirty.
    setRowTitle(entry->record, "Copy");
    // This basename is the one the installed default entry already has.
    setRowBasename(entry->record, trSite("install default entry basename"));
    EXPECT_FALSE(tree::treeInsert(*entry));
    EXPECT_FALSE(hasId(entry));
    EXPECT_TRUE(entry->dirty);

    // The path update after the insert fails: the insert is rolled back with it.
    exec("CREATE TRIGGER injected BEFORE UPDATE ON entry_1 WHEN OLD.title = 'Fresh' "
         "BEGIN SELECT RAISE(ABORT, 'injected failure'); END;");
    setRowTitle(entry->record, "Fresh");
    setRowBasename(entry->record, "fresh");
    auto before = entryRows();
    EXPECT_FALSE(tree::treeInsert(*entry));
    EXPECT_EQ(entryRows(), before);
    EXPECT_FALSE(hasId(entry));
    EXPECT_TRUE(entry->dirty);
    exec("DROP TRIGGER injected");
    // The same node stores once the trigger is gone.
    EXPECT_TRUE(tree::treeInsert(*entry));
    EXPECT_FALSE(entry->dirty);
    expectInvariant();
}

TEST_F(DbTest, ReorderKeepsTheOrderIdOfEachPositionAndStoresTheRun)
{
    NodePtr cat = store(root_, "category", "Cat");
    for (const char* title : {"A", "B", "C", "D", "E"})
        store(cat, "entry", title);
    // Loaded in the default descending order: E D C B A. Moves are (from, to) positions.
    struct Case {
        std::size_t from, to;
        std::vector<std::string> order;
    } cases[] = {
        {2, 0, {"C", "E", "D", "B", "A"}},  // the third of five before the first
        {0, 4, {"E", "D", "B", "A", "C"}},
        {1, 2, {"E", "B", "D", "A", "C"}},
        {3, 3, {"E", "B", "D", "A", "C"}},
    };
    reopen();
    for (const auto& c : cases) {
        NodePtr node = childTitled(root_, "Cat");
        std::vector<std::string> orderIds = orderIdsOf(node->getChildren());
        ASSERT_TRUE(node->reorderChild(node->children[c.from], c.to));
        EXPECT_EQ(titles(node->children), c.order);
        EXPECT_EQ(orderIdsOf(node->children), orderIds) << "positions keep their order ids";
        expectInvariant();
        reopen();
        EXPECT_EQ(titles(childTitled(root_, "Cat")->getChildren()), c.order) << "stored";
    }
}

TEST_F(DbTest, ReorderingCategoriesRewritesThePathsOfTheirWholeSubtrees)
{
    buildFixture();
    // Blog moves first while its subtree is unloaded; the paths below it must still be rewritten
    // in the table.
    reopen();  // nothing below the root is loaded
    NodePtr news = childTitled(root_, "Blog");
    ASSERT_TRUE(root_->reorderChild(news, 0));
    EXPECT_EQ(titles(root_->children), (std::vector<std::string>{"Blog", "Empty", trSite("install default category title")}));
    expectInvariant();  // checks Deep's stored path too
}

TEST_F(DbTest, ReorderRefusesAnUnstoredNodeInTheRun)
{
    NodePtr cat = store(root_, "category", "Cat");
    NodePtr a = store(cat, "entry", "A");
    NodePtr fresh = cat->createDefaultEntry();
    NodePtr b = store(cat, "entry", "B");
    // The run from B to position 0 passes over the unstored entry, so the whole reorder is refused
    // and memory keeps its order.
    EXPECT_FALSE(cat->reorderChild(b, 0));
    EXPECT_EQ(titles(cat->children), (std::vector<std::string>{"A", "[default entry]", "B"}));
    cat->removeChild(fresh);
    expectInvariant();
}

TEST_F(DbTest, MoveRulesAndStoredResult)
{
    struct Case {
        const char* node;
        const char* target;  // "root" or a title
        bool accepted;
    } cases[] = {
        {"Blog", "Sub", false},  // into its own subtree
        {"Sub", "Sub", false},   // onto itself
        {"Sub", "Blog", false},  // already there
        {"Hello", "Empty", true},
        {"Sub", "root", true},  // Deep follows, though it was never loaded
        {"Deep", "Empty", true},
    };
    buildFixture();
    for (const auto& c : cases) {
        reopen();
        auto find = [&](const std::string& title) -> NodePtr {
            if (title == "root")
                return root_;
            return root_->findNode(true, [&](const NodePtr& n) { return n->toString() == title; });
        };
        NodePtr node = find(c.node);
        NodePtr target = find(c.target);
        ASSERT_TRUE(node && target) << c.node << " -> " << c.target;
        NodePtr former = node->parentNode();
        auto before = entryRows();
        bool moved = target->adoptChild(node);
        EXPECT_EQ(moved, c.accepted) << c.node << " -> " << c.target;
        if (moved) {
            // After an accepted adoptChild, the test itself takes the node out of its former
            // parent's children.
            EXPECT_TRUE(former->removeChild(node));
            EXPECT_EQ(node->parentNode(), target);
        } else {
            // A refused move writes no row and keeps the node's parent.
            EXPECT_EQ(entryRows(), before);
            EXPECT_EQ(node->parentNode(), former);
        }
        expectInvariant();
    }
    reopen();
    NodePtr empty = childTitled(root_, "Empty");
    EXPECT_EQ(titles(empty->getChildren()), (std::vector<std::string>{"Deep", "Hello"}));
    EXPECT_EQ(rowChildType(empty->record), "1");
    EXPECT_TRUE(childTitled(root_, "Sub")->getChildren().empty());

    NodePtr unstored = empty->createDefaultEntry();
    // An unstored node cannot be moved.
    EXPECT_FALSE(root_->adoptChild(unstored));
    empty->removeChild(unstored);
    expectInvariant();
}

TEST_F(DbTest, AFailureInTheMiddleOfABatchLeavesDatabaseAndMemoryAsTheyWere)
{
    Fixture f = buildFixture();
    NodePtr cat = store(root_, "category", "Cat");
    for (const char* title : {"A", "B", "C"})
        store(cat, "entry", title);
    reopen();
    NodePtr node = childTitled(root_, "Cat");
    // Loads Cat's children, so node->children is C B A. The first case moves A to the front, which
    // rewrites C's and B's rows; it fails at B.
    node->getChildren();  // C B A

    struct Case {
        const char* failing;
        std::function<bool()> batch;
    } cases[] = {
        // The middle row of a reorder run.
        {"B", [&] { return node->reorderChild(node->children[2], 0); }},
        // A descendant of a moved category, which is not loaded.
        {"Deep", [&] {
             NodePtr sub = childTitled(childTitled(root_, "Blog"), "Sub");
             return childTitled(root_, "Empty")->adoptChild(sub);
         }},
        // A descendant of a reordered category.
        {"Deep", [&] { return root_->reorderChild(childTitled(root_, "Blog"), 0); }},
    };
    for (const auto& c : cases) {
        exec(failUpdatesOf(c.failing));
        auto rows = entryRows();
        auto order = titles(root_->children);
        auto catOrder = titles(node->children);
        // Keyed by raw pointer over the loaded nodes only. A node that the batch itself loaded has
        // no entry and is skipped in the comparison below.
        std::map<TreeGuiNode*, RowMap> records;
        forEachLoaded(root_, [&](const NodePtr& n) { records[n.get()] = n->record; });
        EXPECT_FALSE(c.batch()) << c.failing;
        EXPECT_EQ(entryRows(), rows);
        EXPECT_EQ(titles(root_->children), order);
        EXPECT_EQ(titles(node->children), catOrder);
        forEachLoaded(root_, [&](const NodePtr& n) {
            if (records.count(n.get())) {
                EXPECT_EQ(n->record, records[n.get()]) << n->toString();
            }
        });
        expectInvariant();
        // Dropped each time, so that the next case can create its own trigger under the same name.
        exec("DROP TRIGGER injected");
    }
}

TEST_F(DbTest, RemovedNodeHasNoNeighbours)
{
    NodePtr cat = childTitled(root_, trSite("install default category title"));
    NodePtr welcome = childTitled(cat, trSite("install default entry title"));
    NodePtr a = store(cat, "entry", "A");
    NodePtr b = store(cat, "entry", "B");
    ASSERT_EQ(titles(cat->getChildren()), (std::vector<std::string>{welcome->toString(), "A", "B"}));
    EXPECT_EQ(a->getPreviousNode(), welcome);
    EXPECT_EQ(a->getNextNode(), b);

    // treeRemove deletes the row and removeChild takes the node out of memory; the test needs
    // both.
    EXPECT_TRUE(tree::treeRemove(*a));
    EXPECT_TRUE(cat->removeChild(a));
    // Its former siblings moved up; none of them is its neighbour any more.
    EXPECT_EQ(a->getPreviousNode(), nullptr);
    EXPECT_EQ(a->getNextNode(), nullptr);
    EXPECT_EQ(b->getPreviousNode(), welcome);
    EXPECT_EQ(welcome->getNextNode(), b);
    expectInvariant();
}

TEST_F(DbTest, RemoveKeepsRowsWithChildrenAndResetsTheChildType)
{
    Fixture f = buildFixture();
    reopen();
    NodePtr news = childTitled(root_, "Blog");
    // Memory knows no children of News yet; the table does.
    EXPECT_FALSE(tree::treeRemove(*news));
    NodePtr sub = childTitled(news, "Sub");
    NodePtr deep = childTitled(sub, "Deep");
    EXPECT_TRUE(tree::treeRemove(*deep));
    EXPECT_TRUE(sub->removeChild(deep));
    // Sub lost its only child, so its child type was stored as "3" and the node is not dirty.
    EXPECT_EQ(rowChildType(sub->record), "3");
    EXPECT_FALSE(sub->dirty);
    EXPECT_FALSE(sub->removeChild(deep));  // no children: nothing shown
    EXPECT_FALSE(news->removeChild(deep));
    EXPECT_EQ(hooks_.statuses, (std::vector<std::string>{"removed", "not removed"}));
    // An unstored entry is not removed. pop_back drops it, since createDefaultEntry added it as
    // the last child.
    EXPECT_FALSE(tree::treeRemove(*news->createDefaultEntry()));
    news->children.pop_back();
    reopen();
    EXPECT_EQ(rowChildType(childTitled(childTitled(root_, "Blog"), "Sub")->record), "3");
    expectInvariant();
}

TEST_F(DbTest, NewChildOfAnUnloadedCategoryJoinsItsStoredChildren)
{
    buildFixture();
    reopen();
    NodePtr news = childTitled(root_, "Blog");
    // With nothing loaded, storing a child loads the stored siblings and puts the new one after
    // them.
    news->children.clear();  // as after a reload: nothing loaded
    NodePtr entry = store(news, "entry", "Later");
    EXPECT_EQ(titles(news->children), (std::vector<std::string>{"Sub", "Draft", "Hello", "Later"}));
    expectInvariant();
}

TEST_F(DbTest, StorageTriggerFollowsTheCategoryAboutAndStickyIds)
{
    Fixture f = buildFixture();
    setRowAboutId(f.news->record, nodeId(*f.hello));
    setRowStickyId(f.news->record, nodeId(*f.deep) + "," + nodeId(*f.hello));
    // After the update, the category's cached about node and sticky nodes follow the ids in its
    // record, sticky ones in the order the ids are listed.
    ASSERT_TRUE(tree::treeUpdate(*f.news));
    EXPECT_EQ(f.news->aboutNode, f.hello);
    EXPECT_EQ(f.news->stickyNodes, (NodeList{f.deep, f.hello}));

    setRowAboutId(f.news->record, nodeId(*f.deep));
    setRowStickyId(f.news->record, "");
    ASSERT_TRUE(tree::treeUpdate(*f.news));
    EXPECT_EQ(f.news->aboutNode, f.deep);
    EXPECT_TRUE(f.news->stickyNodes.empty());

    // An entry's caches are left alone.
    f.hello->aboutNode = f.deep;
    // An update of an entry does not reset an aboutNode that was set by hand.
    ASSERT_TRUE(tree::treeUpdate(*f.hello));
    EXPECT_EQ(f.hello->aboutNode, f.deep);
    expectInvariant();
}

TEST_F(DbTest, ChildrenLoadFromTheIndexWithoutSortingTheirRows)
{
    buildFixture();
    reopen();
    NodePtr news = childTitled(root_, "Blog");
    std::vector<std::string> statements;
    // Collects every SQL statement that the child load runs.
    db::connection().setTraceHandler([&](auto&, const std::string& text) { statements.push_back(text); });
    news->getChildren();
    db::connection().setTraceHandler(nullptr);
    // The order from the index alone, then the rows: the database never sorts whole rows.
    ASSERT_EQ(statements.size(), 2u);
    for (const auto& statement : statements) {
        std::string plan;
        // Each statement's plan must use the parent/order index and must not build a temporary
        // B-tree for sorting.
        for (const auto& row : query("EXPLAIN QUERY PLAN " + statement))
            plan += getField(row, "detail") + "\n";
        EXPECT_NE(plan.find("INDEX entry_1_index_parent_order_id"), std::string::npos) << statement << "\n" << plan;
        EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << statement << "\n" << plan;
    }
}
