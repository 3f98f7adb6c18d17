/*
 * Implements what the text field editors share, over a control that subclasses supply through
 * textWidget, controlText and setControlText. User edits arrive through textEdited or the focus
 * listeners of listenToControl and lead to valueChanged, which refreshes validity and reports
 * VALUE against oldValue_. refreshValidState recomputes validity through checkState and
 * doCheckState. doLoad sets oldValue_ without any report, while doLoadDefault and setStringValue
 * go through valueChanged.
 */
#include "platform/toolkit/TextFieldEditor.h"

#include "platform/toolkit/Grid.h"

#include <QWidget>

#include <stdexcept>

namespace platform::toolkit {

TextFieldEditor::TextFieldEditor(std::string name, std::string labelText, int width, int strategy,
                                 std::string errorMessage)
    : FieldEditor(std::move(name), std::move(labelText)), widthInChars_(width), errorMessage_(std::move(errorMessage))
{
    setValidateStrategy(strategy);
}

std::string TextFieldEditor::trimmed(const std::string& text)
{
    const char* blanks = " \t\r\n\f\v";
    auto begin = text.find_first_not_of(blanks);
    // Empty text, or text made only of blanks, has no such position.
    if (begin == std::string::npos)
        return {};
    // Example: "  ab c\n" gives begin 2 and last 5, so substr(2, 4) is "ab c".
    return text.substr(begin, text.find_last_not_of(blanks) - begin + 1);
}

void TextFieldEditor::setValidateStrategy(int strategy)
{
    if (strategy != VALIDATE_ON_KEY_STROKE && strategy != VALIDATE_ON_FOCUS_LOST)
        throw std::invalid_argument("Unknown validate strategy");
    validateStrategy_ = strategy;
}

void TextFieldEditor::setTextLimit(int limit)
{
    textLimit_ = limit;
    applyTextLimit();
}

void TextFieldEditor::adjustForNumColumns(int numColumns)
{
    // Only after a grid row was recorded; the control takes every column after the label's.
    if (QWidget* control = textWidget(); control && gridRow() >= 0)
        placeInGrid(control->parentWidget(), control, gridRow(), 1, numColumns - 1);
}

void TextFieldEditor::setFocus()
{
    if (QWidget* control = textWidget())
        control->setFocus();
}

void TextFieldEditor::listenToControl(QWidget* control)
{
    hooks().listen(control, QEvent::FocusIn, [this](QEvent&) { refreshValidState(); });
    // Leaving the control keeps its message while its text is invalid: the page cannot be
    // applied until then, and the message says why.
    hooks().listen(control, QEvent::FocusOut, [this](QEvent&) {
        if (validateStrategy_ == VALIDATE_ON_FOCUS_LOST)
            valueChanged();
    });
    hooks().listen(control, QEvent::KeyPress, [this](QEvent&) {
        if (validateStrategy_ == VALIDATE_ON_FOCUS_LOST)
            clearErrorMessage();
    });
}

void TextFieldEditor::textEdited()
{
    if (validateStrategy_ == VALIDATE_ON_KEY_STROKE)
        valueChanged();
}

std::string TextFieldEditor::getStringValue() const
{
    if (textWidget())
        return controlText();
    return getPreferenceStore() ? getPreferenceStore()->getString(getPreferenceName()) : std::string();
}

void TextFieldEditor::setStringValue(const std::string& value)
{
    if (!textWidget())
        return;
    // oldValue_ takes the current text first, so valueChanged reports VALUE from that text to the
    // new one.
    oldValue_ = controlText();
    if (oldValue_ != value) {
        setControlText(value);
        valueChanged();
    }
}

bool TextFieldEditor::checkState()
{
    // Allowed empty text short-circuits; otherwise a control with non-blank text is needed, and
    // then doCheckState must pass too.
    bool result = emptyStringAllowed_ || (textWidget() && !trimmed(controlText()).empty());
    result = result && doCheckState();
    if (result)
        clearErrorMessage();
    else
        showErrorMessage();
    return result;
}

void TextFieldEditor::refreshValidState()
{
    // Whatever made the text valid or not (an edit, a load, a folder made while the field
    // waited and checked again on a visit), the page hears of the flip: its OK and Apply
    // follow the fields. The first check only finds the validity out.
    bool oldState = isValid_;
    bool known = validityKnown_;
    isValid_ = checkState();
    validityKnown_ = true;
    // The first check never fires; after it, a flip from false to true fires IS_VALID with false
    // and true.
    if (known && isValid_ != oldState)
        fireStateChanged(IS_VALID, oldState, isValid_);
}

void TextFieldEditor::checkCurrentValue()
{
    // Text changed since it was last loaded or reported gets the full valueChanged; otherwise only
    // validity is checked again.
    if (textWidget() && controlText() != oldValue_)
        valueChanged();
    else
        refreshValidState();
}

void TextFieldEditor::valueChanged()
{
    setPresentsDefaultValue(false);
    refreshValidState();
    std::string newValue = textWidget() ? controlText() : std::string();
    if (newValue != oldValue_) {
        fireValueChanged(VALUE, oldValue_, newValue);
        // Updated after firing, so listeners receive the earlier text as the old value.
        oldValue_ = newValue;
    }
}

void TextFieldEditor::doLoad()
{
    if (!textWidget())
        return;
    std::string value = getPreferenceStore()->getString(getPreferenceName());
    setControlText(value);
    // No valueChanged here, so loading fires no VALUE and leaves validity as it was.
    oldValue_ = value;
}

void TextFieldEditor::doLoadDefault()
{
    if (!textWidget())
        return;
    setControlText(getPreferenceStore()->getDefaultString(getPreferenceName()));
    valueChanged();
}

void TextFieldEditor::doStore()
{
    if (textWidget())
        getPreferenceStore()->setValue(getPreferenceName(), controlText());
}

}  // namespace platform::toolkit
