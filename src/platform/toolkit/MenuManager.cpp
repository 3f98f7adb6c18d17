/*
 * Keeps an ordered list of contribution items and mirrors it into Qt widgets that are built
 * lazily. getMenu makes the QMenu once and fills it from items_. createMenuBar takes one menu per
 * sub-manager, and createContextMenu reuses getMenu and also registers the actions on the control.
 * Every add call appends to items_ and, when a widget already exists, to that widget too, so
 * filling may happen before or after building. Sub-managers are owned through subMenus_, and
 * listeners are reached through the QMenu's aboutToShow signal.
 */
#include "platform/toolkit/MenuManager.h"

#include "platform/toolkit/Action.h"
#include "platform/toolkit/Display.h"
#include "platform/toolkit/Guard.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace platform::toolkit {

MenuManager::MenuManager(std::string text, std::string id) : text_(std::move(text)), id_(std::move(id)) {}

MenuManager::~MenuManager()
{
    // A menu of a menu bar belongs to the bar's window; a stand-alone one to us.
    if (menu_ && !menu_->parent() && displayExists())
        delete menu_.data();
}

void MenuManager::add(Action& action)
{
    // items_.back() is the entry just pushed, so an existing menu receives exactly the new item.
    items_.push_back({ContributionItem::Kind::Action, &action, nullptr});
    if (menu_)
        append(menu_, items_.back());
    // After createContextMenu, the action also goes onto the control, so its shortcut works in
    // that window.
    if (contextControl_)
        contextControl_->addAction(action.qAction());
}

MenuManager& MenuManager::add(std::unique_ptr<MenuManager> menu)
{
    // The reference is taken before the move; moving a unique_ptr leaves the object where it is,
    // so `added` stays valid.
    MenuManager& added = *menu;
    subMenus_.push_back(std::move(menu));
    items_.push_back({ContributionItem::Kind::Menu, nullptr, &added});
    if (menu_)
        append(menu_, items_.back());
    if (menuBar_)
        menuBar_->addMenu(added.getMenu(menuBar_));
    return added;
}

void MenuManager::addSeparator()
{
    items_.push_back({ContributionItem::Kind::Separator, nullptr, nullptr});
    if (menu_)
        append(menu_, items_.back());
}

void MenuManager::addMenuListener(MenuListener& listener) { listeners_.push_back(&listener); }

QMenuBar* MenuManager::createMenuBar(QWidget* parent)
{
    if (menuBar_)
        return menuBar_;
    menuBar_ = new QMenuBar(parent);
    for (const auto& item : items_)
        if (item.kind == ContributionItem::Kind::Menu)
            menuBar_->addMenu(item.menu->getMenu(menuBar_));
    return menuBar_;
}

QMenu* MenuManager::createContextMenu(QWidget* control)
{
    QMenu* menu = getMenu(control);
    contextControl_ = control;
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is the connection's context object, so the connection ends when the menu is
    // destroyed.
    QObject::connect(control, &QWidget::customContextMenuRequested, menu, [menu, control](const QPoint& pos) {
        menu->popup(control->mapToGlobal(pos));
    });
    // Only actions go onto the control; separators and sub-menus do not.
    for (const auto& item : items_)
        if (item.kind == ContributionItem::Kind::Action)
            control->addAction(item.action->qAction());
    return menu;
}

QMenu* MenuManager::getMenu(QWidget* parent)
{
    if (menu_)
        return menu_;
    menu_ = new QMenu(QString::fromStdString(text_), parent);
    fill(menu_);
    // aboutToShow fires before each showing, so listeners run on every opening and not only the
    // first.
    QObject::connect(menu_.data(), &QMenu::aboutToShow, [this] { aboutToShow(); });
    return menu_;
}

void MenuManager::fill(QMenu* menu)
{
    for (const auto& item : items_)
        append(menu, item);
}

void MenuManager::append(QMenu* menu, const ContributionItem& item)
{
    switch (item.kind) {
    case ContributionItem::Kind::Action:
        menu->addAction(item.action->qAction());
        break;
    case ContributionItem::Kind::Separator:
        menu->addSeparator();
        break;
    case ContributionItem::Kind::Menu:
        // A sub-manager that has no QMenu yet makes it here with this menu as parent; one that
        // already has one returns it unchanged.
        menu->addMenu(item.menu->getMenu(menu));
        break;
    }
}

void MenuManager::aboutToShow()
{
    // Each listener is guarded separately, so one that throws does not stop the rest.
    for (MenuListener* listener : listeners_)
        guarded("menuAboutToShow", [&] { listener->menuAboutToShow(*this); });
}

}  // namespace platform::toolkit
