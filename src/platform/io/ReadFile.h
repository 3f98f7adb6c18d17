// Reading a whole file into memory, as its bytes: the one reader of the program's small files
// (settings, sync files, dictionaries, templates, style sheets). Never throws for a missing or
// unreadable file: the caller decides what that means, and logs the reason it is given.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform::io {

// The file's whole content; none when it cannot be opened or any read fails (a folder in the
// file's place, an I/O error), with the system's reason in `why`. A failed read never passes
// for an empty or shorter file.
std::optional<std::string> readWholeFile(const std::filesystem::path& path, std::string& why);

}  // namespace platform::io
