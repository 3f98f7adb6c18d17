#include "tarnwick/db/sites/SiteFolders.h"

#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/db/sites/SitesTable.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace tarnwick::db::sites {

namespace {

// The folder as the file system sees it, without a trailing empty element, so that
// "/a/html/" and "/a/html" compare equal and "/a/html-2" is not taken for inside "/a/html".
fs::path resolved(const std::string& folder)
{
    std::error_code ec;
    fs::path absolute = fs::absolute(folder, ec);
    fs::path path = fs::weakly_canonical(absolute, ec);
    if (ec)
        path = absolute.lexically_normal();
    fs::path parts;
    for (const auto& part : path)
        if (!part.empty())
            parts /= part;
    return parts;
}

// True when `inner` is `outer` or lies below it.
bool within(const fs::path& inner, const fs::path& outer)
{
    return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
}

}  // namespace

std::string outputFolderOf(const std::string& siteId)
{
    std::string folder;
    try {
        config::PreferenceStore settings(siteFilePath(siteId));
        settings.load();
        folder = settings.getString("outputDirectory");
    } catch (const std::exception&) {
        // A site without a readable settings file writes into its default folder.
    }
    return folder.empty() ? config::defaultOutputFolder(siteId) : folder;
}

std::string outputFolderConflict()
{
    const config::Config* settings = config::config();
    if (!settings)
        return {};
    const std::string active = config::getLastSiteId();
    const std::string mine = settings->outputDirectory();
    const fs::path minePath = resolved(mine);
    for (const RowMap& row : getSites()) {
        std::string id = getField(row, "id");
        if (id == active || !isValidSiteId(id))
            continue;
        std::string theirs = outputFolderOf(id);
        fs::path theirPath = resolved(theirs);
        const char* relation = minePath == theirPath           ? "is the same folder as"
                               : within(minePath, theirPath) ? "lies inside"
                               : within(theirPath, minePath) ? "holds"
                                                             : nullptr;
        if (relation)
            return fmt::format("the output folder {} {} {}, the output folder of site \"{}\" (id {}); give each "
                               "site its own HTML Directory",
                               mine, relation, theirs, getField(row, "name"), id);
    }
    return {};
}

bool refuseSharedOutputFolder(const std::string& command)
{
    std::string conflict = outputFolderConflict();
    if (conflict.empty())
        return false;
    showStatusError(command + " refused: " + conflict);
    return true;
}

}  // namespace tarnwick::db::sites
