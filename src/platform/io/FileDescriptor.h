// The one owner of an open file descriptor: closed when the owner goes, or earlier by close(),
// which reports what the system said (a write error the file system deferred shows there).
// Neither copied nor moved: a descriptor has exactly one owner.
#pragma once

#include <unistd.h>

namespace platform::io {

class FileDescriptor {
public:
    // Takes `fd`, which may be negative (a failed open): the owner then holds nothing.
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    bool valid() const noexcept { return fd_ >= 0; }
    int get() const noexcept { return fd_; }
    // Closes now; false when the close failed (errno says why). Holds nothing afterwards.
    bool close() noexcept
    {
        int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

}  // namespace platform::io
