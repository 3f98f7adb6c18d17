#include "platform/io/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <vector>

namespace platform::io {

namespace {

// What a temporary file's name adds to the target's name; mkstemp fills in the X's.
const std::string temporarySuffix = ".tmp-";
const std::string temporaryPattern = "XXXXXX";

std::string describe(const std::string& path, const char* step)
{
    std::string what = step;
    if (what == "create")
        return "cannot create a file beside " + path;
    if (what == "rename")
        return "cannot replace " + path;
    return "cannot " + what + " the new content of " + path;
}

// Owns the temporary file until it has been renamed over the target: on any way out before
// that, the descriptor is closed and the file removed.
class Temporary {
public:
    explicit Temporary(const std::string& path) : name_(path + temporarySuffix + temporaryPattern)
    {
        fd_ = ::mkstemp(name_.data());
    }
    ~Temporary()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!renamed_)
            ::unlink(name_.c_str());
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    bool created() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const std::string& name() const { return name_; }
    // Closes now and reports the result (close can report a write error deferred by the
    // file system).
    bool close()
    {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }
    void renamed() { renamed_ = true; }

private:
    std::string name_;
    int fd_ = -1;
    bool renamed_ = false;
};

}  // namespace

AtomicWriteError::AtomicWriteError(const std::string& path, const char* step, int error)
    : std::system_error(error, std::generic_category(), describe(path, step)), step_(step)
{
}

void writeFileAtomically(const std::string& path, std::string_view content, unsigned mode, Durability durability)
{
    removeLeftoverTemporaries(path);
    Temporary file(path);
    if (!file.created())
        throw AtomicWriteError(path, "create", errno);
    if (::fchmod(file.fd(), static_cast<mode_t>(mode)) != 0)
        throw AtomicWriteError(path, "chmod", errno);
    std::size_t done = 0;
    while (done < content.size()) {
        ssize_t n = ::write(file.fd(), content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw AtomicWriteError(path, "write", errno);
        }
        done += static_cast<std::size_t>(n);
    }
    if (durability == Durability::flushToDisk && ::fsync(file.fd()) != 0)
        throw AtomicWriteError(path, "sync", errno);
    if (!file.close())
        throw AtomicWriteError(path, "close", errno);
    if (::rename(file.name().c_str(), path.c_str()) != 0)
        throw AtomicWriteError(path, "rename", errno);
    file.renamed();
}

void removeLeftoverTemporaries(const std::string& path)
{
    namespace fs = std::filesystem;
    fs::path target(path);
    fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::string prefix = target.filename().string() + temporarySuffix;
    auto isLeftover = [&](const std::string& name) {
        if (name.size() != prefix.size() + temporaryPattern.size() || name.compare(0, prefix.size(), prefix) != 0)
            return false;
        for (std::size_t i = prefix.size(); i < name.size(); ++i)
            if (!std::isalnum(static_cast<unsigned char>(name[i])))
                return false;
        return true;
    };
    std::error_code ec;
    std::vector<fs::path> leftovers;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (isLeftover(it->path().filename().string()) && it->symlink_status(ec).type() == fs::file_type::regular)
            leftovers.push_back(it->path());
    for (const fs::path& leftover : leftovers)
        fs::remove(leftover, ec);
}

}  // namespace platform::io
