/*
 * Draws a tab folder whose selected tab can carry a left-to-right gradient. The private Bar
 * replaces the folder's tab bar in the constructor and reads the folder's colors_ and percents_ on
 * every paint. setSelectionBackground checks and stores those two lists, then asks the bar to
 * repaint. With no colors set, the bar draws every tab through the style as usual.
 */
#include "platform/toolkit/TabFolder.h"

#include <QLinearGradient>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>

#include <stdexcept>

namespace platform::toolkit {

class TabFolder::Bar : public QTabBar {
public:
    Bar(TabFolder& folder) : QTabBar(&folder), folder_(folder) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        const auto& colors = folder_.colors_;
        int selected = currentIndex();
        for (int i = 0; i < count(); ++i) {
            // With a gradient set, the selected tab is skipped here and drawn after the loop, so
            // it lies over its neighbours.
            if (i == selected && !colors.empty())
                continue;
            QStyleOptionTab option;
            initStyleOption(&option, i);
            painter.drawControl(QStyle::CE_TabBarTab, option);
        }
        if (selected < 0 || colors.empty())
            return;
        // The selected tab last, over its neighbours: its shape, the gradient inside the shape's
        // frame, then its label.
        QStyleOptionTab option;
        initStyleOption(&option, selected);
        painter.drawControl(QStyle::CE_TabBarTabShape, option);
        // Inset by 2 pixels on the left, top and right but not the bottom, so the gradient stays
        // inside the frame drawn by the shape; a tab rect at 0,0 sized 100×30 gives an area from
        // 2,2 to 98,30.
        QRectF area = QRectF(option.rect).adjusted(2, 2, -2, 0);
        QLinearGradient gradient(area.topLeft(), area.topRight());
        gradient.setColorAt(0.0, colors[0]);
        // A non-empty colors list always has one more entry than percents (setSelectionBackground
        // enforces it), so colors[k + 1] stays in range; with colors red and blue and percents
        // {50}, blue is reached at stop 0.5.
        for (std::size_t k = 0; k < folder_.percents_.size(); ++k)
            gradient.setColorAt(folder_.percents_[k] / 100.0, colors[k + 1]);
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawRoundedRect(area, 3, 3);
        painter.drawControl(QStyle::CE_TabBarTabLabel, option);
    }

private:
    TabFolder& folder_;
};

TabFolder::TabFolder(QWidget* parent) : QTabWidget(parent)
{
    setTabBar(new Bar(*this));
    setTabShape(QTabWidget::Rounded);
    setTabsClosable(false);
    setDocumentMode(true);
}

void TabFolder::setSelectionBackground(std::vector<QColor> colors, std::vector<int> percents)
{
    // An empty colors list passes with any percents, and the bar then paints the style's own tab.
    if (!colors.empty() && percents.size() + 1 != colors.size())
        throw std::invalid_argument("tab folder gradient: one percentage for each color after the first");
    int last = 0;
    // Equal neighbours pass; since last starts at 0, a negative first value fails.
    for (int p : percents) {
        if (p < last || p > 100)
            throw std::invalid_argument("tab folder gradient: percentages must rise from 0 to 100");
        last = p;
    }
    colors_ = std::move(colors);
    percents_ = std::move(percents);
    // Repaints only the bar, where the gradient is drawn.
    tabBar()->update();
}

}  // namespace platform::toolkit
