/*
 * Opens and locks in the constructor; file_ is built first, so if the lock throws, its destructor
 * closes the descriptor and the lock attempt leaves nothing open.
 */
#include "platform/io/LockedFile.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace platform::io {

FileLockError::FileLockError(const char* step, int error)
    : std::system_error(error, std::generic_category(), step), step_(step)
{
}

bool FileLockError::heldElsewhere() const noexcept { return code().value() == EWOULDBLOCK; }

LockedFile::LockedFile(const std::string& path, int flags, unsigned mode)
    : file_(::open(path.c_str(), flags | O_CREAT | O_CLOEXEC, static_cast<mode_t>(mode)))
{
    if (!file_.valid())
        throw FileLockError("open", errno);
    // An interrupted flock is tried again; any other error, EWOULDBLOCK included (which
    // heldElsewhere reads), throws at once.
    while (::flock(file_.get(), LOCK_EX | LOCK_NB) != 0)
        if (errno != EINTR)
            throw FileLockError("lock", errno);
}

}  // namespace platform::io
