// Silent copying of files and folders.
#pragma once

#include <string>

namespace corvel::io {

// Copies a file or a whole folder. A folder is copied recursively into `to` (created with any
// missing parents); files already there are replaced. Never asks, never shows anything;
// returns false when anything could not be copied.
bool copyPath(const std::string& from, const std::string& to);

}  // namespace corvel::io
