#include "platform/io/ReadFile.h"

#include "platform/io/FileDescriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace platform::io {

std::optional<std::string> readWholeFile(const std::filesystem::path& path, std::string& why)
{
    // read(2) itself, not a stream: a stream takes a failed read for the end of the file, so
    // a folder or a disk error would read as empty.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) {
        why = std::generic_category().message(errno);
        return std::nullopt;
    }
    std::string content;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n == 0)
            return content;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            why = std::generic_category().message(errno);
            return std::nullopt;
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace platform::io
