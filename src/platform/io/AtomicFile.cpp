/*
 * Writes a file's new content so that readers see either the old or the new whole. The bytes go to
 * a temporary in the same folder, named as the target plus ".tmp-" and six characters that mkstemp
 * fills in, which is then renamed over the target. When durability asks for it, the file and then
 * its folder are flushed. Before the first write to each target in a run, temporaries left beside
 * it by an interrupted write are removed, and a mutex-guarded set records which targets were
 * swept. A hook set for tests is called between finishing the temporary and the rename.
 */
#include "platform/io/AtomicFile.h"

#include "platform/io/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace platform::io {

namespace {

// What a temporary's name adds to the target's name; mkstemp (or mkdtemp) fills in the X's.
const std::string temporarySuffix = ".tmp-";
const std::string temporaryLetters = "XXXXXX";

// Steps without a message of their own ("chmod", "write", "sync", "close") all read "cannot <step>
// the new content of <path>".
std::string describe(const std::string& path, const char* step)
{
    std::string what = step;
    if (what == "create")
        return "cannot create a file beside " + path;
    if (what == "rename")
        return "cannot replace " + path;
    if (what == "sync folder")
        return "cannot flush the folder of " + path + " after replacing it";
    return "cannot " + what + " the new content of " + path;
}

// Owns the temporary file until it has been renamed over the target: on any way out before
// that, the descriptor is closed and the file removed; a name that mkstemp did not make into
// a file of ours is never removed.
class Temporary {
public:
    // mkstemp rewrites the X's of name_ in place, so name_ must be built before file_, as the
    // member order ensures; created_ keeps a failed mkstemp from unlinking the bare pattern.
    explicit Temporary(const std::string& path)
        : name_(temporaryPattern(path)), file_(::mkstemp(name_.data())), created_(file_.valid())
    {
    }
    ~Temporary()
    {
        if (created_ && !renamed_)
            ::unlink(name_.c_str());
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    bool created() const { return created_; }
    int fd() const { return file_.get(); }
    const std::string& name() const { return name_; }
    // Closes now and reports the result (close can report a write error deferred by the
    // file system).
    bool close() { return file_.close(); }
    void renamed() { renamed_ = true; }

private:
    std::string name_;
    FileDescriptor file_;
    const bool created_;
    bool renamed_ = false;
};

// The files whose leftovers this run has already cleared.
struct Swept {
    std::mutex mutex;
    std::unordered_set<std::string> files;
};

Swept& swept()
{
    // A function-local static is built once, on first use, even with several threads.
    static Swept s;
    return s;
}

// The rename is an entry of the folder: it is on disk once the folder has been flushed. A file
// system that cannot flush a folder (EINVAL) keeps its entries by other means.
void syncFolderOf(const std::string& path)
{
    std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name has an empty parent path, so the current folder is flushed.
    FileDescriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid())
        throw AtomicWriteError(path, "sync folder", errno);
    if (::fsync(dir.get()) != 0 && errno != EINVAL)
        throw AtomicWriteError(path, "sync folder", errno);
}

}  // namespace

std::string temporaryPattern(const std::string& path) { return path + temporarySuffix + temporaryLetters; }

std::string_view temporaryTargetOf(std::string_view name)
{
    // For "a.txt.tmp-Ab12Cd": added = 5 + 6 = 11, size 16, targetSize 5, ".tmp-" sits at 5 and the
    // last six are alphanumeric, giving "a.txt"; a name of 11 characters or fewer has no target
    // and yields empty.
    std::size_t added = temporarySuffix.size() + temporaryLetters.size();
    if (name.size() <= added)
        return {};
    std::size_t targetSize = name.size() - added;
    if (name.substr(targetSize, temporarySuffix.size()) != temporarySuffix ||
        !std::all_of(name.end() - static_cast<std::ptrdiff_t>(temporaryLetters.size()), name.end(),
                     [](unsigned char c) { return std::isalnum(c) != 0; }))
        return {};
    return name.substr(0, targetSize);
}

bool isTemporaryOf(std::string_view name, std::string_view targetName)
{
    // An empty result means "not a temporary", so an empty target must not match it.
    return !targetName.empty() && temporaryTargetOf(name) == targetName;
}

AtomicWriteError::AtomicWriteError(const std::string& path, const char* step, int error)
    : std::system_error(error, std::generic_category(), describe(path, step)), step_(step)
{
}

void writeFileAtomically(const std::string& path, std::string_view content, unsigned mode, Durability durability)
{
    // The sweep runs before mkstemp, so it can never remove the temporary this call is about to
    // create.
    removeLeftoverTemporariesOnce(path);
    Temporary file(path);
    if (!file.created())
        throw AtomicWriteError(path, "create", errno);
    // fchmod sets the exact mode on the open file, whatever mkstemp created it with.
    if (::fchmod(file.fd(), static_cast<mode_t>(mode)) != 0)
        throw AtomicWriteError(path, "chmod", errno);
    std::size_t done = 0;
    while (done < content.size()) {
        // write may take fewer bytes than asked, so the loop resumes from done; a signal (EINTR)
        // simply retries.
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
    // Closing before the rename means a deferred write error is raised while the target still
    // holds its old content.
    if (!file.close())
        throw AtomicWriteError(path, "close", errno);
    crashPoint("temporary written", path);
    // The temporary sits in the target's folder, so the rename stays on one file system and
    // replaces the target in a single step.
    if (::rename(file.name().c_str(), path.c_str()) != 0)
        throw AtomicWriteError(path, "rename", errno);
    // From here the name no longer exists, so the destructor must not unlink it.
    file.renamed();
    // The folder is flushed only after the rename, so the new entry is what reaches the disk.
    if (durability == Durability::flushToDisk)
        syncFolderOf(path);
}

void removeLeftoverTemporaries(const std::string& path)
{
    std::filesystem::path target(path);
    std::string targetName = target.filename().string();
    removeLeftoverTemporariesIn(target.parent_path().string(),
                                [&targetName](std::string_view name) { return name == targetName; });
}

void removeLeftoverTemporariesIn(const std::string& folder, const std::function<bool(std::string_view)>& isTarget)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> leftovers;
    // Any error opening or advancing the folder ends the scan quietly; the sweep is best effort.
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::string_view target = temporaryTargetOf(name);
        // symlink_status does not follow links, so only regular files are taken, never a link's
        // target.
        if (!target.empty() && isTarget(target) && it->symlink_status(ec).type() == fs::file_type::regular)
            leftovers.push_back(it->path());
    }
    // Removal waits until the scan ends, so the folder is not changed under the iterator; each
    // failure is ignored.
    for (const fs::path& leftover : leftovers)
        fs::remove(leftover, ec);
}

void removeLeftoverTemporariesOnce(const std::string& path)
{
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // "./a" and "a" normalise to the same absolute key and share one sweep; if absolute() fails,
    // the normalised relative path is the key.
    std::string key = (ec ? std::filesystem::path(path) : absolute).lexically_normal().string();
    {
        std::lock_guard lock(swept().mutex);
        // Only the first insert of a key sweeps; the lock is released before the sweep so other
        // writers are not held up.
        if (!swept().files.insert(key).second)
            return;
    }
    removeLeftoverTemporaries(path);
}

void resetLeftoverSweepsForTests()
{
    std::lock_guard lock(swept().mutex);
    swept().files.clear();
}

namespace {
std::function<void(std::string_view, const std::string&)>& crashPointHook()
{
    static std::function<void(std::string_view, const std::string&)> hook;
    return hook;
}
}  // namespace

void crashPoint(std::string_view point, const std::string& path)
{
    if (const auto& hook = crashPointHook())
        hook(point, path);
}

void setCrashPointHookForTests(std::function<void(std::string_view point, const std::string& path)> hook)
{
    crashPointHook() = std::move(hook);
}

}  // namespace platform::io
