/*
 * Copies one file or a whole folder with std::filesystem, passing error codes instead of catching
 * exceptions, so every failure ends as false.
 */
#include "corvel/io/Path.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace corvel::io {

bool copyPath(const std::string& from, const std::string& to)
{
    if (from.empty() || to.empty())
        return false;
    std::error_code ec;
    fs::path src(from), dst(to);
    // symlink_status does not follow a link, so a link is judged by itself, not by its target.
    auto status = fs::symlink_status(src, ec);
    if (ec || !fs::exists(status))
        return false;
    if (fs::is_directory(status)) {
        fs::create_directories(dst, ec);
        if (ec)
            return false;
        fs::copy(src, dst, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        return !ec;
    }
    // A file copied onto an existing folder lands inside it under its own name, e.g. a.txt to out
    // gives out/a.txt.
    if (fs::is_directory(dst, ec))
        dst /= src.filename();
    if (dst.has_parent_path())
        fs::create_directories(dst.parent_path(), ec);
    return fs::copy_file(src, dst, fs::copy_options::overwrite_existing, ec) && !ec;
}

}  // namespace corvel::io
