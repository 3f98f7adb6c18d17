// A field editor for a one-line text: a label and a line edit (see TextFieldEditor for
// validity, strategies and reports).
#pragma once

#include "platform/toolkit/TextFieldEditor.h"

#include <QLineEdit>
#include <QPointer>

#include <string>

namespace platform::toolkit {

class StringFieldEditor : public TextFieldEditor {
public:
    StringFieldEditor(std::string name, std::string labelText, int width, int strategy, QWidget* parent);
    StringFieldEditor(std::string name, std::string labelText, int width, QWidget* parent);
    StringFieldEditor(std::string name, std::string labelText, QWidget* parent);

    // The control, or null before it was made (or after it went).
    QLineEdit* getTextControl() const { return textField_; }
    // The control, made in the composite on the first call; later calls must pass the same
    // composite (std::logic_error otherwise).
    virtual QLineEdit* getTextControl(QWidget* parent);

protected:
    // Keeps the settings without making controls; the caller makes them with createControl.
    StringFieldEditor(std::string name, std::string labelText, int width, int strategy);

    void doFillIntoGrid(QWidget* parent, int numColumns) override;
    QWidget* textWidget() const override { return textField_; }
    std::string controlText() const override;
    void setControlText(const std::string& text) override;
    void applyTextLimit() override;
    // A new control gets the listeners of the validation strategy and the text limit.
    void setUpTextControl(QLineEdit* control);

    QPointer<QLineEdit> textField_;
};

}  // namespace platform::toolkit
