#include "platform/win32/ReplaceFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::win32 {

bool replaceFileContent(const std::string& path, std::string_view content, unsigned mode, std::string* error)
{
    std::string temp = path + ".tmp-XXXXXX";
    int fd = ::mkstemp(temp.data());
    auto failed = [&](const char* step) {
        int err = errno;
        if (error)
            *error = std::string(step) + ": " + std::strerror(err);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(temp.c_str());
        }
        return false;
    };
    if (fd < 0)
        return failed("create");
    if (::fchmod(fd, static_cast<mode_t>(mode)) != 0)
        return failed("chmod");
    std::size_t done = 0;
    while (done < content.size()) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failed("write");
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0)
        return failed("sync");
    int closing = fd;
    fd = -1;
    if (::close(closing) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        errno = err;
        return failed("close");
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        errno = err;
        return failed("rename");
    }
    return true;
}

}  // namespace platform::win32
