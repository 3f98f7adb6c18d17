// Drag and drop in the content tree: reorders keep the order ids of the positions, moves carry
// the subtree, and every drop the rules refuse changes nothing, in memory or in the database.
#include "UiTreeFixture.h"

#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/ui/TreeSelection.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

using namespace uitree_test;
using namespace tarnwick;
using namespace platform::toolkit;

namespace {

std::vector<std::string> titlesOf(const NodePtr& parent)
{
    std::vector<std::string> titles;
    for (const auto& child : parent->children)
        titles.push_back(child->toString());
    return titles;
}

class DragDropTest : public UiTreeTest {
protected:
    DropTargetEvent event(const QPoint& at, int detail, bool own) const
    {
        DropTargetEvent e;
        e.position = at;
        e.detail = detail;
        e.fromOwnControl = own;
        return e;
    }

    // A drag of the node, started over its own row with the given keys (DropDefault: none,
    // DropMove: Shift), moved to the point and dropped there as the tree control does: the
    // operation accepted, DropNone when refused.
    int drag(const NodePtr& source, const QPoint& to, int keys, bool own = true)
    {
        click(source);
        ViewerDropAdapter& adapter = *viewer().getDropAdapter();
        DropTargetEvent enter = event(middleOf(source), keys, own);
        adapter.dragEnter(enter);
        DropTargetEvent over = event(to, enter.detail, own);
        adapter.dragOver(over);
        if (over.detail == DropNone)
            return DropNone;
        DropTargetEvent drop = event(to, over.detail, own);
        drop.data = nodeId(*source);
        adapter.drop(drop);
        return drop.detail;
    }

    std::vector<std::string> shown(const NodePtr& parent)
    {
        std::vector<std::string> titles;
        for (auto* item : viewer().getItems(itemOf(parent)))
            titles.push_back(item->getData().as<db::tree::TreeGuiNode>()->toString());
        return titles;
    }
};

}  // namespace

TEST_F(DragDropTest, RefusedDropsChangeNothing)
{
    NodePtr blog = node("Blog");
    NodePtr c = node("C");
    NodePtr inner = node("Inner");
    const std::vector<std::string> order = {"E", "D", "C", "B", "A"};
    ASSERT_EQ(titlesOf(blog), order);
    std::string belongto = stored(c, "belongto");
    struct Case {
        std::string what;
        NodePtr source;
        std::function<QPoint()> to;
        int keys;
        bool own;
    };
    const std::vector<Case> cases = {
        {"before the next sibling", c, [&] { return topOf(node("B")); }, DropDefault, true},
        {"on the next sibling", c, [&] { return middleOf(node("B")); }, DropDefault, true},
        {"after the previous sibling", c, [&] { return bottomOf(node("D")); }, DropDefault, true},
        {"onto itself", c, [&] { return middleOf(c); }, DropDefault, true},
        {"reorder under another parent", c, [&] { return middleOf(node("About")); }, DropDefault, true},
        {"reorder to free space", c, [&] { return freeSpace(); }, DropDefault, true},
        {"move onto its own parent", c, [&] { return middleOf(blog); }, DropMove, true},
        {"move an entry onto a category of categories", c, [&] { return middleOf(node("Outer")); }, DropMove, true},
        {"move onto a page", c, [&] { return middleOf(node("About")); }, DropMove, true},
        {"move a top-level category to the root", blog, [&] { return freeSpace(); }, DropMove, true},
        {"move a category into its own subtree", node("Outer"), [&] { return middleOf(inner); }, DropMove, true},
        {"a drag from elsewhere", c, [&] { return topOf(node("E")); }, DropDefault, false},
        {"a move from elsewhere", c, [&] { return middleOf(node("Empty")); }, DropMove, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(drag(k.source, k.to(), k.keys, k.own), DropNone);
        EXPECT_EQ(titlesOf(blog), order);
        EXPECT_EQ(c->parentNode(), blog);
        EXPECT_EQ(stored(c, "belongto"), belongto);
        EXPECT_EQ(node("Outer")->parentNode(), db::tree::rootNode());
    }
    EXPECT_TRUE(boxes_.requests.empty());

    // Over free space the status line names the root.
    click(c);
    DropTargetEvent over = event(freeSpace(), DropMove, true);
    viewer().getDropAdapter()->dragOver(over);
    EXPECT_EQ(statusText(), "drap target: root");

    // A node never stored cannot be dragged.
    NodePtr fresh = blog->createDefaultEntry();
    viewer().refresh(Element(blog));
    selectNode(pathOfNode(fresh));
    DragSourceEvent start;
    viewer().getDragSourceListener()->dragStart(start);
    EXPECT_FALSE(start.doit);
    selectNode(pathOfNode(c));
    DragSourceEvent stored;
    viewer().getDragSourceListener()->dragStart(stored);
    EXPECT_TRUE(stored.doit);
    viewer().getDragSourceListener()->dragSetData(stored);
    EXPECT_EQ(stored.data, nodeId(*c));
}

TEST_F(DragDropTest, ReorderKeepsThePositionsOrderIds)
{
    NodePtr blog = node("Blog");
    std::vector<std::string> orderIds = orderIdsOf(blog->children);
    struct Case {
        std::string source, target;
        enum { Before, On, After } where;
        std::vector<std::string> order;
    };
    const std::vector<Case> cases = {
        {"C", "E", Case::Before, {"C", "E", "D", "B", "A"}},  // third of five to the front
        {"C", "B", Case::After, {"E", "D", "B", "C", "A"}},
        {"C", "B", Case::On, {"E", "D", "C", "B", "A"}},      // before the previous: a swap
        {"A", "C", Case::Before, {"E", "D", "A", "C", "B"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.source + " to " + k.target);
        NodePtr target = node(k.target);
        QPoint to = k.where == Case::Before ? topOf(target) : k.where == Case::On ? middleOf(target) : bottomOf(target);
        EXPECT_EQ(drag(node(k.source), to, DropDefault), DropCopy);
        EXPECT_EQ(titlesOf(blog), k.order);
        EXPECT_EQ(shown(blog), k.order);
        // Each position keeps its order id, in memory and in the database.
        EXPECT_EQ(orderIdsOf(blog->children), orderIds);
        for (const auto& child : blog->children) {
            EXPECT_EQ(stored(child, "order_id"), rowOrderId(child->record)) << child->toString();
            EXPECT_EQ(stored(child, "belongto"), child->computeBelongto()) << child->toString();
        }
        // The dragged node stays selected.
        EXPECT_EQ(getSelectedNode(), node(k.source));
    }

    // At the top level too; the rows that stay keep their expanded state.
    NodePtr pages = node("Pages");
    viewer().setExpanded(itemOf(pages), true);
    EXPECT_EQ(drag(node("Empty"), topOf(node("Outer")), DropDefault), DropCopy);
    EXPECT_EQ(titlesOf(db::tree::rootNode()),
              (std::vector<std::string>{"Empty", "Outer", "Pages", "Blog", "install default category title"}));
    EXPECT_TRUE(viewer().getExpanded(viewer().findItem(Element(pages))));
    EXPECT_EQ(stored(node("Empty"), "belongto"), node("Empty")->computeBelongto());
    EXPECT_TRUE(boxes_.requests.empty());
}

TEST_F(DragDropTest, MoveCarriesTheNodeAndItsSubtree)
{
    NodePtr blog = node("Blog");
    NodePtr empty = node("Empty");
    NodePtr c = node("C");
    EXPECT_EQ(drag(c, middleOf(empty), DropMove), DropMove);
    EXPECT_EQ(c->parentNode(), empty);
    EXPECT_EQ(titlesOf(blog), (std::vector<std::string>{"E", "D", "B", "A"}));
    EXPECT_EQ(shown(empty), (std::vector<std::string>{"C"}));
    EXPECT_EQ(stored(c, "parent"), nodeId(*empty));
    EXPECT_EQ(stored(c, "belongto"), formatIdPath({"0", nodeOrderId(*empty), nodeOrderId(*c)}));
    EXPECT_EQ(stored(empty, "child_type"), "1");
    EXPECT_EQ(getSelectedNode(), c);

    // A category below a category goes up to the root when dropped on free space, with its
    // subtree's stored paths.
    NodePtr inner = node("Inner");
    NodePtr leaf = node("Leaf");
    EXPECT_EQ(drag(inner, freeSpace(), DropMove), DropMove);
    EXPECT_EQ(inner->parentNode(), db::tree::rootNode());
    EXPECT_EQ(stored(inner, "parent"), "0");
    EXPECT_EQ(stored(leaf, "belongto"), formatIdPath({"0", nodeOrderId(*inner), nodeOrderId(*leaf)}));
    EXPECT_EQ(stored(node("Outer"), "child_type"), "3");
    EXPECT_EQ(viewer().getItemCount(), 6);
    EXPECT_TRUE(boxes_.requests.empty());
}

TEST_F(DragDropTest, DropsFromOutsideTheTreeAreRefused)
{
    NodePtr c = node("C");
    click(c);
    QPoint to = topOf(node("E"));
    QMimeData data;
    data.setText(QString::fromStdString(nodeId(*c)));
    QDragEnterEvent enter(to, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport(), &enter);
    QDragMoveEvent move(to, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport(), &move);
    EXPECT_FALSE(move.isAccepted());
    QDropEvent drop(to, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(titlesOf(node("Blog")), (std::vector<std::string>{"E", "D", "C", "B", "A"}));
}

TEST_F(DragDropTest, AFailedStoreLeavesTheTreeAsItWasAndTellsTheUser)
{
    NodePtr blog = node("Blog");
    NodePtr c = node("C");
    {
        corvel::database::sqlite::Cursor cursor(db::connection());
        cursor.executeScript("CREATE TRIGGER injected BEFORE UPDATE ON " + db::quoteName(db::entryTable()) +
                                 " WHEN OLD.title = 'D' BEGIN SELECT RAISE(ABORT, 'injected failure'); END;",
                             nullptr);
    }
    const std::vector<std::string> order = {"E", "D", "C", "B", "A"};
    std::vector<std::string> orderIds = orderIdsOf(blog->children);
    // Storing D fails: the reorder whose run holds D, and the move of D.
    EXPECT_EQ(drag(c, topOf(node("E")), DropDefault), DropNone);
    EXPECT_EQ(titlesOf(blog), order);
    EXPECT_EQ(shown(blog), order);
    EXPECT_EQ(orderIdsOf(blog->children), orderIds);
    EXPECT_EQ(stored(c, "order_id"), rowOrderId(c->record));

    NodePtr d = node("D");
    EXPECT_EQ(drag(d, middleOf(node("Empty")), DropMove), DropNone);
    EXPECT_EQ(d->parentNode(), blog);
    EXPECT_EQ(titlesOf(blog), order);
    EXPECT_EQ(stored(d, "parent"), nodeId(*blog));
    EXPECT_TRUE(node("Empty")->children.empty());

    ASSERT_EQ(boxes_.requests.size(), 2u);
    EXPECT_EQ(boxes_.requests[0].message, "C not moved");
    EXPECT_EQ(boxes_.requests[1].message, "D not moved");
    EXPECT_EQ(boxes_.requests[1].title, "error");
}

TEST_F(DragDropTest, ADroppedNodeKeepsItsPlaceAfterAReload)
{
    // What a restart shows: the children read again from the database in the site's order.
    auto reloaded = [](const NodePtr& parent) {
        NodePtr fresh = db::tree::TreeGuiNode::create(parent->record, nullptr);
        fresh->getChildren();
        return titlesOf(fresh);
    };
    auto restart = [&] {
        db::tree::rootNode()->children.clear();
        db::tree::rootNode()->getChildren();
        viewer().refresh();
    };
    for (const char* order : {"Descending", "Ascending"}) {
        SCOPED_TRACE(order);
        config::siteStore()->setValue("entryOrder", order);
        restart();
        NodePtr blog = node("Blog");
        // Moved into another category, the node stands where a reload lists it. (The rows
        // are shown first, so that the drag's target point stays where it was taken.)
        itemOf(node("Leaf"));
        itemOf(blog->children.front());
        EXPECT_EQ(drag(node("Leaf"), middleOf(blog), DropMove), DropMove);
        EXPECT_EQ(node("Leaf")->parentNode(), blog);
        EXPECT_EQ(titlesOf(blog), reloaded(blog));
        EXPECT_EQ(shown(blog), reloaded(blog));
        // Then it goes to the middle, and another one to the top.
        NodePtr leaf = node("Leaf");
        EXPECT_EQ(drag(leaf, topOf(blog->children[2]), DropDefault), DropCopy);
        EXPECT_EQ(titlesOf(blog), reloaded(blog));
        EXPECT_EQ(drag(blog->children[3], topOf(blog->children.front()), DropDefault), DropCopy);
        EXPECT_EQ(titlesOf(blog), reloaded(blog));
        EXPECT_EQ(shown(blog), reloaded(blog));
        EXPECT_EQ(drag(leaf, middleOf(node("Inner")), DropMove), DropMove);
    }

    // The entry order was changed while the tree shows the other one: a drop still lands
    // where a reload shows it.
    config::siteStore()->setValue("entryOrder", "Descending");
    NodePtr blog = node("Blog");
    EXPECT_EQ(drag(blog->children[2], topOf(blog->children.front()), DropDefault), DropCopy);
    EXPECT_EQ(titlesOf(blog), reloaded(blog));
    EXPECT_TRUE(boxes_.requests.empty());
}
