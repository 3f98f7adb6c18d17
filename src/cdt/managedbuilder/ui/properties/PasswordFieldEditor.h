// A one-line field editor whose text is never shown: every typed character appears as a mask
// character, and the text cannot be copied or dragged out. Otherwise a string field editor
// (empty text allowed, the same validation strategies). The value it stores is the text typed;
// keeping it from the settings file in clear is the store's affair.
#pragma once

#include "platform/toolkit/StringFieldEditor.h"

#include <string>

namespace cdt::managedbuilder::ui::properties {

class PasswordFieldEditor : public platform::toolkit::StringFieldEditor {
public:
    PasswordFieldEditor(std::string name, std::string labelText, int width, int strategy, QWidget* parent);
    PasswordFieldEditor(std::string name, std::string labelText, int width, QWidget* parent);
    PasswordFieldEditor(std::string name, std::string labelText, QWidget* parent);

    QLineEdit* getTextControl(QWidget* parent) override;
    using StringFieldEditor::getTextControl;
};

}  // namespace cdt::managedbuilder::ui::properties
