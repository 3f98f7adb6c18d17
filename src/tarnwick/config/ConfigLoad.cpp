// Loading of what the program folder holds besides the stores: cultures, page templates and
// the two sets of dictionaries. A file or folder that cannot be read is logged with its path
// and skipped, so a damaged program folder costs only what is damaged.
#include "corvel/text/Blank.h"
#include "platform/io/ReadFile.h"
#include "tarnwick/config/Config.h"

#include "tarnwick/config/Logger.h"

#include <unicode/locid.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace tarnwick::config {

namespace {

using corvel::text::trimmed;

// Name before the last "." and the extension after it (no dot: the whole name, no extension).
std::pair<std::string, std::string> splitName(const std::string& fileName)
{
    size_t dot = fileName.rfind('.');
    if (dot == std::string::npos)
        return {fileName, std::string()};
    return {fileName.substr(0, dot), fileName.substr(dot + 1)};
}

bool readWhole(const fs::path& path, std::string& text, const char* operation)
{
    std::string why;
    std::optional<std::string> content = platform::io::readWholeFile(path, why);
    if (!content) {
        logger().error("{} cannot read {}: {}", operation, path.string(), why);
        return false;
    }
    text = std::move(*content);
    return true;
}

// The entries of a folder. A folder that is not there simply has nothing to load (a program
// folder may ship without templates); one that is there but cannot be listed is logged.
std::vector<fs::directory_entry> listFolder(const std::string& folder, const char* operation)
{
    std::vector<fs::directory_entry> entries;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec))
        entries.push_back(*it);
    // A missing folder is logged too: the program folder is then incomplete.
    if (ec)
        logger().error("{} cannot list {}: {}", operation, folder, ec.message());
    return entries;
}

}  // namespace

Dictionary parseDictionary(const std::string& text)
{
    Dictionary dictionary;
    corvel::text::forEachKeyValueLine(text, [&](std::string key, std::string value) {
        dictionary[std::move(key)] = std::move(value);
    });
    return dictionary;
}

std::map<std::string, Dictionary> loadDictionaries(const std::string& folder, const RowMap& cultures,
                                                   const char* operation)
{
    std::map<std::string, Dictionary> result;
    for (const auto& entry : listFolder(folder, operation)) {
        std::error_code ec;
        if (entry.is_directory(ec))
            continue;
        auto [culture, extension] = splitName(entry.path().filename().string());
        auto known = cultures.find(culture);
        if (extension != "properties" || known == cultures.end() || trimmed(known->second).empty())
            continue;
        std::string text;
        if (readWhole(entry.path(), text, operation))
            result[culture] = parseDictionary(text);
    }
    return result;
}

std::map<std::string, Dictionary> loadTemplateFolder(const std::string& folder)
{
    std::map<std::string, Dictionary> result;
    for (const auto& templateDir : listFolder(folder, "loadTemplates")) {
        std::error_code ec;
        if (!templateDir.is_directory(ec))
            continue;
        std::string templateName = splitName(templateDir.path().filename().string()).first;
        for (const auto& entry : listFolder(templateDir.path().string(), "loadTemplates")) {
            if (entry.is_directory(ec))
                continue;
            auto [module, extension] = splitName(entry.path().filename().string());
            std::string text;
            if (extension == "template" && readWhole(entry.path(), text, "loadTemplates"))
                result[templateName][module] = std::move(text);
        }
    }
    return result;
}

void Config::cultureMap()
{
    // Specific cultures only: a language with a region ("en-US"), keyed by the tag the rest of
    // the program and the dictionary files use. Variants ("en-US-POSIX") are no cultures here.
    cultures = RowMap();
    int32_t count = 0;
    const icu::Locale* locales = icu::Locale::getAvailableLocales(count);
    for (int32_t i = 0; i < count; ++i) {
        const icu::Locale& locale = locales[i];
        if (*locale.getCountry() == '\0' || *locale.getVariant() != '\0')
            continue;
        UErrorCode status = U_ZERO_ERROR;
        std::string tag = locale.toLanguageTag<std::string>(status);
        if (U_FAILURE(status))
            continue;
        icu::UnicodeString display;
        locale.getDisplayName(icu::Locale::getEnglish(), display);
        std::string name;
        display.toUTF8String(name);
        cultures[tag] = name;
    }
}

void Config::loadTemplates() { templates = loadTemplateFolder(templatesFolder()); }

void Config::loadSiteTexts() { siteTexts = loadDictionaries(localeFolder(), cultures, "loadSiteTexts"); }

void Config::loadUiTexts() { uiTexts = loadDictionaries(adminLocaleFolder(), cultures, "loadUiTexts"); }

}  // namespace tarnwick::config
