// Rows of a grid composite. Field editors lay their controls out in the grid layout of the
// composite they are given, one editor a row, label in the first column; these helpers hand
// out the rows and (re)place a control in its cell. The composite owns the layout and the
// controls. User-interface thread only.
#pragma once

#include <Qt>

class QGridLayout;
class QWidget;

namespace platform::toolkit {

// The composite's grid layout, made when it has none yet.
QGridLayout* gridLayoutOf(QWidget* composite);
// A fresh row of the composite's grid (counted on the composite itself).
int nextGridRow(QWidget* composite);
// Puts the control into its cell (row, column) spanning `span` columns; a control already in
// the grid is moved. Used again to change a span.
void placeInGrid(QWidget* composite, QWidget* control, int row, int column, int span, Qt::Alignment alignment = {});

}  // namespace platform::toolkit
