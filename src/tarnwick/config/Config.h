// The configuration module: the per-user data folder and its paths, start-up and shut-down,
// the two preference stores and the single configuration object.
//
// initialize() runs once, first of the program's own start-up; shutdown() once at the end.
// The global store (Global.config, key "lastSiteId") is created once; the site store
// (<id>.site of the active site) is replaced at a site switch, so callers fetch it anew at
// every use and never keep a value from it. Everything here runs on the user-interface thread.
#pragma once

#include "platform/store/PreferenceStore.h"
#include "tarnwick/Utils.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tarnwick::config {

using platform::store::PreferenceStore;
using Dictionary = std::map<std::string, std::string>;

// Start-up: data folder (its lock, first-run preparation), log trimming, log, logger, Config.
// Throws when the data folder, its lock, the default stores or the log cannot be had; a
// failure while the configuration object is built is logged and leaves config() null.
void initialize();
// Computes the data folder, creates it when missing and takes its lock (lockFilePath), which
// is held until shutdown: a second copy of the program on the same folder fails here, having
// changed nothing. Then removes what a kill left of the folder's own temporaries and, on the
// first run (no html/ in it), copies the program folder's 1.site and Global.config, each only
// where the target is missing and each whole or not at all, and makes html/ last, so that a
// start killed on the way is completed by the next one. Throws when the folder cannot be had;
// dataFolder() then names the folder it tried (empty only when no folder could be named).
void initDataFolder();
// Shut-down: writes both stores (site store first), closes the log and gives up the lock.
void shutdown();
// What the start did with Global.config that the user must know: made again from the program
// folder's copy when it was missing, or kept unread (with the reason and what to do) while the
// defaults stand in; "" when it was read. Also in the log.
std::string globalSettingsMessage();
// Why the configuration object could not be made ("" when it was, or before initialize).
std::string configFailure();

// The active site's id: "lastSiteId" of the global store when it is a valid site id, else "1".
std::string getLastSiteId();
void setLastSiteId(const std::string& id);

// Path functions; folders end in "/". Valid after initDataFolder.
std::string dataFolder();
std::string logFilePath();
// The file whose lock (flock) tells that a copy of the program runs on the data folder.
std::string lockFilePath();
std::string globalConfigPath();
std::string defaultGlobalConfigPath();
std::string firstSitePath();
std::string defaultFirstSitePath();
std::string siteStorePath();
std::string programFolder();
std::string templatesFolder();
std::string defaultTemplateFolder();
std::string localeFolder();
std::string adminLocaleFolder();
std::vector<std::string> localeFileNames();
// The output folder a site writes into when its settings name none: the data folder's html/
// for site 1, html-<id>/ for every other site, so no two sites share one by default and none
// lies inside another's. The id must be a valid site id (std::invalid_argument otherwise).
std::string defaultOutputFolder(const std::string& siteId = getLastSiteId());
// The output folder that a stored "outputDirectory" value names for the site, ending in "/":
// the site's default folder when the value is empty, a relative value taken inside the data
// folder (never the working directory, which changes with how the program was started).
std::string outputFolderFrom(const std::string& stored, const std::string& siteId);

// The stores. globalStore() always exists (empty before initialize); siteStore() is null until
// the configuration object created it.
PreferenceStore& globalStore();
std::shared_ptr<PreferenceStore> siteStore();
// Installs a new site store (site switch); the store's protected keys are set up here.
void setSiteStore(std::shared_ptr<PreferenceStore> store);
// A site store on the given file with the program's protected keys registered, keeping a file
// it cannot read (PreferenceStore::keepUnreadableFile); not loaded.
std::shared_ptr<PreferenceStore> makeSiteStore(const std::string& fileName);
// What the user is told when the store's settings file is there but could not be read (the
// store then holds the defaults and keeps the file as it is), with the file, the reason and
// what to do; the empty text when it was read (or was missing: it is made at the next save).
std::string unreadableSettingsMessage(const PreferenceStore& store);
// The same for the active site's store (empty without one).
std::string unreadableSettingsMessage();
// What brings an unreadable settings file back into use: OK in Options (a folder in the file's
// place removed or renamed first), or the file mended and the program started again. Empty
// while the store's file was read.
std::string unreadableSettingsRemedy(const PreferenceStore& store);
// Why a command that builds or sends the active site does not run: its settings file could not
// be read, so it would work from the defaults shown in their place, with their output folder and
// server. "" while the settings were read.
std::string unreadableSettingsRefusal();

// The settings keys that tie a site to its own output folder and server target. A new site
// never inherits them from 1.site: it gets its own default output folder, and its first
// upload asks for its server.
inline const std::vector<std::string> siteOwnKeys = {"outputDirectory", "ftpHost", "ftpUsername", "ftpPassword",
                                                     "remotePath"};
// The settings keys that name nodes of a site's own content (its about page, its sticky posts,
// its post count): ids from another site's entry table name nothing, or the wrong entries.
inline const std::vector<std::string> siteContentKeys = {"aboutId", "stickyId", "post_count"};
// Makes a site's settings file at `path`, replacing what is there: the entries of the data
// folder's 1.site (texts, layout, locale, snippets) without siteOwnKeys and siteContentKeys,
// and with "siteName" set to `siteName` (the site's name in the site table; left out when
// empty). Throws when 1.site cannot be read or the file cannot be written.
void makeSiteFile(const std::string& path, const std::string& siteName);
// makeSiteFile when no file is at `path`; an existing file is left as it is.
void ensureSiteFile(const std::string& path, const std::string& siteName);

// Reading of the program folder's dictionaries and templates (the operations of Config below
// use these; tests drive them on their own folders).
//
// A dictionary text: lines split at LF and trimmed; empty lines, "#" lines and lines without
// "=" are skipped; key and value are the trimmed texts around the first "="; no escapes; a
// later key replaces an earlier one; bytes are taken as they are (a byte-order mark stays).
Dictionary parseDictionary(const std::string& text);
// The "<culture>.properties" files directly in the folder whose culture has a non-empty name
// in `cultures`, by culture name. A file or folder that cannot be read is logged (with the
// operation's name and the path) and skipped.
std::map<std::string, Dictionary> loadDictionaries(const std::string& folder, const RowMap& cultures,
                                                   const char* operation);
// Every sub-folder's "*.template" files (extension compared exactly), by folder name and module
// name, each name taken before its last "."; unreadable entries are logged and skipped.
std::map<std::string, Dictionary> loadTemplateFolder(const std::string& folder);

// (English display name, culture name) for each "<culture>.properties" file directly in the
// folder, by file name compared case-insensitively (a folder listing has no order); a file
// named after no culture with a non-empty name in `cultures` is logged and left out.
std::vector<std::pair<std::string, std::string>> localeChoicesIn(const std::string& folder, const RowMap& cultures);

// A page-file extension the program accepts: 1 to 10 ASCII letters and digits. Anything else
// could lead a page file out of its folder.
bool isValidFileExtension(const std::string& extension);

class Config {
public:
    // Loads the global store (made again when missing, kept when unreadable: see
    // globalSettingsMessage), then the site store, the cultures, the templates and both sets
    // of dictionaries.
    Config();
    virtual ~Config() = default;
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    // Template name to its modules (module name to text).
    std::map<std::string, Dictionary> templates;
    // Culture name to dictionary.
    std::map<std::string, Dictionary> siteTexts;
    std::map<std::string, Dictionary> uiTexts;
    // Culture name to English display name.
    RowMap cultures;

    virtual void cultureMap();
    virtual void trimLogFile();
    virtual void loadSiteStore();
    virtual void loadTemplates();
    virtual void loadSiteTexts();
    virtual void loadUiTexts();
    // Writes the site store, then the global store, each on its own: a failure is logged and
    // does not keep the other from its file. A store whose file could not be read is not
    // written (its file is kept; the log says so).
    virtual void saveStores();

    // Site settings: each reads the current site store at every call (never cached) and
    // applies the setting's default; none fails. Only siteUrl, outputDirectory and remotePath
    // write back (put value, no listener told), each the value it corrected or defaulted.
    virtual std::string siteName() const;         // empty: productName()
    virtual std::string siteUrl() const;          // trimmed, "/" appended; empty: homePageAddress()
    virtual std::string siteKeywords() const;     // trimmed
    virtual std::string siteDescription() const;  // trimmed
    virtual std::string siteLocale() const;       // trimmed; empty: "en-US"
    virtual std::string pageLayout() const;       // empty: "layout-wm"
    virtual std::string aboutId() const;          // "0" reads as empty
    virtual std::string stickyId() const;
    virtual std::string outputDirectory() const;  // outputFolderFrom; an empty value: the default stored back
    virtual std::string siteLinks() const;        // trimmed
    virtual std::string siteNav() const;          // trimmed
    virtual std::string ftpHost() const;
    virtual int ftpPort() const;                  // 0: 21
    virtual std::string remotePath() const;       // one trailing "/" removed (not from "/")
    virtual std::string ftpUsername() const;
    virtual std::string ftpPassword() const;      // the password itself (protected on disk)
    virtual int ftpTimeout() const;               // 0: 10
    virtual int entryListingDefault() const;      // 0 or negative: 10
    virtual std::string entryOrder() const;       // "DESC" when empty or starting with "D", else "ASC"
    virtual bool isDescending() const;
    virtual int maxRecentItems() const;           // 0 or negative: 15
    virtual std::string fileExtension() const;    // empty or not isValidFileExtension: "html"
    virtual bool useContinueReading() const;      // true only for "true"
    // The nine HTML snippets of the root, as stored.
    virtual std::string htmlHeadEnd() const;
    virtual std::string headerInnerEnd() const;
    virtual std::string entryBodyTop() const;
    virtual std::string entryBodyCenter() const;
    virtual std::string entryBodyEnd() const;
    virtual std::string betaColumnsLeftEnd() const;
    virtual std::string betaColumnsRightEnd() const;
    virtual std::string footerContentEnd() const;
    virtual std::string footerContentPoweredEnd() const;
    // The site key "post_count"; the setter tells the store's listeners.
    virtual std::string getPostCount() const;
    virtual void setPostCount(const std::string& count);

    // Opens the home page / an address in the user's web browser (openWithDesktop).
    virtual void openHomePage() const;
    virtual void openUrl(const std::string& address) const;
    // localeChoicesIn(localeFolder(), cultures).
    virtual std::vector<std::pair<std::string, std::string>> localeChoices() const;

    // Built-in texts.
    virtual std::string productName() const;
    virtual std::string productVersion() const;
    virtual std::string homePageAddress() const;
    virtual std::string designerAddress() const;
    virtual std::string designerName() const;
    virtual std::string defaultLinks() const;
    virtual std::string defaultNav() const;
    virtual std::string updateText() const;
    virtual std::string supportText() const;
    virtual std::string formattingHelpAddress() const;
};

// Opens a file, folder or address with the desktop's opener (corvel shellOpen). When it cannot
// (the opener missing, the target not there, no application for it), the status line and the
// log say so with the target and the reason, also when the opener fails after it started.
void openWithDesktop(const std::string& target);

// The one configuration object; null before initialize or when its construction failed.
Config* config();

// Testing aid: drops the configuration object, the stores and the data folder so that
// initialize can run again in the same process.
void resetForTests();

}  // namespace tarnwick::config
