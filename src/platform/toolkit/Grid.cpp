/*
 * Hands out grid rows per composite and places controls in their cells. The row counter is a
 * dynamic property on the composite, so every editor made in it shares one count.
 */
#include "platform/toolkit/Grid.h"

#include <QGridLayout>
#include <QVariant>
#include <QWidget>

namespace platform::toolkit {

namespace {
constexpr const char* kRowsProperty = "platform.toolkit.gridRows";
}

QGridLayout* gridLayoutOf(QWidget* composite)
{
    if (auto* grid = qobject_cast<QGridLayout*>(composite->layout()))
        return grid;
    return new QGridLayout(composite);
}

int nextGridRow(QWidget* composite)
{
    // A composite without the property reads 0, so its first row is 0.
    int row = composite->property(kRowsProperty).toInt();
    composite->setProperty(kRowsProperty, row + 1);
    return row;
}

void placeInGrid(QWidget* composite, QWidget* control, int row, int column, int span, Qt::Alignment alignment)
{
    QGridLayout* grid = gridLayoutOf(composite);
    grid->removeWidget(control);
    grid->addWidget(control, row, column, 1, span < 1 ? 1 : span, alignment);
}

}  // namespace platform::toolkit
