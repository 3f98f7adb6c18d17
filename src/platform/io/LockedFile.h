// A file held open under an exclusive advisory lock (flock) for as long as the object lives:
// the way a process tells others that it owns something (its data folder, its log). The lock
// belongs to the open file, so it goes with the object, or with the process however it ends;
// a kill never leaves a stale lock behind. Neither copied nor moved: one owner per lock.
#pragma once

#include "platform/io/FileDescriptor.h"

#include <string>
#include <system_error>

namespace platform::io {

// A file that could not be opened (step "open") or locked (step "lock"); `code()` holds the
// system's error. heldElsewhere() when another open file already holds the lock.
class FileLockError : public std::system_error {
public:
    FileLockError(const char* step, int error);
    const char* step() const noexcept { return step_; }
    bool heldElsewhere() const noexcept;

private:
    const char* step_;  // "open" or "lock", never owned
};

class LockedFile {
public:
    // Opens `path` with `flags` (O_CREAT and O_CLOEXEC are added; a new file gets `mode`) and
    // takes the lock without waiting. Throws FileLockError. Opening creates the file at most:
    // a refused caller changes nothing in it.
    LockedFile(const std::string& path, int flags, unsigned mode);
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    int fd() const noexcept { return file_.get(); }

private:
    FileDescriptor file_;
};

}  // namespace platform::io
