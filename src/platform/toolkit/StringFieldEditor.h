// A field editor for a one-line text: a label and a line edit. Empty text is allowed unless
// switched off; subclasses add checks in doCheckState. The validation strategy decides when the
// value is checked and reported: on every edit (VALIDATE_ON_KEY_STROKE) or when the control
// loses the focus (VALIDATE_ON_FOCUS_LOST). Validity changes only in refreshValidState;
// changes are reported only from valueChanged: IS_VALID exactly when validity flips, VALUE
// exactly when the text differs from the text last loaded or reported.
#pragma once

#include "platform/toolkit/FieldEditor.h"

#include <QLineEdit>
#include <QPointer>

#include <string>

namespace platform::toolkit {

class StringFieldEditor : public FieldEditor {
public:
    static constexpr int VALIDATE_ON_KEY_STROKE = 0;
    static constexpr int VALIDATE_ON_FOCUS_LOST = 1;
    static constexpr int UNLIMITED = -1;

    StringFieldEditor(std::string name, std::string labelText, int width, int strategy, QWidget* parent);
    StringFieldEditor(std::string name, std::string labelText, int width, QWidget* parent);
    StringFieldEditor(std::string name, std::string labelText, QWidget* parent);

    int getNumberOfControls() const override { return 2; }
    void adjustForNumColumns(int numColumns) override;
    bool isValid() const override { return isValid_; }
    void refreshValidState() override;
    void setFocus() override;

    const std::string& getErrorMessage() const { return errorMessage_; }
    void setErrorMessage(std::string message) { errorMessage_ = std::move(message); }
    // Shows the kept error message on the page.
    void showErrorMessage() { FieldEditor::showErrorMessage(errorMessage_); }
    bool isEmptyStringAllowed() const { return emptyStringAllowed_; }
    void setEmptyStringAllowed(bool allowed) { emptyStringAllowed_ = allowed; }
    // The text, or the store's value while there is no control.
    std::string getStringValue() const;
    // Sets the text (reported through valueChanged when it differs).
    void setStringValue(const std::string& value);
    void setTextLimit(int limit);
    // 0 or 1; anything else throws std::invalid_argument "Unknown validate strategy".
    void setValidateStrategy(int strategy);

    // The control, or null before it was made (or after it went).
    QLineEdit* getTextControl() const { return textField_; }
    // The text without blanks, tabs and line ends at either end.
    static std::string trimmed(const std::string& text);
    // The control, made in the composite on the first call; later calls must pass the same
    // composite (std::logic_error otherwise).
    virtual QLineEdit* getTextControl(QWidget* parent);

protected:
    // Keeps the settings without making controls; the caller makes them with createControl.
    StringFieldEditor(std::string name, std::string labelText, int width, int strategy);

    // (the trimmed text is not empty, or empty text is allowed) and doCheckState; clears the
    // page's error line when true, shows the error message when false.
    virtual bool checkState();
    virtual bool doCheckState() { return true; }
    virtual void valueChanged();

    void doFillIntoGrid(QWidget* parent, int numColumns) override;
    void doLoad() override;
    void doLoadDefault() override;
    void doStore() override;

    // A new control gets the listeners of the validation strategy and the text limit.
    void setUpTextControl(QLineEdit* control);

    QPointer<QLineEdit> textField_;
    int widthInChars_ = UNLIMITED;
    int textLimit_ = UNLIMITED;
    int validateStrategy_ = VALIDATE_ON_KEY_STROKE;
    bool isValid_ = false;
    bool emptyStringAllowed_ = true;
    std::string oldValue_;
    std::string errorMessage_ = "Field contains an invalid value";
};

}  // namespace platform::toolkit
