// The editors hold the node they were filled from: every edit, Save and the selection change
// reach that node, whatever its title, after a create, a delete, Back, a keyboard move, the
// window's close or a site switch.
#include "UiTreeFixture.h"

#include "platform/toolkit/MessageBox.h"
#include "tarnwick/Actions.h"
#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/Sql.h"
#include "tarnwick/extends/tree/TreeViewerVantles.h"
#include "tarnwick/preference/MainDialog.h"
#include "tarnwick/preference/SitesPage.h"
#include "tarnwick/ui/History.h"
#include "tarnwick/ui/TreeSelection.h"

#include <QApplication>
#include <QTest>

#include <algorithm>

using namespace uitree_test;
using namespace tarnwick;
using platform::toolkit::ButtonNo;
using platform::toolkit::ButtonYes;
namespace sql = corvel::database::sqlite;

namespace {

// Types over the whole text of a field, as the user does.
void typeInto(QWidget* field, const std::string& text)
{
    field->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(field))
        line->selectAll();
    else if (auto* area = qobject_cast<QPlainTextEdit*>(field))
        area->selectAll();
    QTest::keyClicks(field, QString::fromStdString(text));
}

// The title editor the create command opened: the title is typed and confirmed with Return.
void renameInPlace(platform::toolkit::TreeViewer& viewer, const std::string& title)
{
    ASSERT_TRUE(viewer.isCellEditorActive());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor)
        editor = viewer.getControl()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QString::fromStdString(title));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!viewer.isCellEditorActive());
}

}  // namespace

TEST_F(UiTreeTest, ANewEntryTakesTheBodyTypedAndSaved)
{
    NodePtr blog = node("Blog");
    click(blog);
    createEntryAction().run();
    NodePtr entry = getSelectedNode();
    ASSERT_NE(entry, blog);
    EXPECT_EQ(entry->parentNode(), blog);
    renameInPlace(viewer(), "Fresh");
    typeInto(window_->bodyField, "The body typed");
    EXPECT_TRUE(window_->saveButton->isEnabled());
    QTest::mouseClick(window_->saveButton, Qt::LeftButton);
    ASSERT_TRUE(hasId(entry)) << statusText();
    EXPECT_EQ(stored(entry, "title"), "Fresh");
    EXPECT_EQ(stored(entry, "body"), "The body typed");
    EXPECT_FALSE(entry->dirty);
    // The actions follow the stored node at once: nothing left to save, labelled by its title.
    EXPECT_FALSE(window_->saveButton->isEnabled());
    EXPECT_FALSE(saveAction().isEnabled());
    EXPECT_NE(compileHtmlAction().getText().find("Fresh"), std::string::npos) << compileHtmlAction().getText();
}

TEST_F(UiTreeTest, ANewEntryNamedLikeItsParentLeavesTheParentAlone)
{
    NodePtr blog = node("Blog");
    click(blog);
    createEntryAction().run();
    NodePtr entry = getSelectedNode();
    renameInPlace(viewer(), "Blog");
    typeInto(window_->bodyField, "Child body");
    typeInto(window_->keywordsField, "child");
    EXPECT_EQ(rowBody(entry->record), "Child body");
    EXPECT_EQ(rowKeywords(entry->record), "child");
    EXPECT_EQ(rowBody(blog->record), "");
    EXPECT_EQ(rowKeywords(blog->record), "");
    EXPECT_FALSE(blog->dirty);
    EXPECT_EQ(stored(blog, "body"), "");
}

TEST_F(UiTreeTest, NothingTypedAfterADeleteReachesTheDeletedNode)
{
    NodePtr c = node("C");
    click(c);
    boxes_.answer = ButtonYes;
    deleteItemAction().run();
    ASSERT_EQ(viewer().findItem(platform::toolkit::Element(c)), nullptr);
    // The editors show the tree's new selection and take what is typed for it; with none
    // they are empty and take nothing.
    NodePtr shown = getSelectedNode();
    EXPECT_EQ(extends::tree::editedNode(), shown);
    if (shown) {
        EXPECT_EQ(window_->titleField->text().toStdString(), shown->toString());
        typeInto(window_->bodyField, "typed after the delete");
        EXPECT_EQ(rowBody(shown->record), "typed after the delete");
    } else {
        EXPECT_FALSE(window_->bodyField->isEnabled());
    }
    EXPECT_EQ(rowBody(c->record), "Body of C");
    EXPECT_EQ(compileHtmlAction().getText().find(": C"), std::string::npos) << compileHtmlAction().getText();
}

TEST_F(UiTreeTest, AnEditAfterBackIsStoredWhenMovingOnByKeyboardOrClosing)
{
    NodePtr b = node("B");
    NodePtr c = node("C");
    click(b);
    click(c);
    backAction().run();
    ASSERT_EQ(getSelectedNode(), b);
    typeInto(window_->bodyField, "Edited after Back");
    selectByKeyboard(node("A"));
    EXPECT_EQ(stored(b, "body"), "Edited after Back");
    EXPECT_FALSE(b->dirty);
    EXPECT_EQ(window_->titleField->text(), "A");

    // Closing with a dirty node stores it.
    NodePtr a = node("A");
    typeInto(window_->bodyField, "Edited before closing");
    ASSERT_TRUE(a->dirty);
    window_->close();
    EXPECT_EQ(window_->getShell(), nullptr);
    window_.reset();
    db::DB reopened;
    EXPECT_EQ(stored(a, "body"), "Edited before closing");
}

TEST_F(UiTreeTest, ClosingWithAnEditThatCannotBeStoredAsksFirst)
{
    NodePtr c = node("C");
    click(c);
    typeInto(window_->bodyField, " ");  // an entry needs a body
    ASSERT_TRUE(c->dirty);
    boxes_.requests.clear();
    boxes_.answer = ButtonNo;
    EXPECT_FALSE(window_->close());
    ASSERT_NE(window_->getShell(), nullptr);
    ASSERT_EQ(boxes_.requests.size(), 1u);
    EXPECT_EQ(boxes_.requests[0].style, platform::toolkit::IconWarning | ButtonYes | ButtonNo);
    EXPECT_EQ(boxes_.requests[0].message.rfind("C not saved", 0), 0u) << boxes_.requests[0].message;
    boxes_.answer = ButtonYes;
    EXPECT_TRUE(window_->close());
    EXPECT_EQ(window_->getShell(), nullptr);
}

TEST_F(UiTreeTest, ANewNodeStandsWhereTheTreeListsItAfterARestart)
{
    auto titles = [&] {
        std::vector<std::string> shown;
        for (auto* item : viewer().getItems(nullptr))
            shown.push_back(viewer().model().data(viewer().model().indexOf(item), Qt::DisplayRole).toString().toStdString());
        return shown;
    };
    for (const char* order : {"Descending", "Ascending"}) {
        SCOPED_TRACE(order);
        config::siteStore()->setValue("entryOrder", order);
        db::tree::rootNode()->children.clear();
        db::tree::rootNode()->getChildren();
        viewer().refresh();
        click(freeSpace());
        createCategoryAction().run();
        renameInPlace(viewer(), std::string("New ") + order);
        NodePtr created = node(std::string("New ") + order);
        ASSERT_TRUE(hasId(created)) << statusText();
        std::vector<std::string> before = titles();
        // What a restart shows: the root's children read again from the database.
        db::tree::rootNode()->children.clear();
        db::tree::rootNode()->getChildren();
        viewer().refresh();
        EXPECT_EQ(titles(), before);
    }
}

TEST_F(UiTreeTest, ASiteSwitchStoresTheEditInItsOwnSiteOrIsRefused)
{
    preference::MainDialog dialog(window_->getShell(), *window_->preferenceManager);
    dialog.setPreferenceStore(config::siteStore());
    dialog.setSelectedNode("SitesPage");
    dialog.create();
    auto* sitesPage = dynamic_cast<preference::SitesPage*>(dialog.getCurrentPage());
    ASSERT_NE(sitesPage, nullptr);
    auto& sites = *sitesPage->getViewer();
    sitesPage->getAddButton()->click();
    auto markSite2 = [&] {
        // A copy: marking a row refreshes the viewer's elements.
        std::vector<platform::toolkit::Element> elements = sites.getElements();
        for (const platform::toolkit::Element& element : elements)
            if (getField(*element.as<RowMap>(), "id") == "2") {
                const auto& keys = sites.getColumnProperties();
                sites.editElement(element, static_cast<int>(std::find(keys.begin(), keys.end(), "checked") - keys.begin()));
            }
    };
    auto countIn = [](const std::string& table, const std::string& body) {
        sql::Cursor cursor(db::connection());
        EXPECT_TRUE(cursor.execute("SELECT count(*) FROM " + db::quoteName(table) + " WHERE body = ?;", {db::textValue(body)}));
        std::string n = cursor.getText(0);
        cursor.close();
        return n;
    };

    // An edit that cannot be stored (an entry needs a body) refuses the switch.
    NodePtr c = node("C");
    NodePtr d = node("D");
    click(c);
    click(d);
    typeInto(window_->bodyField, " ");
    markSite2();
    EXPECT_EQ(config::getLastSiteId(), "1");
    EXPECT_EQ(dialog.getMessageText(), "site not switched: D not saved");
    EXPECT_EQ(getSelectedNode(), d);

    typeInto(window_->bodyField, "Typed for site one");
    markSite2();
    ASSERT_EQ(config::getLastSiteId(), "2");
    EXPECT_EQ(countIn("entry_1", "Typed for site one"), "1");
    EXPECT_EQ(countIn("entry_2", "Typed for site one"), "0");
    // The old site's nodes are gone from the history and the editors.
    EXPECT_EQ(historySize(), 0u);
    EXPECT_FALSE(backAction().isEnabled());
    EXPECT_FALSE(forwardAction().isEnabled());
    NodePtr held = extends::tree::editedNode();
    EXPECT_TRUE(!held || held == getSelectedNode());
    EXPECT_NE(held, d);
}
