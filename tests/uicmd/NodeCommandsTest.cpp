// The node commands on the real window and database: create, save (insert, update, the
// basename and storage failures) and delete (confirmation, unstored nodes, a refused removal).
#include "CommandTest.h"

#include "corvel/database/sqlite/Connection.h"
#include "corvel/database/sqlite/_auth.h"
#include "tarnwick/Actions.h"
#include "tarnwick/Utils.h"
#include "tarnwick/commands/NodeCommands.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/authors/AuthorsGuiNode.h"
#include "tarnwick/ui/History.h"
#include "platform/toolkit/TreeViewer.h"

#include <QLabel>

#include <string>
#include <vector>

using namespace uicmd_test;
using namespace tarnwick;
using commands::NodeKind;
using platform::toolkit::ButtonNo;
using platform::toolkit::ButtonOk;
using platform::toolkit::ButtonYes;
using platform::toolkit::IconError;
using platform::toolkit::IconWarning;

namespace {

// The name gives these tests their own suite; all of the set-up is CommandTest's.
class NodeCommands : public CommandTest {};

// Leaves dirty as it is: a node from createChild is already dirty, but a stored one must be marked
// by hand, as the cases below do.
void fill(const NodePtr& node, const std::string& title, const std::string& basename, const std::string& body)
{
    setRowTitle(node->record, title);
    setRowBasename(node->record, basename);
    setRowBody(node->record, body);
}

}  // namespace

TEST_F(NodeCommands, ANewNodeIsInsertedThenUpdated)
{
    // The default category the fresh database holds.
    NodePtr category = root->getChildren().at(0);
    // Read before the create, so the id the insert gives can be predicted.
    std::int64_t lastId = db::maxId(db::entryTable());

    NodePtr entry = commands::createChild(category, NodeKind::Entry);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->dirty);
    EXPECT_EQ(rowTitle(entry->record), "[default entry]");
    // Where it will stand once stored: first, in the default descending order.
    EXPECT_EQ(category->children.front(), entry);
    EXPECT_EQ(db::maxId(db::entryTable()), lastId);  // nothing stored by creating

    fill(entry, "Hello World", "hello world", "Some text");
    ASSERT_TRUE(saveAction().save(entry));
    // The insert takes the next id after the largest, and order_id copies it: with lastId 7, both
    // id and order_id become "8".
    std::string id = std::to_string(lastId + 1);
    EXPECT_EQ(rowId(entry->record), id);
    EXPECT_EQ(rowOrderId(entry->record), id);
    EXPECT_FALSE(entry->dirty);
    EXPECT_EQ(entryValue(id, "title"), "Hello World");
    EXPECT_EQ(entryValue(id, "order_id"), id);
    // The stored parent link is the one the node held in memory.
    EXPECT_EQ(entryValue(id, "belongto"), rowBelongto(entry->record));
    std::vector<std::string> status = statusFields();
    // Three fields: the message, the node's title and the time of the save.
    ASSERT_EQ(status.size(), 3u);
    EXPECT_EQ(status[0], "entry added ok");
    EXPECT_EQ(status[1], "Hello World");
    EXPECT_TRUE(isTimeStamp(status[2])) << status[2];

    // A clean node is not saved and nothing is reported.
    window->setStatus("marker");
    EXPECT_FALSE(saveAction().save(entry));
    // A null node returns false in the same way.
    EXPECT_FALSE(saveAction().save(nullptr));
    EXPECT_EQ(window->getStatusLineManager()->getMessage(), "marker");

    // Its own stored basename is no conflict.
    setRowBody(entry->record, "Other text");
    // Marked by hand, since the save skips a clean node.
    entry->dirty = true;
    ASSERT_TRUE(saveAction().save(entry));
    EXPECT_EQ(entryValue(id, "body"), "Other text");
    EXPECT_EQ(statusFields().at(0), "entry updated ok");
    // No box: the basename check did not count the node's own row as a conflict.
    EXPECT_TRUE(boxes.requests.empty());
}

TEST_F(NodeCommands, TheSaveChecksCompleteOrRefuseTheNode)
{
    struct Case {
        const char* what;
        const char* title;
        const char* basename;
        const char* body;
        const char* basenameAfter;
        const char* error;  // "" when stored
    };
    // Traced case by case: an empty basename is taken from the title and lower-cased ("My Post"
    // gives "my post"). A title like "a/b" yields none, so the save stops with the title before
    // the message. A basename already given is never replaced, even when it is invalid. A
    // placeholder title, or an entry with no body, is refused even though its basename is fine.
    const std::vector<Case> cases = {
        {"empty basename from the title", "My Post", "", "Body", "my post", ""},
        {"empty basename, title unusable", "a/b", "", "Body", "", "a/b save not executed: Basename not setted"},
        {"invalid basename is not replaced", "Title", "a/b", "Body", "a/b", "Title save not executed: Basename not setted"},
        {"placeholder title", "[default entry]", "x", "Body", "x", "[default entry] error missing post title"},
        {"entry without body", "Title", "t", "", "t", "Title error missing post body"},
    };
    NodePtr category = root->getChildren().at(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NodePtr entry = commands::createChild(category, NodeKind::Entry);
        fill(entry, c.title, c.basename, c.body);
        bool saved = saveAction().save(entry);
        // An empty error text marks the one case expected to be stored.
        EXPECT_EQ(saved, *c.error == '\0');
        // A refused node gets no id.
        EXPECT_EQ(hasId(entry), saved);
        EXPECT_EQ(rowBasename(entry->record), c.basenameAfter);
        if (!saved) {
            EXPECT_EQ(window->getStatusLineManager()->getErrorMessage(), c.error);
        }
        // Each node is deleted again, so the next createChild in the loop is not refused by an
        // unstored node still held.
        commands::deleteNode(entry);
    }
    EXPECT_EQ(boxes.requests.size(), 1u);  // the one stored node's delete question
}

TEST_F(NodeCommands, ABasenameThatNamesAnotherNodesFolderIsRefused)
{
    NodePtr category = root->getChildren().at(0);
    // The basename that the first two cases collide with.
    stored(category, "entry", "my post");
    NodePtr other = stored(category, "entry", "other post");

    struct Case {
        const char* what;
        bool stored;
        const char* basename;
    };
    // The second case differs only in the hyphen: the check compares folder names, and "my post"
    // and "my-post" name the same folder.
    const std::vector<Case> cases = {
        {"new node, same basename", false, "my post"},
        {"new node, same folder", false, "my-post"},
        {"stored node, another's basename", true, "my post"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case, so the count covers only this case's boxes.
        boxes.requests.clear();
        NodePtr node = c.stored ? other : commands::createChild(category, NodeKind::Entry);
        fill(node, "Title", c.basename, "Body");
        node->dirty = true;
        EXPECT_FALSE(saveAction().save(node));
        ASSERT_EQ(boxes.requests.size(), 1u);
        EXPECT_EQ(boxes.requests[0].style, IconError | ButtonOk);
        EXPECT_EQ(boxes.requests[0].message, "error basename exists");
        // The box's title is the refused basename.
        EXPECT_EQ(boxes.requests[0].title, c.basename);
        // A refused node stays dirty and can be saved once corrected.
        EXPECT_TRUE(node->dirty);
        EXPECT_EQ(hasId(node), c.stored);
        // A held node that cannot be stored would refuse the next create.
        if (!c.stored)
            commands::deleteNode(node);
    }
    // The stored node's row kept its old basename, though its record in memory now holds "my
    // post".
    EXPECT_EQ(entryValue(rowId(other->record), "basename"), "other post");
}

TEST_F(NodeCommands, AFailedInsertOrUpdateIsReportedAndTriedAgainLater)
{
    NodePtr category = root->getChildren().at(0);
    NodePtr entry = commands::createChild(category, NodeKind::Entry);
    fill(entry, "Refused", "refused", "Body");
    setRowStatus(entry->record, "");  // a required column: the insert refuses it with its own box
    EXPECT_FALSE(saveAction().save(entry));
    EXPECT_EQ(statusFields().at(0), "error adding entry");
    EXPECT_EQ(statusFields().at(1), "Refused");
    // The one box is the insert's own; the save adds none.
    EXPECT_EQ(boxes.requests.size(), 1u);
    // No id and still dirty: the node is as it was before the save.
    EXPECT_FALSE(hasId(entry));
    EXPECT_TRUE(entry->dirty);

    // The next save tries the insert again.
    setRowStatus(entry->record, statusPublished);
    // The same node, now given a status, is inserted on this try.
    ASSERT_TRUE(saveAction().save(entry));
    EXPECT_EQ(statusFields().at(0), "entry added ok");

    // A row that has gone cannot be updated.
    exec("DELETE FROM " + db::quoteName(db::entryTable()) + " WHERE id = " + rowId(entry->record));
    setRowBody(entry->record, "Changed");
    entry->dirty = true;
    EXPECT_FALSE(saveAction().save(entry));
    EXPECT_EQ(statusFields().at(0), "error updating entry");
    // The failed update also leaves the node dirty for a later save.
    EXPECT_TRUE(entry->dirty);
}

TEST_F(NodeCommands, DeleteAsksOnlyForAStoredNode)
{
    NodePtr category = stored(root, "category", "Blog");
    NodePtr entry = stored(category, "entry", "First");
    std::string id = rowId(entry->record);

    // With No, the node stays in the tree and its row stays in the table.
    boxes.answer = ButtonNo;
    commands::deleteNode(entry);
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].style, IconWarning | ButtonYes | ButtonNo);
    EXPECT_EQ(boxes.requests[0].title, "Delete First");
    // The question's wording is compared exactly as it stands.
    EXPECT_EQ(boxes.requests[0].message, "Are your sure you want to delete 'First'?");
    EXPECT_EQ(category->children.size(), 1u);
    EXPECT_EQ(entryValue(id, "title"), "First");

    boxes.answer = ButtonYes;
    commands::deleteNode(entry);
    EXPECT_TRUE(category->children.empty());
    // An empty value means the row is gone.
    EXPECT_EQ(entryValue(id, "title"), "");
    // The category left without children may hold any kind again.
    EXPECT_EQ(rowChildType(category->record), childTypeUnknown);
    EXPECT_EQ(entryValue(rowId(category->record), "child_type"), childTypeUnknown);
    // The same three fields as after an insert.
    std::vector<std::string> status = statusFields();
    ASSERT_EQ(status.size(), 3u);
    EXPECT_EQ(status[0], "entry deleted ok");
    EXPECT_EQ(status[1], "First");

    // Never stored: no question, no database.
    boxes.requests.clear();
    // Allowed because the emptied category now holds no particular kind.
    NodePtr page = commands::createChild(category, NodeKind::Page);
    commands::deleteNode(page);
    EXPECT_TRUE(boxes.requests.empty());
    EXPECT_TRUE(category->children.empty());
    // The status is still reported, named by the node's kind.
    EXPECT_EQ(statusFields().at(0), "page deleted ok");
}

TEST_F(NodeCommands, DeleteTakesTheSelectedNodeOutOfTreeAndHistory)
{
    NodePtr category = root->getChildren().at(0);
    NodePtr first = stored(category, "entry", "first");
    NodePtr second = stored(category, "entry", "second");
    click(first);
    click(second);
    // Clicking both makes second the selection and the last node in the history.
    ASSERT_EQ(historyLastNode(), second);
    boxes.answer = ButtonYes;
    // Acts on the selected node, second; the Yes answer lets it go.
    deleteItemAction().run();
    EXPECT_EQ(window->treeViewer->findItem(platform::toolkit::Element(second)), nullptr);
    // The history no longer ends on the deleted node.
    EXPECT_NE(historyLastNode(), second);
    EXPECT_EQ(entryValue(rowId(second->record), "title"), "");
    EXPECT_EQ(statusFields().at(0), "entry deleted ok");
}

TEST_F(NodeCommands, DeletingTheLastTopLevelNodeLeavesTheRootUnstored)
{
    boxes.answer = ButtonYes;
    NodePtr category = root->getChildren().at(0);
    // The default entry goes first, so the default category has no children and its own removal is
    // not refused.
    commands::deleteNode(category->getChildren().at(0));
    commands::deleteNode(category);
    EXPECT_TRUE(root->children.empty());
    EXPECT_EQ(statusFields().at(0), "category deleted ok");
    // The root keeps no stored identity: an empty basename and id "0".
    EXPECT_EQ(rowBasename(root->record), "");
    EXPECT_EQ(rowId(root->record), "0");
}

TEST_F(NodeCommands, ARefusedRemovalKeepsTheNode)
{
    NodePtr category = stored(root, "category", "Blog");
    stored(category, "entry", "First");
    // Counted first, so the test can show that the refused delete changes nothing.
    std::size_t before = root->children.size();
    boxes.answer = ButtonYes;
    commands::deleteNode(category);  // its row still has a child row
    EXPECT_EQ(statusFields().at(0), "error deleting category");
    EXPECT_EQ(root->children.size(), before);
    // The row is still there with its title.
    EXPECT_EQ(entryValue(rowId(category->record), "title"), "Blog");
}

TEST_F(NodeCommands, CreateCommandsAddToTheRootOrTheClickedCategory)
{
    auto& viewer = *window->treeViewer;
    // Pointer on free tree space: a category below the root, shown with its title editor open
    // and filled into the editors.
    std::size_t before = root->childCount();
    // No row under the pointer, so the root is the parent.
    pointAtFreeSpace();
    createCategoryAction().run();
    ASSERT_EQ(root->children.size(), before + 1);
    // A new category stands first among the root's children.
    NodePtr category = root->children.front();
    EXPECT_EQ(rowTitle(category->record), "[default category]");
    EXPECT_TRUE(category->dirty);
    EXPECT_NE(viewer.findItem(platform::toolkit::Element(category)), nullptr);
    // The title cell's editor is open for the new name.
    EXPECT_TRUE(viewer.isCellEditorActive());
    EXPECT_EQ(window->titleLabel->text().toStdString(), "[default category]");
    // Unnamed, it cannot be stored: it would keep the selection.
    commands::deleteNode(category);

    // Clicked on a stored category: an entry below it. A page needs a category that holds pages.
    NodePtr blog = stored(root, "category", "blog");
    // The clicked stored category becomes the parent of the new entry.
    click(blog);
    createEntryAction().run();
    ASSERT_EQ(blog->children.size(), 1u);
    EXPECT_EQ(rowType(blog->children[0]->record), typeEntry);
    commands::deleteNode(blog->children[0]);
    // A freshly stored category has no children yet, so it may take a page.
    NodePtr pages = stored(root, "category", "pages");
    click(pages);
    createPageAction().run();
    ASSERT_EQ(pages->children.size(), 1u);
    EXPECT_EQ(rowType(pages->children[0]->record), typePage);
}

TEST_F(NodeCommands, CreatingNeedsAnAuthor)
{
    std::size_t before = root->childCount();

    // Every author is removed through the database, then the author node is reloaded so the
    // program sees the empty table.
    exec("DELETE FROM " + db::quoteName(db::authorTable()));
    db::authors::authorsGuiNode()->reload();
    // The preference dialog opens at the General page instead.
    EXPECT_EQ(dialogPageOf([] { createCategoryAction().run(); }), "GeneralPage");
    // Nothing was created while the dialog stood in the way.
    EXPECT_EQ(root->children.size(), before);
}

TEST_F(NodeCommands, ABasenameCheckThatCannotRunRefusesTheSave)
{
    // The engine refuses the function the check compares folder names with; nothing else the
    // save runs needs it.
    struct DenyReplace : corvel::database::sqlite::IAuthorizer {
        // Only a call of the function named "replace" is denied; every other action and function
        // stays allowed.
        int authorize(int action, const std::string&, const std::string& function, const std::string&,
                      const std::string&) override
        {
            using corvel::database::sqlite::SQLiteAuthAction;
            using corvel::database::sqlite::SQLiteAuthCode;
            return action == SQLiteAuthAction::Function && function == "replace" ? SQLiteAuthCode::Deny
                                                                                 : SQLiteAuthCode::Allow;
        }
    };
    NodePtr category = root->getChildren().at(0);
    NodePtr other = stored(category, "entry", "other post");
    std::string otherId = rowId(other->record);
    // Taken before both saves, to show that no row was inserted.
    std::int64_t lastId = db::maxId(db::entryTable());

    NodePtr fresh = commands::createChild(category, NodeKind::Entry);
    fill(fresh, "Fresh", "fresh post", "Body");
    // The stored node changes its basename, so its save also runs the check.
    setRowBasename(other->record, "changed post");
    other->dirty = true;
    // Set on the program's own connection, so the save meets it.
    db::connection().setAuthorizer(std::make_shared<DenyReplace>());
    // A new node and a stored one fail alike: the same box, and both stay dirty.
    for (const NodePtr& node : {fresh, other}) {
        SCOPED_TRACE(rowTitle(node->record));
        boxes.requests.clear();
        EXPECT_FALSE(saveAction().save(node));
        ASSERT_EQ(boxes.requests.size(), 1u);
        EXPECT_EQ(boxes.requests[0].style, IconError | ButtonOk);
        EXPECT_EQ(boxes.requests[0].title, "save not executed");
        EXPECT_NE(boxes.requests[0].message.find("the basename could not be checked"), std::string::npos)
            << boxes.requests[0].message;
        EXPECT_TRUE(node->dirty);
    }
    // Nothing inserted, and the stored row's basename is unchanged.
    EXPECT_EQ(db::maxId(db::entryTable()), lastId);
    EXPECT_EQ(entryValue(otherId, "basename"), "other post");

    // Once the check runs again, the same saves go ahead.
    db::connection().setAuthorizer(nullptr);
    EXPECT_TRUE(saveAction().save(fresh));
    EXPECT_TRUE(saveAction().save(other));
    // The update now stores the new basename.
    EXPECT_EQ(entryValue(otherId, "basename"), "changed post");
}
