// The preference dialog's tree marks the page shown. A page that may not be left keeps its item
// current and selected however the user chose another; an invalid page checks its fields again
// first, so a folder made meanwhile lets the change of page go ahead.
#include "cdt/managedbuilder/ui/properties/MultiLineTextFieldEditor.h"
#include "platform/store/PreferenceStore.h"
#include "platform/toolkit/DirectoryFieldEditor.h"
#include "platform/toolkit/FieldEditorPreferencePage.h"
#include "platform/toolkit/IntegerFieldEditor.h"
#include "platform/toolkit/PreferenceDialog.h"
#include "platform/toolkit/PreferenceManager.h"
#include "support/ui/UiTestEnv.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

using namespace platform::toolkit;
namespace fs = std::filesystem;

namespace {

const std::string kMissing = "Value must be an existing directory";

class FolderPage : public FieldEditorPreferencePage {
public:
    DirectoryFieldEditor* folder = nullptr;

protected:
    void createFieldEditors() override
    {
        folder = addField(std::make_unique<DirectoryFieldEditor>("folder", "Folder:", getFieldEditorParent()));
    }
};

class PlainPage : public PreferencePage {
protected:
    QWidget* createContents(QWidget* parent) override { return new QWidget(parent); }
};

class PreferenceDialogTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        tarnwick::test::ensureApp();
        manager.addToRoot(std::make_shared<PreferenceNode>("Folder", "Folder", ImageDescriptor(),
                                                           [] { return std::make_shared<FolderPage>(); }));
        manager.addToRoot(std::make_shared<PreferenceNode>("Other", "Other", ImageDescriptor(),
                                                           [] { return std::make_shared<PlainPage>(); }));
        dialog = std::make_unique<PreferenceDialog>(nullptr, manager);
        dialog->setPreferenceStore(std::make_shared<platform::store::PreferenceStore>());
        dialog->create();
        dialog->getShell()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog->getShell()));
        page = dynamic_cast<FolderPage*>(dialog->getCurrentPage());
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override { dialog.reset(); }

    QTreeWidget* tree() const { return dialog->getTreeControl(); }
    QTreeWidgetItem* item(int row) const { return tree()->topLevelItem(row); }
    // The tree's current item and its selection are both this item.
    ::testing::AssertionResult marks(QTreeWidgetItem* expected) const
    {
        const auto selected = tree()->selectedItems();
        if (tree()->currentItem() == expected && selected.size() == 1 && selected.first() == expected)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "current " << (tree()->currentItem() ? tree()->currentItem()->text(0).toStdString() : "none")
               << ", selected " << selected.size() << " item(s) "
               << (selected.isEmpty() ? "" : selected.first()->text(0).toStdString());
    }
    // Types the folder into the field and leaves it, as the user does.
    void typeFolder(const std::string& folder)
    {
        QLineEdit* field = page->folder->getTextControl();
        QTest::mouseClick(field, Qt::LeftButton);
        field->selectAll();
        QTest::keyClicks(field, QString::fromStdString(folder));
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(field, &out);
    }

    PreferenceManager manager;
    std::unique_ptr<PreferenceDialog> dialog;
    FolderPage* page = nullptr;
};

}  // namespace

TEST_F(PreferenceDialogTree, AnInvalidPageKeepsItsItemAndGoesOnceItsFolderExists)
{
    const struct {
        const char* way;
        std::function<void(QTreeWidget*, QTreeWidgetItem*)> choose;
    } ways[] = {
        {"a click on the item",
         [](QTreeWidget* tree, QTreeWidgetItem* target) {
             QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(target).center());
         }},
        {"the arrow key",
         [](QTreeWidget* tree, QTreeWidgetItem*) {
             tree->setFocus();
             QTest::keyClick(tree, Qt::Key_Down);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        tarnwick::test::TempDir parent("pref");
        const std::string folder = (parent.path() / "site").string();
        ASSERT_EQ(dialog->getCurrentPage(), page);
        typeFolder(folder);
        ASSERT_EQ(dialog->getMessageText(), kMissing);
        ASSERT_FALSE(dialog->getButton(PreferenceDialog::OK_ID)->isEnabled());

        // Still missing: the page stays, and so does its item.
        way.choose(tree(), item(1));
        EXPECT_EQ(dialog->getCurrentPage(), page);
        EXPECT_TRUE(marks(item(0)));
        EXPECT_EQ(dialog->getMessageText(), kMissing);
        EXPECT_FALSE(dialog->getButton(PreferenceDialog::OK_ID)->isEnabled());

        // Made meanwhile: the page checks again and lets the other one show.
        fs::create_directory(folder);
        way.choose(tree(), item(1));
        EXPECT_NE(dialog->getCurrentPage(), page);
        EXPECT_TRUE(marks(item(1)));
        EXPECT_TRUE(dialog->getButton(PreferenceDialog::OK_ID)->isEnabled());

        // Back, with the folder's error gone.
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualItemRect(item(0)).center());
        EXPECT_EQ(dialog->getCurrentPage(), page);
        EXPECT_TRUE(marks(item(0)));
        EXPECT_EQ(dialog->getMessageText(), "");
        fs::remove_all(parent.path());
        page->folder->setStringValue("");
    }
}

TEST_F(PreferenceDialogTree, APageShownByTheProgramIsTheOneTheTreeMarks)
{
    ASSERT_TRUE(dialog->showPage(manager.find("Other")));
    EXPECT_TRUE(marks(item(1)));
    // A selection cleared by the user (Ctrl and a click) comes back to the page shown.
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::ControlModifier, tree()->visualItemRect(item(1)).center());
    EXPECT_TRUE(marks(item(1)));
    EXPECT_TRUE(dialog->revealPage(manager.find("Folder")));
    EXPECT_TRUE(marks(item(0)));
}

namespace {

// One page with an editor of each kind whose text can be refused, each checking either as the
// user types or when the field is left.
class FieldsPage : public FieldEditorPreferencePage {
public:
    DirectoryFieldEditor* folder = nullptr;
    StringFieldEditor* name = nullptr;
    IntegerFieldEditor* count = nullptr;
    cdt::managedbuilder::ui::properties::MultiLineTextFieldEditor* notes = nullptr;

protected:
    void createFieldEditors() override
    {
        QWidget* parent = getFieldEditorParent();
        folder = addField(std::make_unique<DirectoryFieldEditor>("folder", "Folder:", parent));
        name = addField(std::make_unique<StringFieldEditor>("name", "Name:", StringFieldEditor::UNLIMITED,
                                                            StringFieldEditor::VALIDATE_ON_FOCUS_LOST, parent));
        name->setEmptyStringAllowed(false);
        count = addField(std::make_unique<IntegerFieldEditor>("count", "Count:", parent, 3));
        count->setValidRange(1, 50);
        notes = addField(std::make_unique<cdt::managedbuilder::ui::properties::MultiLineTextFieldEditor>(
            "notes", "Notes:", StringFieldEditor::UNLIMITED, StringFieldEditor::VALIDATE_ON_FOCUS_LOST, parent));
        notes->setEmptyStringAllowed(false);
    }
};

}  // namespace

// OK checks every field's text as it stands, whatever the field has heard of it: a text the
// editor has not checked yet (put into the control without an edit it heard of) is refused,
// the page keeps the editor's message and OK stays greyed; once the text is good, Return in
// the field stores it, although OK was greyed.
TEST(PreferenceDialogOk, EveryKindOfFieldIsCheckedAgainBeforeAnythingIsStored)
{
    tarnwick::test::ensureApp();
    tarnwick::test::TempDir home("ok");
    const std::string existing = (home.path() / "there").string();
    fs::create_directory(existing);
    const std::string later = (home.path() / "later").string();
    const std::string valid[][2] = {{"folder", existing}, {"name", "site"}, {"count", "10"}, {"notes", "text"}};
    const struct {
        const char* key;
        std::string refused;
        std::string accepted;
        std::string message;
    } cases[] = {
        {"folder", later, later, kMissing},
        {"name", "   ", "another", "Field contains an invalid value"},
        {"count", "99", "50", "Value must be an Integer between 1 and 50"},
        {"notes", " \n ", "more", "Please give correct input"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto store = std::make_shared<platform::store::PreferenceStore>((home.path() / "fields.store").string());
        for (const auto& [k, v] : valid)
            store->setValue(k, v);
        store->save();
        PreferenceManager manager;
        manager.addToRoot(std::make_shared<PreferenceNode>("Fields", "Fields", ImageDescriptor(),
                                                           [] { return std::make_shared<FieldsPage>(); }));
        PreferenceDialog dialog(nullptr, manager);
        dialog.setPreferenceStore(store);
        dialog.create();
        dialog.getShell()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.getShell()));
        auto* page = dynamic_cast<FieldsPage*>(dialog.getCurrentPage());
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(dialog.getButton(PreferenceDialog::OK_ID)->isEnabled());
        // Return in the field itself; in a one-line field for the notes, where Return is a
        // line break.
        const std::string key = c.key;
        QLineEdit* line = key == "folder" ? page->folder->getTextControl()
                          : key == "count" ? page->count->getTextControl()
                                           : page->name->getTextControl();
        auto putText = [&](const std::string& text) {
            if (key == "notes")
                page->notes->getTextControl()->setPlainText(QString::fromStdString(text));
            else
                line->setText(QString::fromStdString(text));
        };

        // Neither Apply nor Return stores it.
        putText(c.refused);
        page->getApplyButton()->click();
        QTest::keyClick(line, Qt::Key_Return);
        platform::store::PreferenceStore onDisk(store->fileName());
        onDisk.load();
        for (const auto& [k, v] : valid) {
            EXPECT_EQ(store->getString(k), v) << k;
            EXPECT_EQ(onDisk.getString(k), v) << k;
        }
        ASSERT_TRUE(dialog.getShell() && dialog.getShell()->isVisible());
        EXPECT_EQ(dialog.getCurrentPage(), page);
        EXPECT_EQ(dialog.getMessageText(), c.message);
        EXPECT_FALSE(dialog.getButton(PreferenceDialog::OK_ID)->isEnabled());
        EXPECT_FALSE(page->getApplyButton()->isEnabled());

        if (key == "folder")
            fs::create_directory(later);
        else
            putText(c.accepted);
        QTest::keyClick(line, Qt::Key_Return);
        EXPECT_FALSE(dialog.getShell() && dialog.getShell()->isVisible());
        EXPECT_EQ(store->getString(c.key), c.accepted);
        platform::store::PreferenceStore stored(store->fileName());
        stored.load();
        EXPECT_EQ(stored.getString(c.key), c.accepted);
        fs::remove_all(later);
    }
}
