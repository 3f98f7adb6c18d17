// What the text field editors share (one-line, multi-line, password, number, folder): a
// label and a text control in the row, empty text allowed unless switched off, further checks
// in doCheckState, an error message shown on the page while the text is invalid, and the
// validation strategy that decides when the value is checked and reported: as the user edits
// (VALIDATE_ON_KEY_STROKE) or when the control loses the focus (VALIDATE_ON_FOCUS_LOST).
// Validity changes only in refreshValidState, which reports IS_VALID exactly when validity
// flips (its first check only finds it out), whatever called it (an edit, a load, the focus
// coming back); valueChanged also reports VALUE exactly when the text differs from the text
// last loaded or reported. Text set by the program (load, defaults, setStringValue) is no edit.
#pragma once

#include "platform/toolkit/FieldEditor.h"

#include <string>

class QWidget;

namespace platform::toolkit {

class TextFieldEditor : public FieldEditor {
public:
    static constexpr int VALIDATE_ON_KEY_STROKE = 0;
    static constexpr int VALIDATE_ON_FOCUS_LOST = 1;
    static constexpr int UNLIMITED = -1;

    int getNumberOfControls() const override { return 2; }
    void adjustForNumColumns(int numColumns) override;
    bool isValid() const override { return isValid_; }
    void refreshValidState() override;
    void checkCurrentValue() override;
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
    // At most this many characters when above 0.
    void setTextLimit(int limit);
    // 0 or 1; anything else throws std::invalid_argument "Unknown validate strategy".
    void setValidateStrategy(int strategy);

    // The text without blanks, tabs and line ends at either end.
    static std::string trimmed(const std::string& text);

protected:
    TextFieldEditor() = default;
    // Keeps the settings; the concrete editor makes the controls.
    TextFieldEditor(std::string name, std::string labelText, int width, int strategy, std::string errorMessage);

    // The text control (null before it was made or after it went), its text, and text set by
    // the program; the limit applied to the control.
    virtual QWidget* textWidget() const = 0;
    virtual std::string controlText() const = 0;
    virtual void setControlText(const std::string& text) = 0;
    virtual void applyTextLimit() = 0;

    // (the trimmed text is not empty, or empty text is allowed) and doCheckState; clears the
    // page's error line when true, shows the error message when false.
    virtual bool checkState();
    virtual bool doCheckState() { return true; }
    virtual void valueChanged();
    // The user changed the text.
    void textEdited();
    // The focus and key listeners of the validation strategy on a new control.
    void listenToControl(QWidget* control);

    void doLoad() override;
    void doLoadDefault() override;
    void doStore() override;

    int widthInChars_ = UNLIMITED;
    int textLimit_ = UNLIMITED;
    int validateStrategy_ = VALIDATE_ON_KEY_STROKE;
    bool isValid_ = false;
    bool validityKnown_ = false;  // checked at least once
    bool emptyStringAllowed_ = true;
    std::string oldValue_;
    std::string errorMessage_;
};

}  // namespace platform::toolkit
