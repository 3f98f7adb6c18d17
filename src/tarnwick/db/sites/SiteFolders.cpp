#include "tarnwick/db/sites/SiteFolders.h"

#include "corvel/text/Blank.h"
#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/config/Logger.h"
#include "tarnwick/db/sites/SitesTable.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace tarnwick::db::sites {

namespace {

// The folder as the file system sees it, without a trailing empty element, so that
// "/a/html/" and "/a/html" compare equal and "/a/html-2" is not taken for inside "/a/html".
// None, with the reason in `why`, when the links along it cannot be followed: an empty path
// would seem to hold every other folder.
std::optional<fs::path> resolved(const std::string& folder, std::string* why = nullptr)
{
    fs::path path(folder);
    std::error_code ec;
    if (path.is_relative()) {
        if (why)
            *why = "it is no full path";
        return std::nullopt;
    }
    path = fs::weakly_canonical(path, ec);
    if (ec) {
        if (why)
            *why = ec.message();
        return std::nullopt;
    }
    fs::path parts;
    for (const auto& part : path)
        if (!part.empty())
            parts /= part;
    return parts;
}

// How `mine` stands to `theirs` ("is the same folder as", "lies inside", "holds"), or null
// when they do not meet. `inside(a, b)`: a is b or lies below it.
template <typename Path>
const char* relation(const Path& mine, const Path& theirs, const std::function<bool(const Path&, const Path&)>& inside)
{
    bool mineInside = inside(mine, theirs);
    bool theirsInside = inside(theirs, mine);
    return mineInside && theirsInside ? "is the same folder as"
           : mineInside               ? "lies inside"
           : theirsInside             ? "holds"
                                      : nullptr;
}

bool within(const fs::path& inner, const fs::path& outer)
{
    return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
}

// The other sites of the site table (rows with a usable id), each with its row.
template <typename Visit>
std::string forOtherSites(const std::string& siteId, Visit visit)
{
    for (const RowMap& row : getSites()) {
        std::string id = getField(row, "id");
        if (id == siteId || !isValidSiteId(id))
            continue;
        std::string conflict = visit(id, row);
        if (!conflict.empty())
            return conflict;
    }
    return {};
}

// A server folder as uploads reach it: host without case, port, the account's user name as
// typed (blanks trimmed; empty while the site names none), remote path ending in one "/".
struct ServerFolder {
    std::string host;
    int port = 21;
    std::string user;
    std::string path;

    // None when the settings name no host or no path (such a site uploads nowhere yet).
    static std::optional<ServerFolder> of(const std::string& host, int port, const std::string& user,
                                          const std::string& path)
    {
        ServerFolder target{corvel::text::trimmed(host), port == 0 ? 21 : port, corvel::text::trimmed(user),
                            corvel::text::trimmed(path)};
        if (target.host.empty() || target.path.empty())
            return std::nullopt;
        std::transform(target.host.begin(), target.host.end(), target.host.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        while (!target.path.empty() && target.path.back() == '/')
            target.path.pop_back();
        target.path += '/';
        return target;
    }

    std::string text() const { return fmt::format("{}{}{}:{}{}", user, user.empty() ? "" : "@", host, port, path); }
};

// Two accounts of one hosting server each see their own home as "/": their folders meet only
// when both log in as the same user. A site that names no user yet may still get either
// account's, so it meets both.
bool serverWithin(const ServerFolder& inner, const ServerFolder& outer)
{
    return inner.host == outer.host && inner.port == outer.port &&
           (inner.user.empty() || outer.user.empty() || inner.user == outer.user) && inner.path.starts_with(outer.path);
}

std::optional<ServerFolder> serverFolderOf(const std::string& siteId)
{
    try {
        config::PreferenceStore settings(siteFilePath(siteId));
        settings.load();
        return ServerFolder::of(settings.getString("ftpHost"), settings.getInt("ftpPort"),
                                settings.getString("ftpUsername"), settings.getString("remotePath"));
    } catch (const std::exception&) {
        // A site without a readable settings file uploads nowhere.
        return std::nullopt;
    }
}

// The active site's output folder as Config::outputDirectory gives it, without storing the
// default (a check changes nothing); "" without a site store.
std::string activeOutputFolder()
{
    auto store = config::siteStore();
    return store ? config::outputFolderFrom(store->getString("outputDirectory"), config::getLastSiteId())
                 : std::string();
}

bool refuse(const std::string& command, const std::string& conflict)
{
    if (conflict.empty())
        return false;
    showStatusError(command + " refused: " + conflict);
    config::logger().error("{} refused: {}", command, conflict);
    return true;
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
    return config::outputFolderFrom(folder, siteId);
}

std::string outputFolderConflict(const std::string& siteId, const std::string& folder)
{
    std::string why;
    std::optional<fs::path> mine = resolved(folder, &why);
    if (!mine)
        return fmt::format("the output folder {} cannot be resolved ({}); give the site another HTML Directory",
                           folder, why);
    // The default folders of two sites never meet: a site in its own keeps it, whoever else
    // chose to write there.
    if (mine == resolved(config::defaultOutputFolder(siteId)))
        return {};
    return forOtherSites(siteId, [&](const std::string& id, const RowMap& row) -> std::string {
        std::string theirs = outputFolderOf(id);
        std::optional<fs::path> theirPath = resolved(theirs);
        // A folder that cannot be resolved is refused when its own site runs.
        if (!theirPath)
            return {};
        const char* how = relation<fs::path>(*mine, *theirPath, within);
        if (!how)
            return {};
        return fmt::format("the output folder {} {} {}, the output folder of site \"{}\" (id {}); give each "
                           "site its own HTML Directory",
                           folder, how, theirs, getField(row, "name"), id);
    });
}

std::string outputFolderConflict()
{
    std::string folder = activeOutputFolder();
    return folder.empty() ? std::string() : outputFolderConflict(config::getLastSiteId(), folder);
}

bool refuseOutputFolder(const std::string& command)
{
    // Settings that could not be read stand for no folder of the user's: the defaults' folder
    // would get pages of the defaults' site name and address.
    return refuse(command, config::unreadableSettingsRefusal()) || refuse(command, outputFolderConflict());
}

std::string serverTargetConflict()
{
    const config::Config* settings = config::config();
    if (!settings)
        return {};
    std::optional<ServerFolder> mine =
        ServerFolder::of(settings->ftpHost(), settings->ftpPort(), settings->ftpUsername(), settings->remotePath());
    if (!mine)
        return {};
    return forOtherSites(config::getLastSiteId(), [&](const std::string& id, const RowMap& row) -> std::string {
        std::optional<ServerFolder> theirs = serverFolderOf(id);
        if (!theirs)
            return {};
        const char* how = relation<ServerFolder>(*mine, *theirs, serverWithin);
        if (!how)
            return {};
        return fmt::format("the server folder {} {} {}, the server folder of site \"{}\" (id {}); give each site "
                           "its own Remote Path",
                           mine->text(), how, theirs->text(), getField(row, "name"), id);
    });
}

bool refuseSharedUploadTarget(const std::string& command)
{
    return refuseOutputFolder(command) || refuse(command, serverTargetConflict());
}

bool prepareOutputFolder()
{
    std::string folder = activeOutputFolder();
    return !folder.empty() && prepareOutputFolder(config::getLastSiteId(), folder);
}

bool prepareOutputFolder(const std::string& siteId, const std::string& folder)
{
    try {
        if (!outputFolderConflict(siteId, folder).empty())
            return false;
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) {
            config::logger().error("prepareOutputFolder catch {}: {}", folder, ec.message());
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        config::logger().error("prepareOutputFolder catch {}", e.what());
        return false;
    }
}

}  // namespace tarnwick::db::sites
