// The "Edit" tab's editors: every change reaches the selected node's record at once (trimmed,
// checked where a field has rules) and marks it dirty; selecting another node stores it, and a
// failed store keeps the old node selected with a warning.
#include "UiTreeFixture.h"

#include "platform/toolkit/MessageBox.h"
#include "tarnwick/Actions.h"
#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/ui/TreeSelection.h"

#include <QTest>

#include <functional>

using namespace uitree_test;
using namespace tarnwick;

namespace {

// A change as the user makes it (a paste over the whole text), not a text set by the program.
void edit(QWidget* field, const std::string& text)
{
    QString value = QString::fromStdString(text);
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        line->selectAll();
        line->insert(value);
    } else if (auto* area = qobject_cast<QPlainTextEdit*>(field)) {
        area->selectAll();
        area->insertPlainText(value);
    } else if (auto* combo = qobject_cast<QComboBox*>(field)) {
        combo->setCurrentText(value);
    }
}

}  // namespace

TEST_F(UiTreeTest, EditsReachTheSelectedNodeTrimmedAndChecked)
{
    struct Case {
        std::string node;
        std::function<QWidget*()> field;
        std::string typed, column, value;
        std::string boxMessage, boxTitle;  // a refused value: the box, and the field is emptied
        bool savable = true;                // Save turns on (a node without basename cannot be saved)
    };
    const std::vector<Case> cases = {
        {"C", [&] { return window_->bodyField; }, "  New body\n", "body", "New body", "", ""},
        {"C", [&] { return window_->keywordsField; }, " k1, k2 ", "keywords", "k1, k2", "", ""},
        {"C", [&] { return window_->statusCombo; }, "Unpublished (Draft)", "status", "1", "", ""},
        {"C", [&] { return window_->descriptionField; }, "About C ", "description", "About C", "", ""},
        {"C", [&] { return window_->basenameField; }, "a/b", "basename", "", "invalid base name", "a/b", false},
        {"C", [&] { return window_->basenameField; }, "My Post", "basename", "my post", "", ""},
        {"Blog", [&] { return window_->stickyIdField; }, "3, 5", "sticky_id", "3,5", "", ""},
        {"Blog", [&] { return window_->stickyIdField; }, "3;5", "sticky_id", "", "invalid Sticky Posts ID:3;5",
         "numbers separated by , alowed only"},
        {"Blog", [&] { return window_->aboutIdField; }, " 12 ", "about_id", "12", "", ""},
        {"Blog", [&] { return window_->aboutIdField; }, "12a", "about_id", "", "invalid About Page ID:12a",
         "number alowed only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node + " " + c.column + " '" + c.typed + "'");
        NodePtr n = node(c.node);
        click(n);
        n->dirty = false;
        saveAction().setEnabled(false);
        boxes_.requests.clear();
        QWidget* field = c.field();
        edit(field, c.typed);
        EXPECT_EQ(getField(n->record, c.column), c.value);
        EXPECT_TRUE(n->dirty);
        EXPECT_EQ(saveAction().isEnabled(), c.savable);
        EXPECT_EQ(window_->saveButton->isEnabled(), c.savable);
        EXPECT_EQ(viewer().model().data(viewer().model().indexOf(itemOf(n)), Qt::ForegroundRole).value<QBrush>().color(),
                  QColor(Qt::red));
        if (c.boxMessage.empty()) {
            EXPECT_TRUE(boxes_.requests.empty());
        } else {
            ASSERT_EQ(boxes_.requests.size(), 1u);
            EXPECT_EQ(boxes_.requests[0].message, c.boxMessage);
            EXPECT_EQ(boxes_.requests[0].title, c.boxTitle);
            EXPECT_EQ(boxes_.requests[0].style, platform::toolkit::IconError | platform::toolkit::ButtonOk);
            EXPECT_EQ(qobject_cast<QLineEdit*>(field)->text(), "");
        }
    }

    // A value equal to the node's own writes nothing.
    NodePtr d = node("D");
    click(d);
    edit(window_->keywordsField, "  ");
    edit(window_->bodyField, "Body of D ");
    EXPECT_FALSE(d->dirty);

    // A title edit shows at once in the label and the tree, but leaves Save as it was.
    saveAction().setEnabled(false);
    edit(window_->titleField, "D2 ");
    EXPECT_EQ(d->toString(), "D2");
    EXPECT_EQ(window_->titleLabel->text(), "D2");
    EXPECT_TRUE(d->dirty);
    EXPECT_FALSE(saveAction().isEnabled());
    EXPECT_EQ(viewer().model().data(viewer().model().indexOf(itemOf(d)), Qt::DisplayRole).toString(), "D2");

    // The body-text hook changes the node like typing does.
    setBodyText("From a command");
    EXPECT_EQ(rowBody(d->record), "From a command");
}

TEST_F(UiTreeTest, AnEmptyBasenameIsTakenFromTheTitleWhenSelected)
{
    NodePtr b = node("B");
    setRowBasename(b->record, "");
    click(b);
    EXPECT_EQ(window_->basenameField->text(), "b");
    EXPECT_EQ(rowBasename(b->record), "b");
    EXPECT_TRUE(b->dirty);
}

TEST_F(UiTreeTest, SelectingAnotherNodeStoresTheDirtyOneOrKeepsItWithAWarning)
{
    NodePtr c = node("C");
    NodePtr d = node("D");
    click(c);
    edit(window_->bodyField, "Changed");
    ASSERT_TRUE(c->dirty);
    click(d);
    EXPECT_EQ(getSelectedNode(), d);
    EXPECT_EQ(window_->titleLabel->text(), "D");
    EXPECT_FALSE(c->dirty);
    EXPECT_EQ(stored(c, "body"), "Changed");
    EXPECT_TRUE(boxes_.requests.empty());

    // An entry without a body cannot be stored: C stays selected and shown.
    click(c);
    edit(window_->bodyField, "  ");
    ASSERT_TRUE(c->dirty);
    click(d);
    EXPECT_EQ(getSelectedNode(), c);
    EXPECT_EQ(window_->titleLabel->text(), "C");
    ASSERT_EQ(boxes_.requests.size(), 1u);
    EXPECT_EQ(boxes_.requests[0].message, "C not saved");
    EXPECT_EQ(boxes_.requests[0].title, "warning");
    EXPECT_EQ(boxes_.requests[0].style, platform::toolkit::IconWarning | platform::toolkit::ButtonOk);
    EXPECT_EQ(statusText(), "C error missing post body");
    EXPECT_EQ(stored(c, "body"), "Changed");
    EXPECT_TRUE(c->dirty);

    // The Save button stores the node the editors show.
    edit(window_->bodyField, "Saved by the button");
    QTest::mouseClick(window_->saveButton, Qt::LeftButton);
    EXPECT_EQ(stored(c, "body"), "Saved by the button");
    EXPECT_FALSE(c->dirty);
}

TEST_F(UiTreeTest, MorePropertiesTogglesAndKeepsItsPlace)
{
    ASSERT_TRUE(window_->morePropertiesPane);
    EXPECT_TRUE(window_->morePropertiesPane->isHidden());
    window_->toggleMoreProperties();
    EXPECT_FALSE(window_->morePropertiesPane->isHidden());
    window_->toggleMoreProperties();
    EXPECT_TRUE(window_->morePropertiesPane->isHidden());
    EXPECT_TRUE(window_->morePropertiesPane->sizePolicy().retainSizeWhenHidden());
}

TEST_F(UiTreeTest, SelectingNodesMarksNoneWhatTheSiteSupplies)
{
    // Values every node inherits from the site, which their own empty fields do not change.
    config::siteStore()->setValue("stickyId", nodeId(*node("C")) + ", " + nodeId(*node("D")));
    config::siteStore()->setValue("aboutId", nodeId(*node("About")));
    config::siteStore()->setValue("siteLinks", "Site=http://site.example/");
    config::siteStore()->setValue("entryBodyTop", "<p>top</p>");
    testing::internal::CaptureStdout();
    for (const char* title : {"Blog", "C", "D", "Pages", "About", "Outer", "Inner", "Leaf", "Empty"})
        click(node(title));
    // The keyboard, with the pointer resting on a row of the tree.
    QTreeView* tree = viewer().getControl();
    click(node("Outer"));
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(tree, Qt::Key_Down);
        pointAt(tree->visualRect(tree->currentIndex()).center());
    }
    std::string out = testing::internal::GetCapturedStdout();
    NodeList dirty;
    db::tree::rootNode()->findNodes(false, dirty, [](const NodePtr& n) { return n->dirty; });
    EXPECT_TRUE(dirty.empty()) << dirty.front()->toString();
    EXPECT_FALSE(saveAction().isEnabled());
    EXPECT_FALSE(window_->saveButton->isEnabled());
    EXPECT_EQ(out.find("is dirty"), std::string::npos) << out;
    EXPECT_EQ(test::readFile(config::logFilePath()).find("is dirty"), std::string::npos);
}

TEST_F(UiTreeTest, SaveIsOffWhileTheBodyIsEmpty)
{
    NodePtr c = node("C");
    click(c);
    edit(window_->bodyField, "");
    EXPECT_TRUE(c->dirty);
    EXPECT_FALSE(saveAction().isEnabled());
    EXPECT_FALSE(window_->saveButton->isEnabled());
    edit(window_->bodyField, "Again");
    EXPECT_TRUE(saveAction().isEnabled());
    EXPECT_TRUE(window_->saveButton->isEnabled());
    // Another field changed while the body is empty leaves Save off too.
    edit(window_->bodyField, " ");
    edit(window_->keywordsField, "k");
    EXPECT_FALSE(saveAction().isEnabled());
    EXPECT_FALSE(window_->saveButton->isEnabled());
}
