#include "tarnwick/config/Config.h"

#include "corvel/sys/win32/Shell32.h"
#include "corvel/sys/win32/SpecPath.h"
#include "corvel/sys/win32/Wrapper.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/LockedFile.h"
#include "platform/io/ReadFile.h"
#include "platform/win32/RegistryHive.h"
#include "tarnwick/config/Logger.h"
#include "tarnwick/config/Secret.h"
#include "tarnwick/db/sites/SitesTable.h"

#include <fcntl.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace tarnwick::config {

namespace {

constexpr std::uintmax_t kLogLimit = 1048576;

struct ModuleState {
    std::string dataFolder;
    // Held from before the start's first change to the data folder until shut-down.
    std::unique_ptr<platform::io::LockedFile> lock;
    std::unique_ptr<PreferenceStore> globalStore = std::make_unique<PreferenceStore>();
    std::shared_ptr<PreferenceStore> siteStore;
    // What the user is told of Global.config at start (made again, or kept unread); "" when
    // it was read.
    std::string globalNotice;
    // Why the configuration object could not be made; "" when it was.
    std::string configFailure;
    std::unique_ptr<Config> config;
};

ModuleState& state()
{
    static ModuleState s;
    return s;
}

// Makes the data folder where it is missing and takes its lock. Nothing in the folder is
// changed before: a copy that finds the lock taken leaves the folder exactly as the running
// copy has it (its log, and the temporaries of the writes it has under way).
void lockDataFolder()
{
    state().lock.reset();
    std::error_code ec;
    fs::create_directories(dataFolder(), ec);
    if (ec)
        throw std::runtime_error("cannot create the data folder " + dataFolder() + ": " + ec.message());
    try {
        state().lock = std::make_unique<platform::io::LockedFile>(lockFilePath(), O_RDWR, 0600);
    } catch (const platform::io::FileLockError& e) {
        if (e.heldElsewhere())
            throw std::runtime_error("the data folder is in use by another copy of the program");
        throw std::runtime_error(std::string("cannot ") + e.step() + " " + lockFilePath() + ": " +
                                 std::strerror(e.code().value()));
    }
}

// Removes the temporary files that a kill left in the data folder while one of its own files
// was being replaced: a site's settings (<id>.site), Global.config, the registry file, the
// key file. A site's settings may be written by no later run (a site never made active), and
// the key file is written once, so their leftovers are not left to the next write.
void removeDataFolderLeftovers()
{
    const std::string global = fs::path(globalConfigPath()).filename().string();
    const std::string key = fs::path(storeKeyFilePath()).filename().string();
    platform::io::removeLeftoverTemporariesIn(dataFolder(), [&](std::string_view name) {
        constexpr std::string_view siteSuffix = ".site";
        if (name == global || name == key || name == platform::win32::kUserHiveFileName)
            return true;
        return name.ends_with(siteSuffix) &&
               isValidSiteId(std::string(name.substr(0, name.size() - siteSuffix.size())));
    });
}

// Copies a default store into the data folder unless the user already has that file. The copy
// replaces nothing and is whole or absent, so a start killed in it copies it again.
void copyDefaultStore(const std::string& from, const std::string& to)
{
    std::error_code ec;
    if (fs::exists(to, ec))
        return;
    if (!fs::is_regular_file(from, ec))
        throw std::runtime_error("the program folder has no " + from);
    std::string why;
    std::optional<std::string> content = platform::io::readWholeFile(from, why);
    if (!content)
        throw std::runtime_error("cannot read " + from + ": " + why);
    platform::store::writeFileAtomically(to, *content);
    platform::io::crashPoint("default copied", to);
}

// Loads Global.config, which holds only the active site's id. A missing file costs no start:
// it is made again from the program folder's copy, as at the first start. One that is there
// but cannot be read (a folder, a read error, NUL bytes) is kept as it is, as a site's
// settings file is: the store then starts empty (the site table's marked site is used) and
// writes nothing over it. Answers what the user must be told ("" when the file was read).
std::string loadGlobalStore(PreferenceStore& store)
{
    store.keepUnreadableFile(true);
    const std::string path = store.fileName();
    std::error_code ec;
    std::string made;
    if (!fs::exists(fs::symlink_status(path, ec))) {
        try {
            copyDefaultStore(defaultGlobalConfigPath(), path);
            made = "The global settings file " + path + " was missing; it was made again from the program's default.";
        } catch (const std::exception& e) {
            // The store is written at close; until then the site marked in the site table is used.
            return "The global settings file " + path + " was missing and could not be made again (" + e.what() +
                   "); it is written when Tarnwick closes.";
        }
    }
    try {
        store.load();
    } catch (const std::exception& e) {
        if (store.loadFailure().empty())
            return "The global settings file " + path + " could not be read (" + e.what() +
                   "); it is written when Tarnwick closes.";
        std::string remedy = fs::is_directory(fs::symlink_status(path, ec))
                                 ? "Remove or rename that folder"
                                 : "Remove the file (it is made again at the next start) or mend it";
        return "The global settings file " + path + " could not be read (" + store.loadFailure() +
               "). The site marked active in the Site Manager is used; the file is kept as it is. " + remedy +
               ", then start Tarnwick again.";
    }
    return made;
}

void trimLog()
{
    std::error_code ec;
    fs::path log = logFilePath();
    if (!fs::exists(log, ec))
        return;
    auto size = fs::file_size(log, ec);
    if (ec)
        throw std::runtime_error("cannot read the size of " + log.string() + ": " + ec.message());
    if (size > kLogLimit && !fs::remove(log, ec))
        throw std::runtime_error("cannot delete " + log.string() + ": " + ec.message());
}

// The site that the site table marks active (1 when it marks none, or when there is no table
// yet: the one that will be made marks site 1). A lastSiteId naming another site gives way
// before any table is made or settings file loaded, so that a run never works on a site that
// has no row, and settings typed in it reach the right file.
void checkLastSiteId()
{
    std::string marked;
    try {
        marked = db::sites::markedSiteIdIn(dataFolder() + "Tarnwick.db");
    } catch (const std::exception& e) {
        // The database object reports a file it cannot open; nothing is changed here.
        logger().error("checkLastSiteId catch {}", e.what());
        return;
    }
    std::string site = isValidSiteId(marked) ? marked : "1";
    std::string last = getLastSiteId();
    if (last == site)
        return;
    logger().info("lastSiteId {} is not the site marked in the site table; site {} is used", last, site);
    setLastSiteId(site);
}

}  // namespace

void initDataFolder()
{
    // The data folder is named after the folder that holds the program file, so copies of the
    // program in differently named folders keep separate data.
    fs::path exe = corvel::sys::win32::exePath();
    std::string programName = exe.parent_path().filename().string();
    if (programName.empty())
        programName = "tarnwick";
    auto dataFolderIn = [&](const std::string& appData) { return appData + "/Quenfold/" + programName + "/"; };
    std::string appData = corvel::sys::win32::appDataPath();
    if (appData.empty()) {
        // The folder it would have been, so that the failure can name it.
        std::string tried = corvel::sys::win32::specialFolderName(corvel::sys::win32::CSIDL_APPDATA);
        state().dataFolder = tried.empty() ? std::string() : dataFolderIn(tried);
        throw std::runtime_error("the application-data folder is not available");
    }
    state().dataFolder = dataFolderIn(appData);

    lockDataFolder();
    removeDataFolderLeftovers();

    std::error_code ec;
    // Site 1's output folder marks the first-run preparation as done, so it is made last: a
    // start killed before it left no marker, and the next one copies what is still missing.
    std::string output = defaultOutputFolder("1");
    output.pop_back();
    if (fs::exists(fs::symlink_status(output, ec)))
        return;
    copyDefaultStore(defaultFirstSitePath(), firstSitePath());
    copyDefaultStore(defaultGlobalConfigPath(), globalConfigPath());
    fs::create_directory(output, ec);
    if (ec)
        throw std::runtime_error("cannot create the output folder " + output + ": " + ec.message());
}

void initialize()
{
    initDataFolder();
    trimLog();
    openLog(logFilePath());
    state().configFailure.clear();
    try {
        state().config = std::make_unique<Config>();
    } catch (const std::exception& e) {
        logger().error("config initialize catch {}", e.what());
        state().configFailure = e.what();
        state().config.reset();
    }
}

std::string globalSettingsMessage() { return state().globalNotice; }

std::string configFailure() { return state().configFailure; }

void shutdown()
{
    if (auto* c = config())
        c->saveStores();
    closeLog();
    state().lock.reset();
}

std::string dataFolder() { return state().dataFolder; }
std::string logFilePath() { return dataFolder() + "log.txt"; }
std::string lockFilePath() { return dataFolder() + "Tarnwick.lock"; }
std::string globalConfigPath() { return dataFolder() + "Global.config"; }
std::string programFolder() { return corvel::sys::win32::exeDir(); }
std::string defaultGlobalConfigPath() { return programFolder() + "Global.config"; }
std::string firstSitePath() { return dataFolder() + "1.site"; }
std::string defaultFirstSitePath() { return programFolder() + "1.site"; }
std::string siteStorePath() { return siteFilePath(getLastSiteId()); }
std::string templatesFolder() { return programFolder() + "templates/"; }
std::string defaultTemplateFolder() { return templatesFolder() + "Default/"; }
std::string localeFolder() { return programFolder() + "locale/"; }
std::string adminLocaleFolder() { return localeFolder() + "admin/"; }
std::string defaultOutputFolder(const std::string& siteId)
{
    if (!isValidSiteId(siteId))
        throw std::invalid_argument("invalid site id: '" + siteId + "'");
    // Site 1 keeps html/, where existing sites already have their pages.
    return dataFolder() + (siteId == "1" ? std::string("html/") : "html-" + siteId + "/");
}

std::string outputFolderFrom(const std::string& stored, const std::string& siteId)
{
    if (stored.empty())
        return defaultOutputFolder(siteId);
    std::string folder = fs::path(stored).is_relative() ? dataFolder() + stored : stored;
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

std::vector<std::string> localeFileNames()
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(localeFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_directory(ec) || it->path().extension() != ".properties")
            continue;
        names.push_back(it->path().stem().string());
    }
    return names;
}

PreferenceStore& globalStore() { return *state().globalStore; }

std::shared_ptr<PreferenceStore> siteStore() { return state().siteStore; }

std::shared_ptr<PreferenceStore> makeSiteStore(const std::string& fileName)
{
    auto store = std::make_shared<PreferenceStore>(fileName);
    store->protectKey("ftpPassword", passwordProtector());
    // A site's settings are the user's: a file that cannot be read (a folder, a read error, a
    // file zeroed by a crash) is kept for them, not replaced by the defaults shown meanwhile.
    store->keepUnreadableFile(true);
    return store;
}

std::string unreadableSettingsMessage(const PreferenceStore& store)
{
    if (store.loadFailure().empty())
        return {};
    return "The site's settings file " + store.fileName() + " could not be read (" + store.loadFailure() +
           "). Default settings are shown; the file is kept as it is until this site's settings are stored "
           "with OK in Options, and nothing is compiled or uploaded meanwhile. " +
           unreadableSettingsRemedy(store);
}

std::string unreadableSettingsRemedy(const PreferenceStore& store)
{
    if (store.loadFailure().empty())
        return {};
    std::error_code ec;
    // OK cannot write over a folder; the user must move it first.
    if (fs::is_directory(fs::symlink_status(store.fileName(), ec)))
        return "Remove or rename that folder, then store the settings with OK in Options; or put the settings file "
               "back and start Tarnwick again.";
    return "Store the settings with OK in Options, or mend the file and start Tarnwick again.";
}

std::string unreadableSettingsRefusal()
{
    auto store = siteStore();
    if (!store || store->loadFailure().empty())
        return {};
    return "the site's settings file " + store->fileName() + " could not be read (" +
           store->loadFailure() + "), and nothing is built or sent from the defaults shown in its place. " +
           unreadableSettingsRemedy(*store);
}

std::string unreadableSettingsMessage()
{
    auto store = siteStore();
    return store ? unreadableSettingsMessage(*store) : std::string();
}

void setSiteStore(std::shared_ptr<PreferenceStore> store) { state().siteStore = std::move(store); }

std::string getLastSiteId()
{
    std::string id = globalStore().getString("lastSiteId");
    return isValidSiteId(id) ? id : "1";
}

void setLastSiteId(const std::string& id) { globalStore().setValue("lastSiteId", id); }

void ensureSiteFile(const std::string& path, const std::string& siteName)
{
    std::error_code ec;
    if (!fs::exists(path, ec))
        makeSiteFile(path, siteName);
}

void makeSiteFile(const std::string& path, const std::string& siteName)
{
    // A plain store: the password is dropped, so it needs no unprotecting.
    PreferenceStore model(firstSitePath());
    model.load();
    for (const auto* keys : {&siteOwnKeys, &siteContentKeys})
        for (const auto& key : *keys)
            model.remove(key);
    if (siteName.empty())
        model.remove("siteName");
    else
        model.setValue("siteName", siteName);
    platform::store::writeFileAtomically(path, model.serialize());
}

Config* config() { return state().config.get(); }

void openWithDesktop(const std::string& target)
{
    auto report = [target](const std::string& why) {
        const std::string message = target + " could not be opened: " + why + ".";
        logger().error("{}", message);
        showStatusError(message);
    };
    if (std::string why = corvel::sys::win32::shellOpen(target, report); !why.empty())
        report(why);
}

void resetForTests()
{
    closeLog();
    state().lock.reset();
    state().config.reset();
    state().siteStore.reset();
    state().globalStore = std::make_unique<PreferenceStore>();
    state().globalNotice.clear();
    state().configFailure.clear();
    state().dataFolder.clear();
}

Config::Config()
{
    state().globalStore = std::make_unique<PreferenceStore>(globalConfigPath());
    state().globalNotice = loadGlobalStore(*state().globalStore);
    if (!state().globalNotice.empty())
        logger().error("{}", state().globalNotice);
    checkLastSiteId();
    setSiteStore(makeSiteStore(siteStorePath()));
    loadSiteStore();
    cultureMap();
    loadTemplates();
    loadSiteTexts();
    loadUiTexts();
}

void Config::trimLogFile() { trimLog(); }

void Config::loadSiteStore()
{
    try {
        if (auto store = siteStore())
            store->load();
    } catch (const std::exception& e) {
        logger().error("preference store load error {}", e.what());
        // The log holds what the status line tells, what to do included.
        if (std::string notice = unreadableSettingsMessage(); !notice.empty())
            logger().error("{}", notice);
    }
}

void Config::saveStores()
{
    // Each store on its own: a site store that cannot be written must not cost the user the
    // global one (and the other way round). A file that could not be read is kept.
    for (PreferenceStore* store : {siteStore().get(), &globalStore()}) {
        try {
            if (store && !store->loadFailure().empty())
                logger().info("{} is not written: it could not be read ({})", store->fileName(), store->loadFailure());
            else if (store)
                store->save();
        } catch (const std::exception& e) {
            logger().error("preference store save catch exception {}", e.what());
        }
    }
}

}  // namespace tarnwick::config
