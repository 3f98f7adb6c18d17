/*
 * Narrows the string field editor to integers. parseInteger is the single test for text, and
 * doCheckState checks its result against the range and shows or clears the error. Loading and
 * storing go through the store's integer value.
 */
#include "platform/toolkit/IntegerFieldEditor.h"

#include <charconv>

namespace platform::toolkit {

IntegerFieldEditor::IntegerFieldEditor(std::string name, std::string labelText, QWidget* parent, int textLimit)
    : StringFieldEditor(std::move(name), std::move(labelText), UNLIMITED, VALIDATE_ON_KEY_STROKE)
{
    // Set before createControl makes the controls, so they are made with these settings.
    textLimit_ = textLimit;
    emptyStringAllowed_ = false;
    errorMessage_ = "Value must be an Integer";
    createControl(parent);
}

std::optional<int> IntegerFieldEditor::parseInteger(const std::string& text)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    // std::from_chars takes a leading minus but not a plus, so one plus is skipped here; "+" alone
    // and "++5" are then refused.
    if (begin != end && *begin == '+')
        ++begin;
    if (begin == end || *begin == '+')
        return std::nullopt;
    int value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // Trailing text and overflow fail: "12a" stops at "a", and "99999999999" is out of range for
    // an int.
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

void IntegerFieldEditor::setValidRange(int min, int max)
{
    minValidValue_ = min;
    maxValidValue_ = max;
    errorMessage_ = "Value must be an Integer between " + std::to_string(min) + " and " + std::to_string(max);
}

std::optional<int> IntegerFieldEditor::getIntValue() const { return parseInteger(getStringValue()); }

bool IntegerFieldEditor::doCheckState()
{
    if (!textField_)
        return false;
    auto number = parseInteger(controlText());
    if (number && *number >= minValidValue_ && *number <= maxValidValue_) {
        clearErrorMessage();
        return true;
    }
    showErrorMessage();
    return false;
}

void IntegerFieldEditor::doLoad()
{
    if (!textField_)
        return;
    std::string value = std::to_string(getPreferenceStore()->getInt(getPreferenceName()));
    textField_->setText(QString::fromStdString(value));
    oldValue_ = value;
}

void IntegerFieldEditor::doLoadDefault()
{
    if (!textField_)
        return;
    // A default that is not an integer loads as 0; valueChanged then reports the new text.
    int value = parseInteger(getPreferenceStore()->getDefaultString(getPreferenceName())).value_or(0);
    textField_->setText(QString::number(value));
    valueChanged();
}

void IntegerFieldEditor::doStore()
{
    auto number = getIntValue();
    if (!number)
        return;
    auto& store = *getPreferenceStore();
    // An equal number is not written, so the store is left untouched.
    if (store.getInt(getPreferenceName()) != *number)
        store.setValue(getPreferenceName(), std::to_string(*number));
}

}  // namespace platform::toolkit
