// The registry hive's file write: platform::io::writeFileAtomically, flushed to disk, with the
// failure as a result instead of an exception (the hive answers with error codes).
#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

// Returns true when the new content is in place; on false the target is as it was, no
// temporary file is left and *error (when given) says why.
bool replaceFileContent(const std::string& path, std::string_view content, unsigned mode, std::string* error = nullptr);

}  // namespace platform::win32
