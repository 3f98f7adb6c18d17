/*
 * Gives each command test one opened main window, which TearDown undoes in reverse order. The
 * cursor provider reads the fixture's pointer field, and the click and free-space helpers set that
 * field before they act, so the program's cursor-location code sees the place the test chose. exec
 * and entryValue use the program's own database connection directly.
 */
#include "CommandTest.h"

#include "corvel/database/sqlite/Base.h"
#include "platform/toolkit/Cursor.h"
#include "platform/toolkit/TreeViewer.h"
#include "tarnwick/Utils.h"
#include "tarnwick/commands/NodeCommands.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/preference/MainDialog.h"
#include "tarnwick/ui/ActionState.h"
#include "tarnwick/ui/TreeSelection.h"
#include "support/ui/UiTestEnv.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <regex>
#include <sstream>

namespace uicmd_test {

namespace cfg = tarnwick::config;
namespace sql = corvel::database::sqlite;

void CommandTest::SetUp()
{
    tarnwick::test::ensureApp();
    cfg::initialize();
    ASSERT_NE(cfg::config(), nullptr);
    // The expected texts in the tests are then the keys themselves, such as "entry added ok".
    cfg::siteStore()->setValue("siteLocale", "de-DE");
    // The lambda captures this and reads pointer at each call; TearDown clears the provider, or a
    // later call would reach a destroyed fixture.
    platform::toolkit::setCursorLocationProvider([this] { return pointer; });
    window = std::make_unique<tarnwick::MainWindow>();
    window->open();
    root = tarnwick::db::tree::rootNode();
    // A failed ASSERT in SetUp ends the test before its body runs.
    ASSERT_TRUE(root);
    ASSERT_TRUE(window->treeViewer);
}

void CommandTest::TearDown()
{
    if (window && window->getShell())
        window->close();
    window.reset();
    platform::toolkit::setCursorLocationProvider({});
    tarnwick::db::tree::setRootNode(nullptr);
    root.reset();
    cfg::resetForTests();
}

std::vector<std::string> CommandTest::statusFields() const
{
    std::vector<std::string> fields;
    // Empty fields between tabs are kept, but a trailing tab adds none: "a\t\tb" gives "a", "" and
    // "b", while "a\t" gives only "a".
    std::istringstream in(window->getStatusLineManager()->getMessage());
    for (std::string field; std::getline(in, field, '\t');)
        fields.push_back(field);
    return fields;
}

void CommandTest::exec(const std::string& statement) const
{
    sql::Cursor cursor(tarnwick::db::connection());
    // The window's nodes are not told of the change, so a node and its row can disagree
    // afterwards; this is how an update of a deleted row is provoked.
    cursor.executeScript(statement, nullptr);
}

std::string CommandTest::entryValue(const std::string& id, const std::string& column) const
{
    sql::Cursor cursor(tarnwick::db::connection());
    bool row = cursor.execute("SELECT " + tarnwick::db::quoteName(column) + " FROM " +
                                  tarnwick::db::quoteName(tarnwick::db::entryTable()) + " WHERE id = ?",
                              {tarnwick::db::textValue(id)});
    // A missing row gives "", which the tests use to see that a delete reached the database.
    return row ? cursor.getText(0) : std::string();
}

NodePtr CommandTest::stored(const NodePtr& parent, const std::string& kind, const std::string& title,
                            const std::string& body)
{
    using tarnwick::commands::NodeKind;
    NodeKind k = kind == "category" ? NodeKind::Category : kind == "page" ? NodeKind::Page : NodeKind::Entry;
    NodePtr node = tarnwick::commands::createChild(parent, k);
    tarnwick::setRowTitle(node->record, title);
    tarnwick::setRowBasename(node->record, title);
    if (kind != "category")
        tarnwick::setRowBody(node->record, body);
    // EXPECT rather than ASSERT, since this function returns a value; a refused save is recorded
    // and the unsaved node is still returned.
    EXPECT_TRUE(tarnwick::commands::save(node)) << title;
    return node;
}

void CommandTest::click(const NodePtr& node)
{
    platform::toolkit::TreeViewer& viewer = *window->treeViewer;
    tarnwick::selectNode(tarnwick::pathOfNode(node));  // expands the parents
    QModelIndex index = viewer.model().indexOf(viewer.findItem(platform::toolkit::Element(node)));
    ASSERT_TRUE(index.isValid()) << node->toString();
    QPoint point = viewer.getControl()->visualRect(index).center();
    QWidget* viewport = viewer.getControl()->viewport();
    pointer = viewport->mapToGlobal(point);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
}

void CommandTest::pointAtFreeSpace()
{
    QWidget* viewport = window->treeViewer->getControl()->viewport();
    // This point is 20 pixels in and 5 above the viewport's bottom edge; the ASSERT below checks
    // that no row reaches down there.
    pointer = viewport->mapToGlobal(QPoint(20, viewport->height() - 5));
    tarnwick::recordCursorLocation();
    ASSERT_EQ(tarnwick::itemUnderLastCursor(), nullptr);
}

std::string CommandTest::dialogPageOf(const std::function<void()>& action)
{
    using tarnwick::preference::MainDialog;
    std::string shown;
    bool opened = false;
    // Zero delay: the timer runs on the next pass of an event loop, which is the dialog's loop
    // while the dialog is open.
    QTimer::singleShot(0, [&] {
        MainDialog* dialog = MainDialog::shared();
        if (!dialog)
            return;
        opened = true;
        for (const auto& node :
             window->preferenceManager->getElements(platform::toolkit::PreferenceManager::Order::PreOrder))
            if (node->getPage() && node->getPage().get() == dialog->getCurrentPage())
                shown = node->getId();
        dialog->buttonPressed(MainDialog::CANCEL_ID);
    });
    action();
    // A timer that found no dialog must not fire into a later step.
    QCoreApplication::processEvents();
    return opened ? shown : std::string();
}

bool isTimeStamp(const std::string& text)
{
    // A date and a time to the second, joined by T; regex_match needs the whole text to match, so
    // a fraction or a zone after it fails.
    static const std::regex form(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)");
    return std::regex_match(text, form);
}

}  // namespace uicmd_test
