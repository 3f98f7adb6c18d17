// A field editor for a whole number: a string field editor that accepts only a decimal integer
// (an optional sign and digits, nothing else) within its valid range, and never empty text.
// Loads the store's integer (0 for a missing or unreadable value, or the default) and stores
// only a number that differs from the store's integer, as an integer setting does.
#pragma once

#include "platform/toolkit/StringFieldEditor.h"

#include <climits>
#include <optional>
#include <string>

namespace platform::toolkit {

class IntegerFieldEditor : public StringFieldEditor {
public:
    // At most `textLimit` characters can be typed.
    IntegerFieldEditor(std::string name, std::string labelText, QWidget* parent, int textLimit = 10);

    // The error message becomes "Value must be an Integer between <min> and <max>".
    void setValidRange(int min, int max);
    // The number typed, or none when the text is no integer.
    std::optional<int> getIntValue() const;

    // Whole-text decimal integer with an optional sign; none otherwise (blanks included).
    static std::optional<int> parseInteger(const std::string& text);

protected:
    bool doCheckState() override;
    void doLoad() override;
    void doLoadDefault() override;
    void doStore() override;

private:
    int minValidValue_ = 0;
    int maxValidValue_ = INT_MAX;
};

}  // namespace platform::toolkit
