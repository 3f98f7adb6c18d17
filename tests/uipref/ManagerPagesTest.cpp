/*
 * Tests the sites, authors and templates pages of the preference dialog by clicking their buttons
 * and editing their table cells, then checking both the table and the database rows behind it.
 * Sites are added with a default name and a settings file built from the first site's, and are
 * removed only after two Yes answers. Authors are added one "[default name]" row at a time, take
 * only new nicknames, and cannot be removed while an entry names them. Template scans register
 * only unregistered folders, and each table keeps one row marked when its mark cell is edited.
 */
#include "PreferenceFixture.h"

#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/authors/AuthorsGuiNode.h"
#include "tarnwick/db/sites/SitesGuiNode.h"
#include "tarnwick/db/templates/TemplatesGuiNode.h"
#include "tarnwick/extends/templates/TemplatesTableLabelProvider.h"
#include "tarnwick/preference/AuthorsPage.h"
#include "tarnwick/preference/SitesPage.h"
#include "tarnwick/preference/TemplatesPage.h"
#include "support/TestEnv.h"

#include <QTest>

#include <filesystem>

using namespace uipref_test;
using platform::toolkit::ButtonNo;
using platform::toolkit::ButtonYes;
using tarnwick::RowMap;
using tarnwick::preference::AuthorsPage;
using tarnwick::preference::SitesPage;
using tarnwick::preference::TemplatesPage;
namespace cfg = tarnwick::config;
namespace fs = std::filesystem;


TEST_F(PreferenceTest, SiteManagerAddsSitesAndRemovesThemAfterTwoConfirmations)
{
    openDialog("SitesPage");
    auto* sites = page<SitesPage>();
    ASSERT_NE(sites, nullptr);
    auto& viewer = *sites->getViewer();
    QTableWidget* table = viewer.getTable();
    // The sites table has four columns; column 2 shows the settings path and column 3 shows the
    // mark as an image only.
    ASSERT_EQ(table->columnCount(), 4);
    EXPECT_EQ(table->horizontalHeaderItem(2)->text().toStdString(), "locale");
    EXPECT_EQ(table->columnWidth(2), 250);
    EXPECT_EQ(table->item(0, 1)->text().toStdString(), "Default");
    EXPECT_EQ(table->item(0, 3)->text().toStdString(), "");  // the mark is an image

    // Two Adds on top of the default site give three rows, ids 1 to 3.
    sites->getAddButton()->click();
    sites->getAddButton()->click();
    ASSERT_EQ(table->rowCount(), 3);
    auto rows = query("SELECT id, name, locale, checked FROM site ORDER BY id");
    ASSERT_EQ(rows.size(), 3u);
    for (const std::string id : {"2", "3"}) {
        // The query orders by id and the default site is id 1, so id 2 is rows[1] and id 3 is
        // rows[2].
        RowMap& row = rows[std::stoi(id) - 1];
        EXPECT_EQ(row["name"], "[default name]");
        EXPECT_EQ(row["checked"], "0");
        EXPECT_EQ(row["locale"], tarnwick::siteFilePath(id));
        // A new site's file matches the first site's file without the site-own and content keys
        // and with siteName set to "[default name]".
        EXPECT_EQ(settingsOf(row["locale"]), settingsOf(cfg::firstSitePath(), true));
    }

    // Nothing selected, the first row, the marked row: nothing to remove.
    sites->getRemoveButton()->click();
    // With no selection, Remove only reports the message and asks nothing.
    EXPECT_EQ(dialog_->getMessageText(), "Select a row first");
    viewer.setSelection(rowWithId(viewer, "1"));
    // Selecting id 1 disables Remove, while the new id 3 enables it.
    EXPECT_FALSE(sites->getRemoveButton()->isEnabled());
    viewer.setSelection(rowWithId(viewer, "3"));
    EXPECT_TRUE(sites->getRemoveButton()->isEnabled());

    // A No to either confirmation cancels.
    for (int noAt : {0, 1}) {
        boxes_.requests.clear();
        int asked = 0;
        struct Answers : tarnwick::test::RecordingBoxes {
            int noAt;
            int* asked;
            int open(const platform::toolkit::MessageBoxRequest& r) override
            {
                requests.push_back(r);
                // Answers No on the call whose 0-based count equals noAt, and Yes otherwise; with
                // noAt 1, the first box gets Yes and the second gets No.
                return (*asked)++ == noAt ? ButtonNo : ButtonYes;
            }
        } answers;
        answers.noAt = noAt;
        answers.asked = &asked;
        sites->getRemoveButton()->click();
        EXPECT_EQ(dialog_->getMessageText(), "delete canceled [default name]");
        // asked ends at noAt + 1, so no box is opened after the No.
        EXPECT_EQ(asked, noAt + 1);
        EXPECT_EQ(answers.requests.front().title, "Confirm Site Delete");
    }
    // Both cancelled rounds leave the three rows in place.
    EXPECT_EQ(table->rowCount(), 3);

    boxes_.answer = ButtonYes;
    boxes_.requests.clear();
    sites->getRemoveButton()->click();
    // Two confirmations are asked, and the second one names the site and warns that it cannot be
    // recovered.
    ASSERT_EQ(boxes_.requests.size(), 2u);
    EXPECT_EQ(boxes_.requests[1].message,
              "Do you want to Delete [default name]\r\nIt is completely removed from the database schema and the "
              "disk file. \r\nThe table can not be recovered.");
    EXPECT_EQ(dialog_->getMessageText(), "removed site, id: 3");
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(scalar("SELECT count(*) FROM site"), "2");
    // The row goes, but the test expects 3.site to stay on disk.
    EXPECT_TRUE(fs::exists(tarnwick::siteFilePath("3")));
}

TEST_F(PreferenceTest, AuthorManagerAddsOneNewAuthorAtATimeAndKeepsUsedOnes)
{
    openDialog("AuthorsPage");
    auto* authors = page<AuthorsPage>();
    ASSERT_NE(authors, nullptr);
    auto& viewer = *authors->getViewer();
    authors->getAddButton()->click();
    authors->getAddButton()->click();
    // Two Adds give only two authors: the existing one plus one new row, because the second Add is
    // refused.
    ASSERT_EQ(viewer.getElements().size(), 2u);
    // The id is taken only when the second row has the default nickname; otherwise it is empty and
    // the assertion stops the test.
    const std::string id = tarnwick::getField(*viewer.getElements()[1].as<RowMap>(), "nickname") ==
                                   "[default name]"
                               ? tarnwick::getField(*viewer.getElements()[1].as<RowMap>(), "id")
                               : "";
    ASSERT_FALSE(id.empty());

    // Cells: the id column opens no editor; a nickname must be new; an empty one changes nothing.
    viewer.editElement(rowWithId(viewer, id), columnOf(viewer, "id"));
    EXPECT_EQ(viewer.getActiveTextEditor(), nullptr);
    struct Edit {
        const char* typed;
        const char* stored;
        const char* message;
    };
    // "My Nickname" is already used by author 1, so it is refused; an empty text leaves the
    // nickname as it was; a new name is stored.
    const Edit edits[] = {
        {"My Nickname", "[default name]", "Nickname My Nickname exists"},
        {"", "[default name]", ""},
        {"ann", "ann", "ann nickname updated to: ann"},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.typed);
        // Clearing the message first means the empty expected message of the second edit cannot be
        // left over from the first edit.
        dialog_->getCurrentPage()->setMessage("");
        viewer.editElement(rowWithId(viewer, id), columnOf(viewer, "nickname"));
        QLineEdit* editor = viewer.getActiveTextEditor();
        ASSERT_NE(editor, nullptr);
        editor->setText(QString::fromStdString(e.typed));
        // Return commits the edit and closes the editor.
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(viewer.getActiveTextEditor(), nullptr);
        EXPECT_EQ(scalar("SELECT nickname FROM author_1 WHERE id=" + id), e.stored);
        EXPECT_EQ(dialog_->getMessageText(), e.message);
    }

    // An author named by an entry cannot be removed.
    viewer.setSelection(rowWithId(viewer, id));
    EXPECT_TRUE(authors->getRemoveButton()->isEnabled());
    // Entry 2 now names the author.
    exec("UPDATE entry_1 SET author='" + id + "' WHERE id=2");
    viewer.setSelection({});
    // Clearing and then selecting again makes the page re-check Remove against the new entry.
    viewer.setSelection(rowWithId(viewer, id));
    EXPECT_FALSE(authors->getRemoveButton()->isEnabled());
    // A click on the disabled button removes nothing, so the count stays at 2.
    authors->getRemoveButton()->click();
    EXPECT_EQ(scalar("SELECT count(*) FROM author_1"), "2");

    // A "[default name]" author leaves the list only.
    exec("UPDATE entry_1 SET author=NULL");
    // This Add is accepted because the earlier new author was renamed "ann", so no "[default
    // name]" row remains.
    authors->getAddButton()->click();
    ASSERT_EQ(viewer.getElements().size(), 3u);
    std::string fresh = tarnwick::getField(*viewer.getElements()[2].as<RowMap>(), "id");
    viewer.setSelection(rowWithId(viewer, fresh));
    boxes_.answer = ButtonYes;
    authors->getRemoveButton()->click();
    EXPECT_EQ(viewer.getElements().size(), 2u);
    // The "[default name]" author leaves the list, but its database row remains, so there are
    // still 3 rows.
    EXPECT_EQ(scalar("SELECT count(*) FROM author_1"), "3");
    viewer.setSelection(rowWithId(viewer, id));
    authors->getRemoveButton()->click();
    EXPECT_EQ(dialog_->getMessageText(), "removed author, id: " + id);
    // ann, which no entry names now, is deleted from the database as well.
    EXPECT_EQ(scalar("SELECT count(*) FROM author_1"), "2");
}

TEST_F(PreferenceTest, TemplateScanAddsOnlyUnregisteredFolders)
{
    openDialog("TemplatesPage");
    auto* templates = page<TemplatesPage>();
    ASSERT_NE(templates, nullptr);
    EXPECT_EQ(templates->getAddButton()->toolTip().toStdString(),
              tarnwick::tr("Scan Templates Tip") + ": " + cfg::templatesFolder());
    // The program folder holds one template, which is registered.
    templates->getAddButton()->click();
    ASSERT_EQ(boxes_.requests.size(), 1u);
    EXPECT_EQ(boxes_.requests[0].title, "error");
    EXPECT_EQ(boxes_.requests[0].message, "Please create templates and place it in " + cfg::templatesFolder() + " first");

    // Into an empty table the first folder comes marked.
    exec("DELETE FROM template_1");
    // Reloading makes the viewer show the emptied table.
    tarnwick::db::templates::templatesGuiNode()->reload();
    EXPECT_EQ(templates->getViewer()->getElements().size(), 0u);
    templates->getAddButton()->click();
    auto rows = query("SELECT name, locale, checked FROM template_1");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["name"], "Default");
    EXPECT_EQ(rows[0]["locale"], cfg::defaultTemplateFolder());
    EXPECT_EQ(rows[0]["checked"], "1");
    EXPECT_EQ(templates->getViewer()->getElements().size(), 1u);
}

TEST_F(PreferenceTest, OneRowOfEachTableStaysMarked)
{
    openDialog("TemplatesPage");
    auto& templates = *page<TemplatesPage>()->getViewer();
    const int templateMark = columnOf(templates, "checked");
    // A template table of one row keeps its mark.
    templates.editElement(templates.getElements()[0], templateMark);
    EXPECT_EQ(scalar("SELECT checked FROM template_1"), "1");
    // A column index outside the table has no text and no image.
    tarnwick::extends::templates::TemplatesTableLabelProvider labels(templates.getTable());
    EXPECT_EQ(labels.getColumnText(templates.getElements()[0], 99), "");
    EXPECT_TRUE(labels.getColumnImage(templates.getElements()[0], -1).isNull());
    EXPECT_EQ(labels.getColumnText(templates.getElements()[0], 1), "Default");

    openDialog("AuthorsPage");
    auto& authors = *page<AuthorsPage>()->getViewer();
    page<AuthorsPage>()->getAddButton()->click();
    page<AuthorsPage>()->getAddButton()->click();  // refused: one "[default name]" at a time
    // Author 3 is inserted directly and the list is reloaded, so the table shows ids 1, the new
    // "[default name]" row and 3.
    exec("INSERT INTO author_1 (id, nickname) VALUES (3, 'cy')");
    tarnwick::db::authors::authorsGuiNode()->reload();
    const int mark = columnOf(authors, "checked");
    auto marks = [&] { return query("SELECT id, checked FROM author_1 WHERE checked='1'"); };

    // Marking 3 unmarks 1; one message, for 3.
    authors.editElement(rowWithId(authors, "3"), mark);
    ASSERT_EQ(marks().size(), 1u);
    EXPECT_EQ(marks()[0]["id"], "3");
    EXPECT_EQ(dialog_->getMessageText(), "cy checked updated to: 1");
    EXPECT_EQ(tarnwick::db::authors::authorsGuiNode()->checkedId(), "3");
    // The mark icon differs between unmarked author 1 (row 0) and marked author 3 (row 2).
    EXPECT_FALSE(authors.getTable()->item(0, mark)->icon().cacheKey() ==
                 authors.getTable()->item(2, mark)->icon().cacheKey());

    // Unmarking moves the mark to the row with id 1, which itself stays marked when unmarked.
    authors.editElement(rowWithId(authors, "3"), mark);
    EXPECT_EQ(marks()[0]["id"], "1");
    authors.editElement(rowWithId(authors, "1"), mark);
    ASSERT_EQ(marks().size(), 1u);
    EXPECT_EQ(marks()[0]["id"], "1");
    EXPECT_EQ(dialog_->getMessageText(), "My Nickname checked updated to: 0");

    // A click on the cell does what editElement does.
    QTableWidget* table = authors.getTable();
    QRect cell = table->visualItemRect(table->item(2, mark));
    // A click at the centre of row 2's mark cell marks id 3 again.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(marks()[0]["id"], "3");
}
