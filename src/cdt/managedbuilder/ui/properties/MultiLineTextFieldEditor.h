// A field editor for a text of several lines (the link and navigation lists, the HTML
// snippets): a title label aligned to the top of its cell and a wrapping, scrolling text
// control. Empty text is allowed unless switched off; doCheckState is the hook for further
// checks, and an invalid text shows the editor's error message ("Please give correct input")
// on the page. The validation strategy decides when the value is checked and reported: as the
// user edits (VALIDATE_ON_KEY_STROKE) or when the control loses the focus
// (VALIDATE_ON_FOCUS_LOST). Validity changes only in refreshValidState; valueChanged reports
// IS_VALID exactly when validity flips and VALUE exactly when the text differs from the text
// last loaded or reported. Text set by the program (load, defaults, setStringValue) is no edit.
#pragma once

#include "platform/toolkit/FieldEditor.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QSize>

#include <string>

namespace cdt::managedbuilder::ui::properties {

// The text control: its preferred size is the layout's width and height hints.
class MultiLineText : public QPlainTextEdit {
public:
    explicit MultiLineText(QWidget* parent) : QPlainTextEdit(parent) {}
    void setSizeHints(int width, int height) { hint_ = QSize(width, height); }
    QSize sizeHint() const override { return hint_; }
    QSize minimumSizeHint() const override { return QSize(hint_.width(), hint_.height()); }

private:
    QSize hint_{100, 70};
};

class MultiLineTextFieldEditor : public platform::toolkit::FieldEditor {
public:
    static constexpr int VALIDATE_ON_KEY_STROKE = 0;
    static constexpr int VALIDATE_ON_FOCUS_LOST = 1;
    static constexpr int UNLIMITED = -1;

    MultiLineTextFieldEditor() = default;
    MultiLineTextFieldEditor(std::string name, std::string labelText, int width, int strategy, QWidget* parent);
    MultiLineTextFieldEditor(std::string name, std::string labelText, int width, QWidget* parent);
    MultiLineTextFieldEditor(std::string name, std::string labelText, QWidget* parent);

    void adjustForNumColumns(int numColumns) override;
    int getNumberOfControls() const override { return 2; }
    bool isValid() const override { return isValid_; }
    void refreshValidState() override;
    void setFocus() override;

    // The text, or the store's value while there is no control.
    std::string getStringValue() const;
    MultiLineText* getTextControl() const { return textField_; }
    // The control, made in the composite on the first call; later calls must pass the same
    // composite (std::logic_error otherwise).
    MultiLineText* getTextControl(QWidget* parent);
    bool isEmptyStringAllowed() const { return emptyStringAllowed_; }
    void setEmptyStringAllowed(bool allowed) { emptyStringAllowed_ = allowed; }
    const std::string& getErrorMessage() const { return errorMessage_; }
    void setErrorMessage(std::string message) { errorMessage_ = std::move(message); }
    // Sets the text (reported through valueChanged when it differs).
    void setStringValue(const std::string& value);
    // Longer texts are cut to this many characters when above 0.
    void setTextLimit(int limit);
    // 0 or 1; anything else throws std::invalid_argument "Unknown validate strategy".
    void setValidateStrategy(int strategy);
    // Shows the kept error message on the page.
    void showErrorMessage() { FieldEditor::showErrorMessage(errorMessage_); }

protected:
    // Keeps the settings without making controls; the caller makes them with createControl.
    MultiLineTextFieldEditor(std::string name, std::string labelText, int width, int strategy);

    virtual bool checkState();
    virtual bool doCheckState() { return true; }
    virtual void valueChanged();

    void doFillIntoGrid(QWidget* parent, int numColumns) override;
    void doLoad() override;
    void doLoadDefault() override;
    void doStore() override;

private:
    // Text set by the program, not by the user.
    void setText(const std::string& text);
    void applyTextLimit();

    bool isValid_ = false;
    std::string oldValue_;
    QPointer<MultiLineText> textField_;
    int widthInChars_ = UNLIMITED;
    int textLimit_ = UNLIMITED;
    std::string errorMessage_;
    bool emptyStringAllowed_ = true;
    int validateStrategy_ = VALIDATE_ON_KEY_STROKE;
    bool settingText_ = false;
};

}  // namespace cdt::managedbuilder::ui::properties
