/*
 * Runs the atomic file write, flushed to disk, and turns its exception into a false result with a
 * message.
 */
#include "platform/win32/ReplaceFile.h"

#include "platform/io/AtomicFile.h"

#include <cstring>

namespace platform::win32 {

bool replaceFileContent(const std::string& path, std::string_view content, unsigned mode, std::string* error)
{
    try {
        platform::io::writeFileAtomically(path, content, mode, platform::io::Durability::flushToDisk);
        return true;
    } catch (const platform::io::AtomicWriteError& e) {
        // The message is the failing step, a colon, then the system text for its error number.
        if (error)
            *error = std::string(e.step()) + ": " + std::strerror(e.code().value());
        return false;
    }
}

}  // namespace platform::win32
