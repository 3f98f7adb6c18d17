// Reading a settings file as a test compares it: a store writes its entries in no fixed order,
// so a file is compared by its sorted lines, and a protected value by its own line.
#pragma once

#include "support/TestEnv.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace tarnwick::test {

// The file's lines, sorted.
inline std::vector<std::string> sortedLines(const std::filesystem::path& file)
{
    std::vector<std::string> lines;
    std::istringstream in(readFile(file));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The line of `key` as the file holds it ("" when the file has none).
inline std::string settingsLine(const std::filesystem::path& file, const std::string& key)
{
    std::string text = readFile(file);
    std::string start = key + "=";
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        if (text.compare(at, start.size(), start) == 0)
            return text.substr(at, end - at);
        at = end + 1;
    }
    return {};
}

}  // namespace tarnwick::test
