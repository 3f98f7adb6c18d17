/*
 * Keeps an ordered list of contribution items and mirrors it into one QToolBar. createControl
 * builds the bar and appends every item so far; add and addSeparator append each new item to the
 * bar at once when it exists. toolBar_ is a QPointer, so after the parent deletes the bar, new
 * items are only recorded.
 */
#include "platform/toolkit/ToolBarManager.h"

#include "platform/toolkit/Action.h"

#include <QToolBar>

namespace platform::toolkit {

void ToolBarManager::add(Action& action)
{
    items_.push_back({ContributionItem::Kind::Action, &action, nullptr});
    if (toolBar_)
        append(items_.back());
}

void ToolBarManager::addSeparator()
{
    items_.push_back({ContributionItem::Kind::Separator, nullptr, nullptr});
    if (toolBar_)
        append(items_.back());
}

QToolBar* ToolBarManager::createControl(QWidget* parent)
{
    // Later calls return the same bar and ignore the parent passed.
    if (toolBar_)
        return toolBar_;
    toolBar_ = new QToolBar(parent);
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const auto& item : items_)
        append(item);
    return toolBar_;
}

void ToolBarManager::append(const ContributionItem& item)
{
    if (item.kind == ContributionItem::Kind::Action)
        toolBar_->addAction(item.action->qAction());
    else if (item.kind == ContributionItem::Kind::Separator)
        toolBar_->addSeparator();
}

}  // namespace platform::toolkit
