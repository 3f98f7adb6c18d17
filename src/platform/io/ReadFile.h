// Reading a whole file into memory, as its bytes: the one reader of the program's small files
// (settings, sync files, dictionaries, templates, style sheets). Never throws for a missing or
// unreadable file: the caller decides what that means.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace platform::io {

// The file's whole content; none when it cannot be opened or a read fails.
inline std::optional<std::string> readWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return content.str();
}

}  // namespace platform::io
