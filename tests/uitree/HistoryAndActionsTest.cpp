// The navigation history with Back and Forward, and which actions are enabled and how they are
// labelled for the node selected and the place last pressed.
#include "UiTreeFixture.h"

#include "platform/toolkit/MenuManager.h"
#include "tarnwick/Actions.h"
#include "tarnwick/Utils.h"
#include "tarnwick/preference/MainDialog.h"
#include "tarnwick/ui/ActionState.h"
#include "tarnwick/ui/History.h"
#include "tarnwick/ui/TreeSelection.h"

#include <QMenu>
#include <QTimer>

using namespace uitree_test;
using namespace tarnwick;

TEST_F(UiTreeTest, BackAndForwardWalkTheSelectedPaths)
{
    NodePtr a = node("A");
    NodePtr b = node("B");
    NodePtr c = node("C");
    NodePtr d = node("D");
    std::size_t start = historySize();
    click(a);
    click(b);
    click(b);  // the same node again adds nothing
    EXPECT_EQ(historySize(), start + 2);
    EXPECT_TRUE(backAction().isEnabled());
    EXPECT_FALSE(forwardAction().isEnabled());

    backAction().run();
    EXPECT_EQ(getSelectedNode(), a);
    EXPECT_EQ(window_->titleLabel->text(), "A");
    EXPECT_EQ(historySize(), start + 2);
    EXPECT_TRUE(forwardAction().isEnabled());
    forwardAction().run();
    EXPECT_EQ(getSelectedNode(), b);
    EXPECT_EQ(window_->titleLabel->text(), "B");
    EXPECT_FALSE(forwardAction().isEnabled());

    // A, B, A adds three.
    click(a);
    EXPECT_EQ(historySize(), start + 3);
    // Going back and then selecting anew cuts nothing off. The press comes before the new
    // selection, so it records the node shown until then (B) ahead of D.
    click(c);
    backAction().run();
    backAction().run();
    EXPECT_EQ(getSelectedNode(), b);
    click(d);
    EXPECT_EQ(historySize(), start + 6);
    EXPECT_EQ(historyPosition(), static_cast<int>(start) + 5);
    EXPECT_EQ(historyLastNode(), d);
    backAction().run();
    EXPECT_EQ(getSelectedNode(), b);
    backAction().run();
    EXPECT_EQ(getSelectedNode(), c);

    // Deleting a node takes its entries out and keeps the position on an entry.
    historyRemove(d);
    historyRemove(a);
    EXPECT_EQ(historySize(), start + 3);
    EXPECT_EQ(historyPosition(), static_cast<int>(historySize()) - 1);
    EXPECT_EQ(historyLastNode(), b);

    // Before the History menu opens, Back and Forward are brought in line.
    backAction().setEnabled(false);
    for (const auto& item : window_->getMenuBarManager()->getItems())
        if (item.menu && item.menu->getMenuText() == "&History")
            QMetaObject::invokeMethod(item.menu->getMenu(), "aboutToShow");
    EXPECT_EQ(backAction().isEnabled(), canBack());
    EXPECT_TRUE(backAction().isEnabled());
}

TEST_F(UiTreeTest, ActionStatesFollowTheNodeAndThePlacePressed)
{
    struct Case {
        std::string pressed;  // "" for free space (after C was selected)
        bool category, entry, page, remove;
        std::string categoryLabel, compileLabel, uploadLabel;
        bool compile, upload;
    };
    const std::vector<Case> cases = {
        {"", true, false, false, true, "New Category to Root", "&Compile Total Site", "&Upload Total Site", true, true},
        {"Blog", false, true, false, false, "New Category", "&Compile Category: Blog", "&Upload Category: Blog", true, true},
        {"Pages", false, false, true, false, "New Category", "&Compile Category: Pages", "&Upload Category: Pages", true,
         true},
        {"Empty", true, true, true, true, "New Category", "&Compile Category: Empty", "&Upload Category: Empty", true,
         false},
        {"Outer", true, false, false, false, "New Category", "&Compile Category: Outer", "&Upload Category: Outer", true,
         true},
        {"C", false, false, false, true, "New Category", "&Compile Entry: C", "&Upload Entry:C", true, true},
        {"About", false, false, false, true, "New Category", "&Compile Page: About", "&Upload Page:About", true, true},
        {"Sketch", false, false, false, true, "New Category", "&Compile Entry: Sketch", "&Upload Entry:Sketch", false,
         false},
    };
    // A draft entry: neither compiled nor uploaded.
    NodePtr sketch = node("B");
    setRowTitle(sketch->record, "Sketch");
    setRowStatus(sketch->record, statusDraft);
    viewer().update(platform::toolkit::Element(sketch));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.pressed.empty() ? "free space" : k.pressed);
        if (k.pressed.empty()) {
            click(node("C"));
            click(freeSpace());
        } else {
            click(node(k.pressed));
        }
        EXPECT_EQ(createCategoryAction().getDisplayText(), k.categoryLabel);
        EXPECT_EQ(createCategoryAction().isEnabled(), k.category);
        EXPECT_EQ(createEntryAction().isEnabled(), k.entry);
        EXPECT_EQ(createPageAction().isEnabled(), k.page);
        EXPECT_EQ(deleteItemAction().isEnabled(), k.remove);
        EXPECT_EQ(compileHtmlAction().getDisplayText(), k.compileLabel);
        EXPECT_EQ(compileHtmlAction().isEnabled(), k.compile);
        EXPECT_EQ(uploadAction().getDisplayText(), k.uploadLabel);
        EXPECT_EQ(uploadAction().isEnabled(), k.upload);
        EXPECT_FALSE(saveAction().isEnabled());
        EXPECT_EQ(stripRedundantSpaceAction().isEnabled(), !rowBody(getSelectedNode()->record).empty());
    }
    // The creating accelerator survives the relabelling.
    EXPECT_EQ(createCategoryAction().getAccelerator(), QKeySequence("Ctrl+Alt+C"));

    // Save: a dirty node with a real basename and, for an entry, a body.
    NodePtr c = node("C");
    click(c);
    c->dirty = true;
    refreshActions();
    EXPECT_TRUE(saveAction().isEnabled());
    EXPECT_TRUE(window_->saveButton->isEnabled());
    setRowBasename(c->record, "[default entry]");
    refreshActions();
    EXPECT_FALSE(saveAction().isEnabled());
    EXPECT_FALSE(window_->saveButton->isEnabled());
    setRowBasename(c->record, "c");
    setRowBody(c->record, "");
    refreshActions();
    EXPECT_FALSE(saveAction().isEnabled());
    // Left dirty without a body, C could not be stored and would stay selected.
    setRowBody(c->record, "Body of C");
    c->dirty = false;

    // While an upload runs, Upload stays disabled whatever is pressed.
    {
        MainWindow::BusyOperation upload(window_.get(), [] {});
        click(node("Blog"));
        EXPECT_FALSE(uploadAction().isEnabled());
    }
    click(node("D"));
    EXPECT_TRUE(uploadAction().isEnabled());
}

TEST_F(UiTreeTest, ASettingErrorIsShownAndTheSettingsOpen)
{
    EXPECT_TRUE(checkSiteSettings());
    EXPECT_TRUE(boxes_.requests.empty());
    // The preference dialog opens modally after the box: cancel it whenever it shows.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* dialog = preference::MainDialog::shared())
            dialog->buttonPressed(preference::MainDialog::CANCEL_ID);
    });
    closer.start(10);
    EXPECT_FALSE(reportSettingError("Site Name not setted"));
    closer.stop();
    ASSERT_EQ(boxes_.requests.size(), 1u);
    EXPECT_EQ(boxes_.requests[0].message, "Site Name not setted");
    EXPECT_EQ(boxes_.requests[0].title, "error");
}
