// The registry-export text form ("Windows Registry Editor Version 5.00"), in which our registry
// hive keeps the current user's keys on disk. Parsing yields the sections in file order (a key
// to create or fill, or a key to remove); formatting writes them back in the form the registry
// editor itself writes, so a file survives a read and a write unchanged.
// Files are UTF-16LE with a byte-order mark, as the registry editor writes them; UTF-8 (with or
// without a mark) is read as well. Texts handed in and out of this module are UTF-8.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::win32 {

// One value line: `"name"=data`, `@=data` for the default value (empty name), or `"name"=-`.
// The data is kept as the registry stores it (a text value as UTF-16LE with its zero unit).
struct RegValueEntry {
    std::string name;
    bool remove = false;
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;

    bool operator==(const RegValueEntry&) const = default;
};

// One section: `[full key path]` with its value lines, or `[-full key path]` (remove the key
// and everything under it).
struct RegSection {
    std::string path;
    bool remove = false;
    std::vector<RegValueEntry> values;

    bool operator==(const RegSection&) const = default;
};

// A text that is not in the export form; the message names the line.
class RegFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::string_view kRegFileHeader = "Windows Registry Editor Version 5.00";

// Parses the text (already decoded to UTF-8). Throws RegFileError on the first fault.
std::vector<RegSection> parseRegText(std::string_view text);
// The text of the sections, CR LF line ends, each section followed by an empty line.
std::string formatRegText(const std::vector<RegSection>& sections);

// File bytes to text: UTF-16LE after its mark, else UTF-8 (a UTF-8 mark is dropped).
// Throws RegFileError for an odd-sized UTF-16 file.
std::string decodeRegFile(std::string_view bytes);
// Text to file bytes: the UTF-16LE mark followed by the text in UTF-16LE.
std::string encodeRegFile(std::string_view text);

// The stored form of a text value: UTF-16LE units with one terminating zero unit.
std::vector<std::uint8_t> textValueData(std::string_view text);

}  // namespace platform::win32
