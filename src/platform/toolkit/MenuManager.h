// A menu as a list of contribution items (actions, separators, sub-menus), and the Qt menu,
// menu bar or pop-up menu built from it. A manager is filled first and shown later: the Qt
// widgets are made by createMenuBar / createContextMenu (which need the QApplication); items
// added afterwards appear at once. A menu bar's manager holds one sub-manager per menu.
// Menu listeners run each time the menu is about to show. Not copyable; owns its sub-menus and
// the Qt menus it made, which are deleted with it or with their parent widget.
#pragma once

#include "platform/toolkit/ContributionItem.h"

#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

namespace platform::toolkit {

class MenuManager;

class MenuListener {
public:
    virtual ~MenuListener() = default;
    virtual void menuAboutToShow(MenuManager& manager) = 0;
};

class MenuManager {
public:
    // `text` is the menu's title as shown in a menu bar ("&" marks the mnemonic).
    explicit MenuManager(std::string text = {}, std::string id = {});
    ~MenuManager();
    MenuManager(const MenuManager&) = delete;
    MenuManager& operator=(const MenuManager&) = delete;

    void add(Action& action);
    // Adds an owned sub-menu and returns it.
    MenuManager& add(std::unique_ptr<MenuManager> menu);
    void addSeparator();
    const std::vector<ContributionItem>& getItems() const { return items_; }

    // Not owned; must outlive the manager's menus.
    void addMenuListener(MenuListener& listener);

    const std::string& getMenuText() const { return text_; }
    const std::string& getId() const { return id_; }

    // A menu bar for the window, with one menu per sub-manager (other items are ignored).
    QMenuBar* createMenuBar(QWidget* parent);
    // A pop-up menu shown when `control` asks for its context menu; the items' accelerators
    // become active in the control's window.
    QMenu* createContextMenu(QWidget* control);
    // The Qt menu of this manager, made on first call (parent: `parent`).
    QMenu* getMenu(QWidget* parent = nullptr);
    QMenuBar* getMenuBar() const { return menuBar_; }

private:
    void fill(QMenu* menu);
    void append(QMenu* menu, const ContributionItem& item);
    void aboutToShow();

    std::string text_;
    std::string id_;
    std::vector<ContributionItem> items_;
    std::vector<std::unique_ptr<MenuManager>> subMenus_;
    std::vector<MenuListener*> listeners_;
    QPointer<QMenu> menu_;
    QPointer<QMenuBar> menuBar_;
    QPointer<QWidget> contextControl_;
};

}  // namespace platform::toolkit
