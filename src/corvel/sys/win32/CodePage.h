// Zero-terminated UTF-16 forms of texts, as native wide-character interfaces take them. An
// absent result (std::nullopt) stands for the null pointer that such an interface reads as
// "not given".
#pragma once

#include <optional>
#include <string>

namespace corvel::sys::win32 {

// The text with exactly one terminating zero unit: unchanged when its last unit is already 0.
// An empty UTF-16 text gives nullopt; the UTF-8 form converts first, so "" gives nullopt too.
std::optional<std::u16string> toString16z(const std::u16string& text);
std::optional<std::u16string> toString16z(const std::string& text);

// The form of a file-operation list: the text ending in two zero units (unchanged when it
// already does). Empty gives nullopt.
std::optional<std::u16string> doubleZeroList(const std::u16string& text);
std::optional<std::u16string> doubleZeroList(const std::string& text);

}  // namespace corvel::sys::win32
