/*
 * Makes a one-line password editor. The constructors give the settings to StringFieldEditor and
 * then create the controls, and getTextControl makes the masked line edit the first time it is
 * asked for. Later calls get the control back from the base class and check that it has the same
 * parent.
 */
#include "cdt/managedbuilder/ui/properties/PasswordFieldEditor.h"

#include <stdexcept>

namespace cdt::managedbuilder::ui::properties {

// Controls are created only after the base has stored the width and strategy.
PasswordFieldEditor::PasswordFieldEditor(std::string name, std::string labelText, int width, int strategy,
                                         QWidget* parent)
    : StringFieldEditor(std::move(name), std::move(labelText), width, strategy)
{
    createControl(parent);
}

// Defaults the strategy to validating on each key stroke.
PasswordFieldEditor::PasswordFieldEditor(std::string name, std::string labelText, int width, QWidget* parent)
    : PasswordFieldEditor(std::move(name), std::move(labelText), width, VALIDATE_ON_KEY_STROKE, parent)
{
}

// Defaults the width to UNLIMITED.
PasswordFieldEditor::PasswordFieldEditor(std::string name, std::string labelText, QWidget* parent)
    : PasswordFieldEditor(std::move(name), std::move(labelText), UNLIMITED, parent)
{
}

QLineEdit* PasswordFieldEditor::getTextControl(QWidget* parent)
{
    // Asking again with a different parent is an error, not a second control.
    if (QLineEdit* existing = StringFieldEditor::getTextControl()) {
        if (existing->parentWidget() != parent)
            throw std::logic_error("text control asked for with another parent");
        return existing;
    }
    auto* control = new QLineEdit(parent);
    control->setFont(parent->font());
    // Password echo mode shows mask characters instead of the typed text.
    control->setEchoMode(QLineEdit::Password);
    // Asks input methods not to show, predict or capitalize what is typed.
    control->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                                 Qt::ImhNoAutoUppercase);
    // Hands the new control to the base class for its usual setup.
    setUpTextControl(control);
    return control;
}

}  // namespace cdt::managedbuilder::ui::properties
