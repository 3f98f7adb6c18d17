// The site settings with their read rules and defaults, the built-in texts, the web-address
// openers and the locale choices. Every accessor asks siteStore() anew, so a site switch is
// seen at the next read; without a site store every setting reads as its default.
#include "tarnwick/config/Config.h"

#include "tarnwick/config/Logger.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace tarnwick::config {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string trimmed(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

std::string text(const char* key)
{
    auto store = siteStore();
    return store ? store->getString(key) : std::string();
}

int integer(const char* key)
{
    auto store = siteStore();
    return store ? store->getInt(key) : 0;
}

void putBack(const char* key, const std::string& value)
{
    if (auto store = siteStore())
        store->putValue(key, value);
}

std::string lowered(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

bool isValidFileExtension(const std::string& extension)
{
    if (extension.empty() || extension.size() > 10)
        return false;
    return std::all_of(extension.begin(), extension.end(), [](unsigned char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

std::string Config::siteName() const
{
    std::string v = text("siteName");
    return v.empty() ? productName() : v;
}

std::string Config::siteUrl() const
{
    std::string v = trimmed(text("siteUrl"));
    if (v.empty())
        return homePageAddress();
    if (v.back() != '/') {
        v += '/';
        putBack("siteUrl", v);
    }
    return v;
}

std::string Config::siteKeywords() const { return trimmed(text("siteKeywords")); }
std::string Config::siteDescription() const { return trimmed(text("siteDescription")); }

std::string Config::siteLocale() const
{
    std::string v = trimmed(text("siteLocale"));
    return v.empty() ? "en-US" : v;
}

std::string Config::pageLayout() const
{
    std::string v = text("pageLayout");
    return v.empty() ? "layout-wm" : v;
}

std::string Config::aboutId() const
{
    std::string v = text("aboutId");
    return v == "0" ? std::string() : v;
}

std::string Config::stickyId() const { return text("stickyId"); }

// The one place that reads the output folder: the compiler, the uploader, its sync files and
// the folder commands all come here, so a folder typed without its final "/" still names the
// same folder for all of them, and a relative one the same folder inside the data folder.
std::string Config::outputDirectory() const
{
    std::string v = text("outputDirectory");
    if (v.empty()) {
        v = defaultOutputFolder();
        putBack("outputDirectory", v);
    }
    return outputFolderFrom(v, getLastSiteId());
}

std::string Config::siteLinks() const { return trimmed(text("siteLinks")); }
std::string Config::siteNav() const { return trimmed(text("siteNav")); }
std::string Config::ftpHost() const { return text("ftpHost"); }

int Config::ftpPort() const
{
    int v = integer("ftpPort");
    return v == 0 ? 21 : v;
}

std::string Config::remotePath() const
{
    std::string v = text("remotePath");
    if (v.size() > 1 && v.back() == '/') {
        v.pop_back();
        putBack("remotePath", v);
    }
    return v;
}

std::string Config::ftpUsername() const { return text("ftpUsername"); }
std::string Config::ftpPassword() const { return text("ftpPassword"); }

int Config::ftpTimeout() const
{
    int v = integer("ftpTimeout");
    return v == 0 ? 10 : v;
}

int Config::entryListingDefault() const
{
    int v = integer("entryListingDefault");
    return v <= 0 ? 10 : v;
}

std::string Config::entryOrder() const
{
    // The preference page stores "Descending" or "Ascending"; only the first letter counts.
    std::string v = text("entryOrder");
    return v.empty() || v[0] == 'D' ? "DESC" : "ASC";
}

bool Config::isDescending() const { return entryOrder() == "DESC"; }

int Config::maxRecentItems() const
{
    int v = integer("maxRecentItems");
    return v <= 0 ? 15 : v;
}

std::string Config::fileExtension() const
{
    // Pages are written as "index." + this; a value with a separator or dots could put them
    // outside their folder, so only a plain extension is taken.
    std::string v = text("fileExtension");
    return isValidFileExtension(v) ? v : "html";
}

bool Config::useContinueReading() const
{
    auto store = siteStore();
    return store && store->getBoolean("useContinueReading");
}

std::string Config::htmlHeadEnd() const { return text("htmlHeadEnd"); }
std::string Config::headerInnerEnd() const { return text("headerInnerEnd"); }
std::string Config::entryBodyTop() const { return text("entryBodyTop"); }
std::string Config::entryBodyCenter() const { return text("entryBodyCenter"); }
std::string Config::entryBodyEnd() const { return text("entryBodyEnd"); }
std::string Config::betaColumnsLeftEnd() const { return text("betaColumnsLeftEnd"); }
std::string Config::betaColumnsRightEnd() const { return text("betaColumnsRightEnd"); }
std::string Config::footerContentEnd() const { return text("footerContentEnd"); }
std::string Config::footerContentPoweredEnd() const { return text("footerContentPoweredEnd"); }

std::string Config::getPostCount() const { return text("post_count"); }

void Config::setPostCount(const std::string& count)
{
    if (auto store = siteStore())
        store->setValue("post_count", count);
}

void Config::openHomePage() const { openUrl(homePageAddress()); }

void Config::openUrl(const std::string& address) const { openWithDesktop(address); }

std::vector<std::pair<std::string, std::string>> localeChoicesIn(const std::string& folder, const RowMap& cultures)
{
    // A folder listing has no order of its own; sorting keeps the drop-down stable.
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_directory(ec) && it->path().extension() == ".properties")
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        std::string la = lowered(a.filename().string()), lb = lowered(b.filename().string());
        return la != lb ? la < lb : a.filename() < b.filename();
    });

    std::vector<std::pair<std::string, std::string>> choices;
    for (const auto& file : files) {
        std::string culture = file.stem().string();
        auto found = cultures.find(culture);
        std::string name = found == cultures.end() ? std::string() : trimmed(found->second);
        if (name.empty()) {
            logger().error("{}, File Name not Valid: {}", file.string(), culture);
            continue;
        }
        choices.emplace_back(name, culture);
    }
    return choices;
}

std::vector<std::pair<std::string, std::string>> Config::localeChoices() const
{
    return localeChoicesIn(localeFolder(), cultures);
}

std::string Config::productName() const { return "Tarnwick"; }
std::string Config::productVersion() const { return TARNWICK_VERSION; }
std::string Config::homePageAddress() const { return "https://tarnwick.example/"; }
std::string Config::designerAddress() const { return "https://quenfold.example/"; }
std::string Config::designerName() const { return "Quenfold"; }

std::string Config::defaultLinks() const
{
    return "Tarnwick=https://tarnwick.example/\nQuenfold=https://quenfold.example/";
}

std::string Config::defaultNav() const
{
    return "Home=https://tarnwick.example/\nAbout=https://tarnwick.example/about/";
}

std::string Config::updateText() const { return "Updates are announced at https://tarnwick.example/"; }
std::string Config::supportText() const { return "support@tarnwick.example"; }

std::string Config::formattingHelpAddress() const
{
    return "https://daringfireball.net/projects/markdown/syntax";
}

}  // namespace tarnwick::config
