// A tool bar as a list of contribution items (actions and separators) and the Qt tool bar built
// from it by createControl (which needs the QApplication); items added afterwards appear at
// once. Buttons show the action's image (its label when it has none) and tooltip. The Qt tool
// bar belongs to its parent widget. Not copyable.
#pragma once

#include "platform/toolkit/ContributionItem.h"

#include <QPointer>
#include <QToolBar>

#include <vector>

namespace platform::toolkit {

class ToolBarManager {
public:
    enum Style : int { Flat = 1 << 23 };

    explicit ToolBarManager(int style = Flat) : style_(style) {}
    ToolBarManager(const ToolBarManager&) = delete;
    ToolBarManager& operator=(const ToolBarManager&) = delete;

    void add(Action& action);
    void addSeparator();
    const std::vector<ContributionItem>& getItems() const { return items_; }
    int getStyle() const { return style_; }

    QToolBar* createControl(QWidget* parent);
    QToolBar* getControl() const { return toolBar_; }

private:
    void append(const ContributionItem& item);

    int style_;
    std::vector<ContributionItem> items_;
    QPointer<QToolBar> toolBar_;
};

}  // namespace platform::toolkit
