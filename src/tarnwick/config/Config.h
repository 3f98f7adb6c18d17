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
#include <vector>

namespace tarnwick::config {

using platform::store::PreferenceStore;
using Dictionary = std::map<std::string, std::string>;

// Start-up: data folder (first-run preparation), log trimming, log, logger, Config. Throws
// when the data folder, the default stores or the log cannot be had; a failure while the
// configuration object is built is logged and leaves config() null.
void initialize();
// Computes the data folder; on the first run (no html/ in it) creates it with html/ and copies
// the program folder's 1.site and Global.config, each only where the target is missing.
void initDataFolder();
// Shut-down: writes both stores (site store first) and closes the log.
void shutdown();

// Path functions; folders end in "/". Valid after initDataFolder.
std::string dataFolder();
std::string logFilePath();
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
std::string defaultOutputFolder();

// The stores. globalStore() always exists (empty before initialize); siteStore() is null until
// the configuration object created it.
PreferenceStore& globalStore();
std::shared_ptr<PreferenceStore> siteStore();
// Installs a new site store (site switch); the store's protected keys are set up here.
void setSiteStore(std::shared_ptr<PreferenceStore> store);
// A site store on the given file with the program's protected keys registered; not loaded.
std::shared_ptr<PreferenceStore> makeSiteStore(const std::string& fileName);

// The active site's id: "lastSiteId" of the global store when it is a valid site id, else "1".
std::string getLastSiteId();
void setLastSiteId(const std::string& id);

class Config {
public:
    // Loads the global store (a failure leaves the constructor), then the site store, the
    // cultures, the templates and both sets of dictionaries.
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
    // Writes the site store, then the global store; a failure is logged and skips the rest.
    virtual void saveStores();
};

// The one configuration object; null before initialize or when its construction failed.
Config* config();

// Testing aid: drops the configuration object, the stores and the data folder so that
// initialize can run again in the same process.
void resetForTests();

}  // namespace tarnwick::config
