/*
 * Builds the control at construction. Once the base has laid the control into the grid, the stored
 * width and height hints are applied to the text control.
 */
#include "tarnwick/extends/preference/MyMultiLineTextFieldEditor.h"

namespace tarnwick::extends::preference {

MyMultiLineTextFieldEditor::MyMultiLineTextFieldEditor(std::string name, std::string labelText, QWidget* parent,
                                                       int widthHint, int heightHint)
    : MultiLineTextFieldEditor(std::move(name), std::move(labelText), UNLIMITED, VALIDATE_ON_KEY_STROKE),
      widthHint_(widthHint), heightHint_(heightHint)
{
    createControl(parent);
}

void MyMultiLineTextFieldEditor::doFillIntoGrid(QWidget* parent, int numColumns)
{
    MultiLineTextFieldEditor::doFillIntoGrid(parent, numColumns);
    // Applied after the base fill, once the text control exists in the grid.
    getTextControl()->setSizeHints(widthHint_, heightHint_);
}

}  // namespace tarnwick::extends::preference
