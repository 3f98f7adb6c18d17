/*
 * Gives each test a fresh content tree stored in the database and an open main window, along with
 * helpers to find nodes, locate their rows, drive the mouse and keyboard, and read stored columns
 * back. SetUp points the data directory at home_, initialises the config and installs a cursor
 * provider that returns pointer_, so code that asks where the pointer is sees where the test last
 * pointed. It then stores the tree, drops the in-memory root and opens the window, which reads the
 * tree anew. TearDown closes the window and resets the cursor provider, the root and the config.
 * Helpers that take a node expand its ancestors first, so they also work on rows not yet shown.
 */
#include "UiTreeFixture.h"

#include "platform/toolkit/Cursor.h"
#include "platform/toolkit/StatusLineManager.h"
#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/tree/TreeInsert.h"

#include <QApplication>
#include <QTest>

#include <cstdlib>

namespace uitree_test {

using namespace tarnwick;
namespace sql = corvel::database::sqlite;

namespace {

// Any kind other than "category" or "page" gives an entry. The basename is the lower-cased title,
// and entries and pages get a body, so "About" becomes basename "about" with body "Body of About".
NodePtr store(const NodePtr& parent, const std::string& kind, const std::string& title)
{
    NodePtr node = kind == "category" ? parent->createDefaultCategory()
                   : kind == "page"   ? parent->createDefaultPage()
                                      : parent->createDefaultEntry();
    setRowTitle(node->record, title);
    setRowBasename(node->record, QString::fromStdString(title).toLower().toStdString());
    if (kind != "category")
        setRowBody(node->record, "Body of " + title);
    EXPECT_TRUE(db::tree::treeInsert(*node)) << title;
    return node;
}

void buildTree()
{
    NodePtr root = db::tree::makeRootNode();
    // Loads the children the root already has before new ones are added to it.
    root->getChildren();
    NodePtr blog = store(root, "category", "Blog");
    for (const char* title : {"A", "B", "C", "D", "E"})
        store(blog, "entry", title);
    NodePtr pages = store(root, "category", "Pages");
    store(pages, "page", "About");
    store(root, "category", "Empty");
    NodePtr outer = store(root, "category", "Outer");
    NodePtr inner = store(outer, "category", "Inner");
    store(inner, "entry", "Leaf");
    // Dropping the root makes the window load the tree from the database when it opens.
    db::tree::setRootNode(nullptr);
}

}  // namespace

void UiTreeTest::SetUp()
{
    test::ensureApp();
    ::setenv("XDG_DATA_HOME", home_.str().c_str(), 1);
    config::initialize();
    ASSERT_NE(config::config(), nullptr);
    config::siteStore()->setValue("siteLocale", "de-DE");
    platform::toolkit::setCursorLocationProvider([this] { return pointer_; });
    window_ = std::make_unique<MainWindow>();
    buildTree();
    window_->open();
    ASSERT_TRUE(window_->treeViewer);
    // Blog, Pages, Empty and Outer, plus the category that was already under the root.
    ASSERT_EQ(viewer().getItemCount(), 5);
}

void UiTreeTest::TearDown()
{
    // window_ may already have been reset by the test, and closing can still store a dirty node.
    if (window_)
        window_->close();
    window_.reset();
    platform::toolkit::setCursorLocationProvider({});
    db::tree::setRootNode(nullptr);
    config::resetForTests();
}

NodePtr UiTreeTest::node(const std::string& title) const
{
    auto titled = [&](const NodePtr& n) { return n->toString() == title; };
    // What is loaded first: asking must not load what the tree has not shown.
    NodePtr found = db::tree::rootNode()->findNode(false, titled);
    // Only when the shown nodes do not hold the title does the search go on to load deeper levels.
    if (!found)
        found = db::tree::rootNode()->findNode(true, titled);
    EXPECT_TRUE(found) << title;
    return found;
}

QWidget* UiTreeTest::viewport() const { return viewer().getControl()->viewport(); }

platform::toolkit::TreeItem* UiTreeTest::itemOf(const NodePtr& n) const
{
    // Each ancestor below the root is expanded, and the recursion expands its own ancestors first,
    // so the tree opens from the top down.
    for (NodePtr up = n->parentNode(); up && !up->isRoot(); up = up->parentNode())
        if (auto* item = itemOf(up))
            viewer().setExpanded(item, true);
    // Makes sure the top-level items exist; a child's item is then created by asking for its
    // parent's items when the first lookup fails.
    viewer().getItems(nullptr);
    auto* item = viewer().findItem(platform::toolkit::Element(n));
    if (!item && n->parentNode() && !n->parentNode()->isRoot())
        viewer().getItems(viewer().findItem(platform::toolkit::Element(n->parentNode())));
    item = viewer().findItem(platform::toolkit::Element(n));
    EXPECT_NE(item, nullptr) << n->toString();
    return item;
}

QPoint UiTreeTest::middleOf(const NodePtr& n) const
{
    auto* item = itemOf(n);
    return item ? viewer().getControl()->visualRect(viewer().model().indexOf(item)).center() : QPoint();
}

QPoint UiTreeTest::topOf(const NodePtr& n) const
{
    auto* item = itemOf(n);
    // A point 1 px inside the top edge of the row and 20 px from its left; bottomOf is the same 1
    // px inside the bottom edge.
    return item ? viewer().getControl()->visualRect(viewer().model().indexOf(item)).topLeft() + QPoint(20, 1) : QPoint();
}

QPoint UiTreeTest::bottomOf(const NodePtr& n) const
{
    auto* item = itemOf(n);
    return item ? viewer().getControl()->visualRect(viewer().model().indexOf(item)).bottomLeft() + QPoint(20, -1)
                : QPoint();
}

// 5 px above the viewport's bottom, which is taken to lie below the last row.
QPoint UiTreeTest::freeSpace() const { return QPoint(20, viewport()->height() - 5); }

void UiTreeTest::pointAt(const QPoint& viewportPoint) { pointer_ = viewport()->mapToGlobal(viewportPoint); }

void UiTreeTest::click(const QPoint& viewportPoint)
{
    // Setting the pointer first makes the cursor provider report the clicked spot to code that
    // runs during the click.
    pointAt(viewportPoint);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, viewportPoint);
}

void UiTreeTest::selectByKeyboard(const NodePtr& n)
{
    pointer_ = window_->tabFolder->mapToGlobal(QPoint(5, 5));
    QModelIndex target = viewer().model().indexOf(itemOf(n));
    QTreeView* tree = viewer().getControl();
    // Walk down from the current row with the arrow key until the node's row is current.
    if (!tree->currentIndex().isValid())
        tree->setCurrentIndex(tree->model()->index(0, 0));
    // At most 50 arrow presses, each toward the target: if the target row's top is at 60 and the
    // current row's top is at 0, Down is pressed until the two match.
    for (int i = 0; i < 50 && tree->currentIndex() != target; ++i)
        QTest::keyClick(tree, tree->visualRect(target).top() > tree->visualRect(tree->currentIndex()).top() ? Qt::Key_Down
                                                                                                             : Qt::Key_Up);
    EXPECT_EQ(tree->currentIndex(), target);
}

std::string UiTreeTest::stored(const NodePtr& n, const std::string& column) const
{
    sql::Cursor cursor(db::connection());
    // The column name is checked against the entry columns because it is spliced into the SQL
    // text; a missing row reads as "<no row>".
    EXPECT_TRUE(db::isColumnOf(db::entryColumns, column));
    bool found = cursor.execute("SELECT " + db::quoteName(column) + " FROM " + db::quoteName(db::entryTable()) +
                                    " WHERE id = ?;",
                                {db::idValue(nodeId(*n))});
    std::string value = found ? cursor.getText(0) : std::string("<no row>");
    cursor.close();
    return value;
}

std::string UiTreeTest::statusText() const { return window_->getStatusLineManager()->getShownText(); }

}  // namespace uitree_test
