/*
 * Checks that menu and tool bar managers keep an ordered list of actions, separators and submenus,
 * and mirror it into Qt widgets. Managers can be filled before and after the widgets are made;
 * items added later show up in the live menu bar, menu or tool bar. Menu listeners run on the
 * menu's aboutToShow signal, and a context menu also attaches its actions to the control so their
 * shortcuts keep working there.
 */
#include "platform/toolkit/Action.h"
#include "platform/toolkit/MenuManager.h"
#include "platform/toolkit/ToolBarManager.h"
#include "support/ui/UiTestEnv.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using platform::toolkit::Action;
using platform::toolkit::MenuListener;
using platform::toolkit::MenuManager;
using platform::toolkit::ToolBarManager;

namespace {

// The menu's entries: the action's Qt action, or null for a separator.
std::vector<QAction*> entries(const QList<QAction*>& actions)
{
    std::vector<QAction*> result;
    for (QAction* a : actions)
        result.push_back(a->isSeparator() ? nullptr : a);
    return result;
}

// Records the manager passed for each aboutToShow, so the test can check both that the listener
// ran and which menu it was told about.
class CountingListener : public MenuListener {
public:
    void menuAboutToShow(MenuManager& manager) override { shownFor.push_back(&manager); }
    std::vector<MenuManager*> shownFor;
};

}  // namespace

TEST(MenuManager, MenuBarShowsTheManagersInOrderAndLaterAdditions)
{
    tarnwick::test::ensureApp();
    Action a("A@Ctrl+A"), b("B"), c("C"), d("D");
    MenuManager bar;
    // The bar owns the new submenu; add() returns a reference to it so the submenu can be filled
    // afterwards.
    MenuManager& file = bar.add(std::make_unique<MenuManager>("&File"));
    file.add(a);
    file.addSeparator();
    file.add(b);
    MenuManager& help = bar.add(std::make_unique<MenuManager>("Hel&p"));
    help.add(c);

    QWidget window;
    QMenuBar* menuBar = bar.createMenuBar(&window);
    ASSERT_EQ(menuBar->actions().size(), 2);
    EXPECT_EQ(menuBar->actions()[0]->text(), "&File");
    EXPECT_EQ(menuBar->actions()[1]->text(), "Hel&p");
    // entries() maps separators to nullptr, so this expects a, then the separator, then b.
    EXPECT_EQ(entries(file.getMenu()->actions()), (std::vector<QAction*>{a.qAction(), nullptr, b.qAction()}));

    help.add(d);
    EXPECT_EQ(entries(help.getMenu()->actions()), (std::vector<QAction*>{c.qAction(), d.qAction()}));
    bar.add(std::make_unique<MenuManager>("&Late"));
    EXPECT_EQ(menuBar->actions().size(), 3);
}

TEST(MenuManager, ListenersRunBeforeTheMenuShows)
{
    tarnwick::test::ensureApp();
    MenuManager bar;
    MenuManager& history = bar.add(std::make_unique<MenuManager>("&History"));
    CountingListener listener;
    history.addMenuListener(listener);
    QWidget window;
    bar.createMenuBar(&window);
    // Emitting aboutToShow by hand runs the listener without actually showing the menu.
    emit history.getMenu()->aboutToShow();
    EXPECT_EQ(listener.shownFor, std::vector<MenuManager*>{&history});
}

TEST(MenuManager, ContextMenuActionsKeepTheirAcceleratorsInTheWindow)
{
    tarnwick::test::ensureApp();
    Action create("New@Ctrl+Alt+C");
    MenuManager popup;
    popup.add(create);
    QWidget control;
    QMenu* menu = popup.createContextMenu(&control);
    EXPECT_EQ(control.contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(entries(menu->actions()), std::vector<QAction*>{create.qAction()});
    EXPECT_TRUE(control.actions().contains(create.qAction()));
}

TEST(ToolBarManager, ButtonsAndSeparatorsInOrder)
{
    tarnwick::test::ensureApp();
    Action a("A"), b("B"), c("C");
    ToolBarManager manager(ToolBarManager::Flat);
    manager.add(a);
    manager.addSeparator();
    manager.add(b);
    QWidget window;
    QToolBar* bar = manager.createControl(&window);
    // c is added after the tool bar exists and still appears; getItems counts the separator too,
    // giving 4.
    manager.add(c);
    EXPECT_EQ(entries(bar->actions()), (std::vector<QAction*>{a.qAction(), nullptr, b.qAction(), c.qAction()}));
    EXPECT_EQ(manager.getItems().size(), 4u);
}
