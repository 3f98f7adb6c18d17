// Writing a file that holds user data so that a failure never damages the old one: the content
// goes to a temporary file in the same folder, which is flushed to disk and then renamed over
// the target.
#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

// Returns true when the new content is in place; on false the target is as it was, no
// temporary file is left and *error (when given) says why.
bool replaceFileContent(const std::string& path, std::string_view content, unsigned mode, std::string* error = nullptr);

}  // namespace platform::win32
