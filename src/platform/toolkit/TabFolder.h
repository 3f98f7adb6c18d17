// A tab folder whose selected tab can have a gradient background, as the main window's folder
// shows it. Otherwise an ordinary QTabWidget: rounded tabs, no close buttons, and no frame
// around the pages (document mode).
#pragma once

#include <QColor>
#include <QTabWidget>

#include <vector>

namespace platform::toolkit {

class TabFolder : public QTabWidget {
    Q_OBJECT

public:
    explicit TabFolder(QWidget* parent = nullptr);

    // The selected tab's background runs from left to right through `colors`; colors[0] starts
    // at the left edge and colors[i + 1] is reached at percents[i] per cent of the width
    // (percents ascending, 0 to 100, one fewer than the colors). No colors: the style's own.
    // Throws std::invalid_argument for lists that do not fit together.
    void setSelectionBackground(std::vector<QColor> colors, std::vector<int> percents);
    const std::vector<QColor>& getSelectionColors() const { return colors_; }
    const std::vector<int>& getSelectionPercents() const { return percents_; }

private:
    class Bar;
    std::vector<QColor> colors_;
    std::vector<int> percents_;
};

}  // namespace platform::toolkit
