// Replacing a file's content so that a failure never damages the old file: the content goes to
// a temporary file in the same folder (named "<file>.tmp-" and six letters or digits), which is
// flushed to disk where the caller asks and then renamed over the target. A reader sees the old
// content or the new, never a part. Every file that holds user data is written through here.
//
// A writer of this process removes its temporary file on every way out; only a crash (of an
// earlier run) leaves one. So the leftovers of a file are looked for once per run, at its first
// write (or its first check by removeLeftoverTemporariesOnce), never at a load that only reads.
// Safe to call from several threads.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace platform::io {

// Whether the new content must reach the disk before it replaces the old, and the replacement
// itself (the folder's entry) be on disk when the write returns: settings and other user data
// do; files that can be built again at any time (pages) need not pay for it.
enum class Durability { flushToDisk, noFlush };

// A failed replacement. `code()` holds the system's error, `step()` the step that failed:
// "create", "chmod", "write", "sync", "close" or "rename", after which the target is as it was
// and no temporary file is left; or "sync folder", after which the new content is in place but
// its folder could not be flushed, so a power loss could still bring back the old content.
class AtomicWriteError : public std::system_error {
public:
    AtomicWriteError(const std::string& path, const char* step, int error);
    const char* step() const noexcept { return step_; }

private:
    const char* step_;  // one of the fixed names above, never owned
};

// Writes `content` to `path` (with permission bits `mode`) through a temporary file as above,
// first removing what an interrupted earlier write of `path` left, when this run has not yet
// done so (removeLeftoverTemporariesOnce). With flushToDisk, the folder is flushed after the
// rename. Throws AtomicWriteError on failure.
void writeFileAtomically(const std::string& path, std::string_view content, unsigned mode, Durability durability);

// The name of a temporary beside `path` before mkstemp or mkdtemp fills in its six last letters:
// "<path>.tmp-XXXXXX". Whatever else the program writes by a rename (a folder) is named so too,
// so that what a crash left is recognised the same way.
std::string temporaryPattern(const std::string& path);
// Whether a file name is that of such a temporary beside a file named `targetName`.
bool isTemporaryOf(std::string_view name, std::string_view targetName);
// The name of the file that a temporary of this name stands beside, or empty when the name is
// not a temporary's.
std::string_view temporaryTargetOf(std::string_view name);

// Removes the temporary files that an interrupted write of `path` left behind (a crash between
// creating and renaming one): plain files in the same folder named as writeFileAtomically names
// them. Nothing else is touched; a file that cannot be removed is left (the next call tries
// again). Never throws for a missing or unreadable folder.
void removeLeftoverTemporaries(const std::string& path);
// The same in `folder` (not below it) for every file whose name `isTarget` accepts: for a
// start-up that clears what a crash left of files it may not write this run.
void removeLeftoverTemporariesIn(const std::string& folder, const std::function<bool(std::string_view)>& isTarget);

// removeLeftoverTemporaries, unless this run has already done it for `path` (here or in a
// write): for a caller that keeps a file as it is and would otherwise leave what a crash left
// beside it.
void removeLeftoverTemporariesOnce(const std::string& path);

// Forgets which files this run has cleared, as if the program had started again (for tests).
void resetLeftoverSweepsForTests();

// A point between two steps of a write that a crash there must not leave inconsistent: `point`
// names the step just done, `path` the file concerned. Nothing happens, unless a test set a
// hook, which may end the process there as a kill would (set it while no write runs).
void crashPoint(std::string_view point, const std::string& path);
void setCrashPointHookForTests(std::function<void(std::string_view point, const std::string& path)> hook);

}  // namespace platform::io
