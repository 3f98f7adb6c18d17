// A multi-line field editor whose text control asks for a given size (width and height hints
// in pixels, 100 and 70 unless given): the link lists and the HTML snippets.
#pragma once

#include "cdt/managedbuilder/ui/properties/MultiLineTextFieldEditor.h"

#include <string>

namespace tarnwick::extends::preference {

class MyMultiLineTextFieldEditor : public cdt::managedbuilder::ui::properties::MultiLineTextFieldEditor {
public:
    MyMultiLineTextFieldEditor(std::string name, std::string labelText, QWidget* parent, int widthHint = 100,
                               int heightHint = 70);

    int widthHint() const { return widthHint_; }
    int heightHint() const { return heightHint_; }

protected:
    void doFillIntoGrid(QWidget* parent, int numColumns) override;

private:
    int widthHint_;
    int heightHint_;
};

}  // namespace tarnwick::extends::preference
