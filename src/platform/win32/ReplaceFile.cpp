#include "platform/win32/ReplaceFile.h"

#include "corvel/io/AtomicFile.h"

#include <cstring>

namespace platform::win32 {

bool replaceFileContent(const std::string& path, std::string_view content, unsigned mode, std::string* error)
{
    try {
        corvel::io::writeFileAtomically(path, content, mode, corvel::io::Durability::flushToDisk);
        return true;
    } catch (const corvel::io::AtomicWriteError& e) {
        if (error)
            *error = std::string(e.step()) + ": " + std::strerror(e.code().value());
        return false;
    }
}

}  // namespace platform::win32
