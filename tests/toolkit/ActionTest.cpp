#include "platform/toolkit/Action.h"
#include "platform/toolkit/Display.h"
#include "platform/toolkit/Guard.h"
#include "support/ui/UiTestEnv.h"

#include <QAction>
#include <QIcon>

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

using platform::toolkit::Action;
using platform::toolkit::ImageDescriptor;

namespace {

const std::string kIcons = TARNWICK_SOURCE_DIR "/src/tarnwick/ui/icons/";

class CountingAction : public Action {
public:
    using Action::Action;
    void run() override
    {
        ++runs;
        if (fail)
            throw std::runtime_error("boom");
    }
    int runs = 0;
    bool fail = false;
};

}  // namespace

TEST(Action, LabelsSplitIntoTextAndAccelerator)
{
    struct Case {
        const char* label;
        const char* text;
        const char* accelerator;  // portable form, "" for none
    };
    const Case cases[] = {
        {"Save@Ctrl+S", "Save", "Ctrl+S"},
        {"&Home@F1", "&Home", "F1"},
        {"New Category@Ctrl+Alt+C", "New Category", "Ctrl+Alt+C"},
        {"Forward@Alt+Right", "Forward", "Alt+Right"},
        {"Exit@Alt+F4", "Exit", "Alt+F4"},
        {"&Compile HTML", "&Compile HTML", ""},
        // An "@" that names no key stays part of the text.
        {"mail me@example.org", "mail me@example.org", ""},
        {"Odd@", "Odd@", ""},
        {"a@b@Ctrl+X", "a@b", "Ctrl+X"},
    };
    for (const Case& c : cases) {
        std::string text;
        QKeySequence keys;
        Action::splitLabel(c.label, text, keys);
        EXPECT_EQ(text, c.text) << c.label;
        EXPECT_EQ(keys.toString(QKeySequence::PortableText).toStdString(), c.accelerator) << c.label;
    }
}

TEST(Action, ARelabelWithoutAcceleratorKeepsTheKey)
{
    Action action("New Category@Ctrl+Alt+C");
    action.setText("New Category to Root");
    EXPECT_EQ(action.getDisplayText(), "New Category to Root");
    EXPECT_EQ(action.getAccelerator(), QKeySequence("Ctrl+Alt+C"));
    action.setText("Neue Kategorie@Ctrl+Alt+K");
    EXPECT_EQ(action.getAccelerator(), QKeySequence("Ctrl+Alt+K"));
}

TEST(Action, ANameInALabelShowsAsTyped)
{
    tarnwick::test::ensureApp();
    struct Case {
        const char* label;
        const char* name;
        const char* shown;  // what the menu shows (QAction::iconText drops the mnemonic marks)
        const char* accelerator;
    };
    const Case cases[] = {
        {"&Compile Category", ": Q&A", "Compile Category: Q&A", ""},
        {"&Upload Entry", ":Fish && Chips", "Upload Entry:Fish && Chips", ""},
        // An "@" in the name names no key, even where a key's name follows it.
        {"&Compile Entry", ": meet @Home", "Compile Entry: meet @Home", ""},
        // The label's own accelerator still counts.
        {"Kompilieren@Ctrl+K", ": R&D", "Kompilieren: R&D", "Ctrl+K"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Action action("&Compile HTML");
        QAction* q = action.qAction();
        action.setText(c.label, c.name);
        EXPECT_EQ(q->iconText().toStdString(), c.shown);
        EXPECT_EQ(q->shortcut().toString(QKeySequence::PortableText).toStdString(), c.accelerator);
        // The label's own mnemonic is the one the menu answers to.
        EXPECT_EQ(QKeySequence::mnemonic(q->text()), QKeySequence::mnemonic(QString::fromStdString(c.label)));
    }
}

// The action set is made before the display: an action must keep its texts and keys without
// one, and refuse to make its Qt action. Other cases of this program make the display and keep
// it, so this runs in a process of its own (re-executing this program for this case alone).
TEST(Action, LivesWithoutADisplayAndRefusesItsQtAction)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (platform::toolkit::displayExists())
                std::_Exit(2);
            Action action("New Category@Ctrl+Alt+C");
            action.setText("Neue Kategorie@Ctrl+Alt+K");
            if (action.getDisplayText() != "Neue Kategorie" || action.getAccelerator() != QKeySequence("Ctrl+Alt+K"))
                std::_Exit(3);
            try {
                action.qAction();
            } catch (const std::logic_error&) {
                std::_Exit(0);
            }
            std::_Exit(4);
        },
        testing::ExitedWithCode(0), "");
}

TEST(Action, TheQtActionFollowsEveryChange)
{
    tarnwick::test::ensureApp();
    CountingAction action("Save@Ctrl+S", ImageDescriptor::createFromFile(kIcons + "save16.gif"));
    action.setDisabledImageDescriptor(ImageDescriptor::createFromFile(kIcons + "saveDisabled16.gif"));
    action.setToolTipText("Save");
    action.setEnabled(false);

    QAction* q = action.qAction();
    EXPECT_EQ(action.qAction(), q);
    EXPECT_EQ(q->text(), "Save");
    EXPECT_EQ(q->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(q->toolTip(), "Save");
    EXPECT_FALSE(q->isEnabled());
    QIcon icon = q->icon();
    EXPECT_FALSE(icon.isNull());
    // The disabled picture is its own, not the enabled one greyed by the style.
    EXPECT_NE(icon.pixmap(16, QIcon::Disabled).toImage(), icon.pixmap(16, QIcon::Normal).toImage());

    action.setText("&Store");
    action.setEnabled(true);
    action.setToolTipText("Store it");
    EXPECT_EQ(q->text(), "&Store");
    EXPECT_EQ(q->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_TRUE(q->isEnabled());
    EXPECT_EQ(q->toolTip(), "Store it");

    q->trigger();
    EXPECT_EQ(action.runs, 1);
}

TEST(Action, AFailingRunIsReportedNotThrownThroughQt)
{
    tarnwick::test::ensureApp();
    std::vector<std::string> reports;
    platform::toolkit::setExceptionReporter(
        [&](const std::string& where, const std::string& what) { reports.push_back(where + " " + what); });
    CountingAction action("Fail");
    action.fail = true;
    action.qAction()->trigger();
    EXPECT_EQ(action.runs, 1);
    EXPECT_EQ(reports, std::vector<std::string>{"Action.run boom"});
    platform::toolkit::setExceptionReporter(nullptr);
}

TEST(Action, QtActionsGoWithTheDisplay)
{
    tarnwick::test::ensureApp();
    Action action("Gone@F2");
    ASSERT_NE(action.qAction(), nullptr);
    tarnwick::test::destroyApp();
    EXPECT_EQ(action.existingQAction(), nullptr);
    // The action itself lives on and keeps its state.
    action.setText("Still@F3");
    EXPECT_EQ(action.getAccelerator(), QKeySequence("F3"));
}
