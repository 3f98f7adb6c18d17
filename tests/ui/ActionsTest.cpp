/*
 * Checks the global action set: createActions makes twenty-six actions once, and allActions lists
 * them in the order they were made. Each action's display text, portable accelerator, icon file
 * names and tooltip are compared against a table. A second createActions must keep the same
 * objects, and once an application exists, each action's QAction carries its text and shortcut.
 */
#include "tarnwick/Actions.h"
#include "support/ui/UiTestEnv.h"

#include <QAction>

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

using platform::toolkit::Action;

namespace {

// Reduces a descriptor to the file name after its last '/'; a null descriptor gives "", which
// matches the empty cells in the table.
std::string iconName(const platform::toolkit::ImageDescriptor& d)
{
    return d.isNull() ? std::string() : d.path().substr(d.path().rfind('/') + 1);
}

}  // namespace

// With no interface dictionary the labels are the keys themselves: mnemonic kept, accelerator
// active.
TEST(Actions, TheTwentySixInOrderWithLabelsKeysIconsAndTips)
{
    struct Row {
        Action& action;
        const char* text;
        const char* accelerator;
        const char* icon;
        const char* disabledIcon;
        const char* toolTip;
    };
    // The actions must exist before the accessors and allActions are used; this part needs no
    // QApplication.
    tarnwick::createActions();
    using namespace tarnwick;
    const Row rows[] = {
        {saveAction(), "Save", "Ctrl+S", "save16.gif", "saveDisabled16.gif", "Save"},
        {exitAction(), "Exit", "Alt+F4", "system-log-out16.png", "", "Exit"},
        {optionsAction(), "&Options", "", "document-properties16.png", "", "Options"},
        {siteManagerAction(), "Site Manager", "", "internet-web-browser16.png", "", "Site Manager"},
        {authorManagerAction(), "Author Manager", "", "face-smile16.png", "", "Author Manager"},
        {templateManagerAction(), "Template Manager", "", "text-x-generic-template16.png", "", "Template Manager"},
        {ftpServerAction(), "FTP Server", "", "goUp16.png", "", "FTP Server"},
        {homeAction(), "&Home", "F1", "go-home16.png", "", "Home Tip"},
        {aboutAction(), "&About", "", "properties16.png", "", "About Tip"},
        {markdownSyntaxAction(), "&Text Formatting", "", "vantle16.png", "", ""},
        {createCategoryAction(), "New Category", "Ctrl+Alt+C", "addCategory16.png", "", "New Category Tip"},
        {createEntryAction(), "New Entry", "Ctrl+Alt+E", "document-new16.png", "", "New Entry Tip"},
        {createPageAction(), "New Page", "Ctrl+Alt+P", "format-justify-fill16.png", "", "New Page Tip"},
        {uploadAction(), "&Upload", "", "goUp16.png", "", "Upload Tip"},
        {deleteItemAction(), "Delete Item", "Ctrl+X", "remove16.gif", "removeDisabled16.gif", "Delete Item"},
        {compileHtmlAction(), "&Compile HTML", "", "textHtml16.png", "", "Compile HTML Tip"},
        {backAction(), "Back", "Alt+Left", "back16.png", "backDisabled16.png", "Back"},
        {forwardAction(), "Forward", "Alt+Right", "forward16.png", "forwardDisabled16.png", "Forward"},
        {stripRedundantSpaceAction(), "&Strip Redundant Space", "", "list-remove16.png", "", "Strip Redundant Space Tip"},
        {viewLogAction(), "&View Log", "", "logTab16.png", "", "View Log"},
        {openCssDirectoryAction(), "&CSS Directory", "", "preferences-desktop-font16.png", "", "CSS Directory Tip"},
        {openImagesDirectoryAction(), "&Image Directory", "", "imageXGeneric16.png", "", "Image Directory Tip"},
        {openDatabaseDirectoryAction(), "&Database Directory", "", "table16.png", "", "Database Directory Tip"},
        {openTemplateDirectoryAction(), "&Template Directory Tip", "", "x-office-document-template16.png", "",
         "Template Directory Tip"},
        {openLocaleDirectoryAction(), "&Locale Directory Tip", "", "text-x-generic-template16.png", "",
         "Locale Directory Tip"},
        {openDownloadDirectoryAction(), "Down&load Directory", "", "goDown16.png", "", "Download Directory Tip"},
    };
    auto all = allActions();
    // The count must match the table exactly, so an added or dropped action fails here before any
    // row is compared.
    ASSERT_EQ(all.size(), std::size(rows));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.text);
        // Pointer equality checks that each table row matches the action made in that position.
        EXPECT_EQ(all[i], &r.action) << "order of making";
        EXPECT_EQ(r.action.getDisplayText(), r.text);
        // PortableText gives the same form, such as "Ctrl+S", on every platform; an action with no
        // accelerator gives "".
        EXPECT_EQ(r.action.getAccelerator().toString(QKeySequence::PortableText).toStdString(), r.accelerator);
        EXPECT_EQ(iconName(r.action.getImageDescriptor()), r.icon);
        EXPECT_EQ(iconName(r.action.getDisabledImageDescriptor()), r.disabledIcon);
        EXPECT_EQ(r.action.getToolTipText(), r.toolTip);
        // Every action starts out enabled.
        EXPECT_TRUE(r.action.isEnabled());
    }
}

TEST(Actions, MadeOnceAndShownWithTheirAccelerators)
{
    tarnwick::createActions();
    auto first = tarnwick::allActions();
    // Calling createActions again must not make new objects, so the list of pointers stays equal.
    tarnwick::createActions();
    EXPECT_EQ(tarnwick::allActions(), first);

    // The Qt side is only checked after an application exists; everything above runs without one.
    tarnwick::test::ensureApp();
    QAction* save = tarnwick::saveAction().qAction();
    EXPECT_EQ(save->text(), "Save");
    // The accelerator from the action reaches the QAction as its shortcut, here Ctrl+S, and Ctrl+X
    // for delete.
    EXPECT_EQ(save->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(tarnwick::deleteItemAction().qAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
}
