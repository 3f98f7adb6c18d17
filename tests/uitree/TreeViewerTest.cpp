// The content tree in the main window: lazy loading, labels, the selection road filling the
// editors and the status line, and the in-place title editor.
#include "UiTreeFixture.h"

#include "tarnwick/Actions.h"
#include "tarnwick/Utils.h"
#include "tarnwick/extends/tree/TreeCellModifier.h"
#include "tarnwick/ui/TreeSelection.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

using namespace uitree_test;
using namespace tarnwick;
using platform::toolkit::EditorActivationEvent;
using platform::toolkit::Element;

namespace {

// Collects the display text of each item the viewer lists under parent, in the viewer's order; a
// null parent gives the top-level rows.
std::vector<std::string> shownTitles(platform::toolkit::TreeViewer& viewer, platform::toolkit::TreeItem* parent)
{
    std::vector<std::string> titles;
    for (auto* item : viewer.getItems(parent))
        titles.push_back(viewer.model().data(viewer.model().indexOf(item), Qt::DisplayRole).toString().toStdString());
    return titles;
}

// The title editor open in the tree.
QLineEdit* openEditor(QWidget* viewport)
{
    // The open editor usually has focus; if it does not, the first line edit inside the viewport
    // is taken instead.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return editor ? editor : viewport->findChild<QLineEdit*>();
}

}  // namespace

TEST_F(UiTreeTest, ShowingAnItemLoadsOneLevelBelowIt)
{
    NodePtr outer = node("Outer");
    // at(0) only succeeds because showing the top level has already loaded Outer's children.
    NodePtr inner = outer->children.at(0);
    // The top level is shown, so the children of each top-level node are loaded, and no deeper.
    EXPECT_EQ(shownTitles(viewer(), nullptr),
              (std::vector<std::string>{"Outer", "Empty", "Pages", "Blog", "install default category title"}));
    // The five entries A to E that the fixture stores under Blog.
    EXPECT_EQ(node("Blog")->children.size(), 5u);
    EXPECT_EQ(inner->toString(), "Inner");
    // Inner is not shown yet, so its own children are not read.
    EXPECT_TRUE(inner->children.empty());

    // Expanding Outer shows Inner, which loads Inner's children; the check polls because that load
    // may come through the event loop.
    viewer().setExpanded(itemOf(outer), true);
    QTRY_VERIFY(!inner->children.empty());
    EXPECT_EQ(inner->children.at(0)->toString(), "Leaf");
    EXPECT_TRUE(inner->children.at(0)->children.empty());

    // Labels: the display title, the icon of the kind, red while not stored.
    auto& model = viewer().model();
    QModelIndex about = model.indexOf(itemOf(node("About")));
    EXPECT_EQ(model.data(about, Qt::DisplayRole).toString(), "About");
    EXPECT_FALSE(model.data(about, Qt::DecorationRole).value<QIcon>().isNull());
    // No foreground value means the default colour for a stored node.
    EXPECT_FALSE(model.data(about, Qt::ForegroundRole).isValid());
    // The model reads the dirty flag on each data call, so the colour changes without a refresh.
    node("About")->dirty = true;
    EXPECT_EQ(model.data(about, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
}

TEST_F(UiTreeTest, SelectingANodeFillsTheEditorsAndTheStatusLine)
{
    NodePtr c = node("C");
    click(c);
    EXPECT_EQ(getSelectedNode(), c);
    EXPECT_EQ(window_->titleLabel->text(), "C");
    EXPECT_EQ(window_->titleLabel->textFormat(), Qt::PlainText);
    EXPECT_EQ(window_->titleField->text(), "C");
    EXPECT_EQ(window_->bodyField->toPlainText(), "Body of C");
    EXPECT_EQ(window_->basenameField->text(), "c");
    EXPECT_EQ(window_->statusCombo->currentIndex(), 0);
    // Which properties an entry may have.
    EXPECT_FALSE(window_->navField->isEnabled());
    EXPECT_TRUE(window_->entryBodyTopField->isEnabled());
    EXPECT_FALSE(window_->aboutIdField->isEnabled());
    // A tab-separated line that opens with the title, the ID, the type and the creation time;
    // rfind with position 0 is a prefix test.
    EXPECT_EQ(statusText().rfind("C\tID: " + nodeId(*c) + "\tType: entry\tCreated: ", 0), 0u) << statusText();
    EXPECT_NE(statusText().find("\t\tbelongto: '" + rowBelongto(c->record) + "'"), std::string::npos);
    EXPECT_FALSE(c->dirty);

    click(node("Blog"));
    EXPECT_EQ(window_->titleLabel->text(), "Blog");
    EXPECT_TRUE(window_->navField->isEnabled());
    EXPECT_FALSE(window_->entryBodyTopField->isEnabled());
    EXPECT_TRUE(window_->aboutIdField->isEnabled());
    // The count of 5 comes from the five entries in Blog.
    EXPECT_NE(statusText().find("\tPosts: 5\t\tbelongto: '"), std::string::npos) << statusText();

    // A keyboard selection with the pointer outside the tree fills the editors too, and
    // typing then reaches the node selected.
    NodePtr d = node("D");
    // This moves the pointer over the tab folder first, so the selection cannot come from the
    // pointer's position.
    selectByKeyboard(d);
    EXPECT_EQ(getSelectedNode(), d);
    EXPECT_EQ(window_->titleLabel->text(), "D");
    QTest::keyClicks(window_->keywordsField, "kept");
    EXPECT_EQ(rowKeywords(d->record), "kept");
    // What is typed goes to D, not to Blog, which was selected before it.
    EXPECT_EQ(rowKeywords(node("Blog")->record), "");
    EXPECT_TRUE(d->dirty);
}

TEST_F(UiTreeTest, TitleEditorOpensOnF2AndStoresARealRenameAtOnce)
{
    // The strategy decides which events open the title editor: F2, traversal and a programmatic
    // open do; other keys and mouse clicks do not.
    extends::tree::TreeColumnViewerEditorActivationStrategy strategy(viewer());
    struct Activation {
        EditorActivationEvent::Type type;
        int key;
        bool opens;
    };
    for (const Activation& a : std::vector<Activation>{{EditorActivationEvent::KeyPressed, Qt::Key_F2, true},
                                                        {EditorActivationEvent::KeyPressed, Qt::Key_A, false},
                                                        {EditorActivationEvent::Traversal, 0, true},
                                                        {EditorActivationEvent::Programmatic, 0, true},
                                                        {EditorActivationEvent::MouseClickSelection, 0, false},
                                                        {EditorActivationEvent::MouseDoubleClickSelection, 0, false}}) {
        EditorActivationEvent event;
        event.eventType = a.type;
        event.keyCode = a.key;
        EXPECT_EQ(strategy.isEditorActivationEvent(event), a.opens) << a.type << " " << a.key;
    }

    NodePtr c = node("C");
    struct Rename {
        std::string typed, title;
        bool stored;
    };
    // Surrounding blanks are trimmed: "C  " leaves the title C, an all-blank text keeps the old
    // title, and " Renamed " is stored at once as Renamed, so the node never stays dirty.
    for (const Rename& r : std::vector<Rename>{{"C  ", "C", false}, {"   ", "C", false}, {" Renamed ", "Renamed", true}}) {
        SCOPED_TRACE(r.typed);
        click(c);
        QTest::keyClick(viewer().getControl(), Qt::Key_F2);
        ASSERT_TRUE(viewer().isCellEditorActive());
        QLineEdit* editor = openEditor(viewport());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), QString::fromStdString(c->toString()));
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromStdString(r.typed));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!viewer().isCellEditorActive());
        EXPECT_EQ(c->toString(), r.title);
        EXPECT_EQ(stored(c, "title"), r.title);
        EXPECT_FALSE(c->dirty);
        EXPECT_EQ(viewer().model().data(viewer().model().indexOf(itemOf(c)), Qt::DisplayRole).toString().toStdString(),
                  r.title);
    }
    // C stays selected through the renames, so the label and the field show its last title.
    EXPECT_EQ(window_->titleLabel->text(), "Renamed");
    EXPECT_EQ(window_->titleField->text(), "Renamed");

    // The program opens the editor on a node inside collapsed categories (a new node does).
    NodePtr leaf = node("Leaf");
    // Opening the editor on Leaf has to expand its collapsed ancestors first so that its row
    // exists.
    viewer().editElement(Element(leaf), 0);
    ASSERT_TRUE(viewer().isCellEditorActive());
    EXPECT_TRUE(viewer().getExpanded(viewer().findItem(Element(node("Inner")))));
    QLineEdit* editor = openEditor(viewport());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "Leaf");
    // Escape closes the editor without changing the title.
    QTest::keyClick(editor, Qt::Key_Escape);
    QTRY_VERIFY(!viewer().isCellEditorActive());
    EXPECT_EQ(leaf->toString(), "Leaf");
    // The basename was set, so it stays.
    EXPECT_EQ(stored(c, "basename"), "c");
}

TEST_F(UiTreeTest, DoubleClickTogglesACategoryAndTheContextMenuHoldsTheNodeCommands)
{
    NodePtr outer = node("Outer");
    viewer().setExpanded(itemOf(node("Blog")), true);
    viewer().setExpanded(itemOf(node("Pages")), true);
    QPoint at = middleOf(outer);
    // The click is kept apart from the double click so that Outer is already selected when the
    // double click arrives.
    click(at);  // the first press of a double click selects
    // Expanding Outer by double click collapses the other categories expanded above, and the
    // second double click collapses Outer itself; no title editor opens either time.
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(viewer().getExpanded(itemOf(outer)));
    EXPECT_FALSE(viewer().getExpanded(viewer().findItem(Element(node("Blog")))));
    EXPECT_FALSE(viewer().getExpanded(viewer().findItem(Element(node("Pages")))));
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at);
    EXPECT_FALSE(viewer().getExpanded(itemOf(outer)));
    EXPECT_FALSE(viewer().isCellEditorActive());

    // The context menu is looked up as a child of the tree control, and each separator is recorded
    // as "|".
    auto* menu = viewer().getControl()->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> items;
    for (QAction* action : menu->actions())
        items.push_back(action->isSeparator() ? "|" : action->text().toStdString());
    EXPECT_EQ(items, (std::vector<std::string>{"New Category", "New Entry", "|", "New Page", "|",
                                               "&Compile Category: Outer", "|", "&Upload Category: Outer", "|",
                                               "Delete Item"}));
}
