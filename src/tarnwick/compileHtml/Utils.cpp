#include "tarnwick/compileHtml/Utils.h"

#include "corvel/text/Blank.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/ReadFile.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/config/Logger.h"
#include "tarnwick/db/sites/SiteFolders.h"
#include "tarnwick/db/templates/TemplatesGuiNode.h"
#include "tarnwick/utils/Fields.h"
#include "tarnwick/utils/PageData.h"
#include "tarnwick/utils/Translate.h"

#include <fmt/format.h>

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace tarnwick::compileHtml {

namespace {

bool isDecimal(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The first occurrence of what in text at or after from, or npos. glibc's memmem skips
// through HTML much faster than a search that stops at every "<".
size_t findIn(const std::string& text, std::string_view what, size_t from)
{
    if (from > text.size())
        return std::string::npos;
    const void* found = ::memmem(text.data() + from, text.size() - from, what.data(), what.size());
    return found ? static_cast<size_t>(static_cast<const char*>(found) - text.data()) : std::string::npos;
}

}  // namespace

namespace {

// replaceAll for a text whose first occurrence of tag is known to start at `at`.
void replaceFrom(std::string& text, std::string_view tag, std::string_view value, size_t at)
{
    size_t next = findIn(text, tag, at + tag.size());
    if (next == std::string::npos) {
        // The usual case, an include or a tag that stands once: in place, no new text.
        text.replace(at, tag.size(), value);
        return;
    }
    std::string out;
    out.reserve(text.size() + 2 * value.size());
    out.append(text, 0, at);
    out.append(value);
    size_t from = at + tag.size();
    for (at = next; at != std::string::npos; at = findIn(text, tag, from)) {
        out.append(text, from, at - from);
        out.append(value);
        from = at + tag.size();
    }
    out.append(text, from, std::string::npos);
    text.swap(out);
}

// replaceAll whose value is made only when the tag is there.
template <typename Make>
void replaceMade(std::string& text, std::string_view tag, Make make)
{
    size_t at = findIn(text, tag, 0);
    if (at != std::string::npos)
        replaceFrom(text, tag, make(), at);
}

}  // namespace

void replaceAll(std::string& text, std::string_view tag, std::string_view value)
{
    if (tag.empty())
        return;
    size_t at = findIn(text, tag, 0);
    if (at != std::string::npos)
        replaceFrom(text, tag, value, at);
}

void replaceHeadKeywords(std::string& page, const std::string& keywords)
{
    replaceAll(page, tag::headKeywords, metaKeywords(keywords));
}

void replaceHeadDescription(std::string& page, const std::string& description)
{
    replaceAll(page, tag::headDescription, metaDescription(description));
}

void replaceProductName(std::string& page)
{
    replaceMade(page, tag::productName, [] { return escapeAttribute(productNameVersion()); });
}

void replaceBlogURL(std::string& page)
{
    replaceMade(page, tag::blogURL, [] { return escapeAttribute(siteSettings().siteUrl()); });
}

void substituteProductTags(std::string& page)
{
    replaceProductName(page);
    replaceBlogURL(page);
}

void applyPhraseTable(std::string& page, const std::map<std::string, std::string>* dictionary)
{
    if (!dictionary || dictionary->empty())
        return;
    size_t at = findIn(page, tag::transPrefix, 0);
    if (at == std::string::npos)
        return;
    std::string out;
    out.reserve(page.size());
    size_t from = 0;
    while (at != std::string::npos) {
        size_t phraseStart = at + tag::transPrefix.size();
        size_t phraseEnd = findIn(page, tag::transSuffix, phraseStart);
        if (phraseEnd == std::string::npos)
            break;
        auto found = dictionary->find(page.substr(phraseStart, phraseEnd - phraseStart));
        if (found == dictionary->end()) {
            // Not a known phrase: keep the marker's first byte and look again right after it,
            // so that a marker starting inside this one's phrase is still seen.
            at = findIn(page, tag::transPrefix, at + 1);
            continue;
        }
        out.append(page, from, at - from);
        out.append(found->second);
        from = phraseEnd + tag::transSuffix.size();
        at = findIn(page, tag::transPrefix, from);
    }
    out.append(page, from, std::string::npos);
    page.swap(out);
}

void translatePhrases(std::string& page) { applyPhraseTable(page, siteTextDictionary()); }

void translateAndSubstituteProductTags(std::string& page)
{
    const auto* dictionary = siteTextDictionary();
    std::string product, blog;
    auto productValue = [&]() -> const std::string& {
        if (product.empty())
            product = escapeAttribute(productNameVersion());
        return product;
    };
    auto blogValue = [&]() -> const std::string& {
        if (blog.empty())
            blog = escapeAttribute(siteSettings().siteUrl());
        return blog;
    };
    constexpr size_t none = std::string::npos;
    size_t nextMarker = dictionary && !dictionary->empty() ? findIn(page, tag::transPrefix, 0) : none;
    size_t nextProduct = findIn(page, tag::productName, 0);
    size_t nextBlog = findIn(page, tag::blogURL, 0);
    if (nextMarker == none && nextProduct == none && nextBlog == none)
        return;
    std::string out;
    out.reserve(page.size() + 1024);
    size_t from = 0;  // the page before this is in out
    while (true) {
        size_t at = std::min({nextMarker, nextProduct, nextBlog});
        if (at == none)
            break;
        if (at == nextMarker) {
            size_t phraseStart = at + tag::transPrefix.size();
            size_t phraseEnd = findIn(page, tag::transSuffix, phraseStart);
            if (phraseEnd == none) {
                nextMarker = none;  // no whole marker after this one either
                continue;
            }
            auto found = dictionary->find(page.substr(phraseStart, phraseEnd - phraseStart));
            if (found == dictionary->end()) {
                nextMarker = findIn(page, tag::transPrefix, at + 1);
                continue;
            }
            std::string text = found->second;
            replaceMade(text, tag::productName, productValue);
            replaceMade(text, tag::blogURL, blogValue);
            out.append(page, from, at - from);
            out += text;
            from = phraseEnd + tag::transSuffix.size();
        } else {
            bool isProduct = at == nextProduct;
            out.append(page, from, at - from);
            out += isProduct ? productValue() : blogValue();
            from = at + (isProduct ? tag::productName : tag::blogURL).size();
        }
        // Whatever was passed over is looked for again after it.
        if (nextMarker != none && nextMarker < from)
            nextMarker = findIn(page, tag::transPrefix, from);
        if (nextProduct != none && nextProduct < from)
            nextProduct = findIn(page, tag::productName, from);
        if (nextBlog != none && nextBlog < from)
            nextBlog = findIn(page, tag::blogURL, from);
    }
    out.append(page, from, none);
    page.swap(out);
}

const std::string& templateModule(const std::string& templateName, const std::string& moduleName)
{
    const auto& templates = siteSettings().templates;
    auto found = templates.find(templateName);
    if (found == templates.end())
        throw MissingTemplateException(fmt::format("template not found: \"{}\"", templateName));
    auto module = found->second.find(moduleName);
    if (module == found->second.end())
        throw MissingTemplateException(
            fmt::format("template \"{}\" has no module \"{}\"", templateName, moduleName));
    return module->second;
}

const std::string& nodeModule(const TreeGuiNode& node, const std::string& moduleName)
{
    return templateModule(getTemplateName(node), moduleName);
}

const std::string& mainIndexModule(const TreeGuiNode& node) { return nodeModule(node, "main_index"); }
const std::string& htmlHeadModule(const TreeGuiNode& node) { return nodeModule(node, "html_head"); }
const std::string& bannerHeaderModule(const TreeGuiNode& node) { return nodeModule(node, "banner_header"); }
const std::string& headerNavModule(const TreeGuiNode& node) { return nodeModule(node, "header_nav"); }
const std::string& sidebarModule(const TreeGuiNode& node) { return nodeModule(node, "sidebar"); }
const std::string& aboutMeModule(const TreeGuiNode& node) { return nodeModule(node, "about_me"); }
const std::string& sidebarCategoriesModule(const TreeGuiNode& node)
{
    return nodeModule(node, "sidebar_categories");
}
const std::string& sidebarLinksModule(const TreeGuiNode& node) { return nodeModule(node, "sidebar_links"); }
const std::string& recentEntriesModule(const TreeGuiNode& node) { return nodeModule(node, "recent_entries"); }
const std::string& bannerFooterModule(const TreeGuiNode& node) { return nodeModule(node, "banner_footer"); }
const std::string& entrySummaryModule(const TreeGuiNode& node) { return nodeModule(node, "entry_summary"); }
const std::string& categoryEntryListingModule(const TreeGuiNode& node)
{
    return nodeModule(node, "category_entry_listing");
}
const std::string& entryListingModule(const TreeGuiNode& node) { return nodeModule(node, "entry_listing"); }
const std::string& entryModule(const TreeGuiNode& node) { return nodeModule(node, "entry"); }
const std::string& entryContentModule(const TreeGuiNode& node) { return nodeModule(node, "entry_content"); }
const std::string& relatedEntriesModule(const TreeGuiNode& node) { return nodeModule(node, "related_entries"); }
const std::string& pageModule(const TreeGuiNode& node) { return nodeModule(node, "page"); }
const std::string& pageContentModule(const TreeGuiNode& node) { return nodeModule(node, "page_content"); }

std::string metaKeywords(const std::string& keywords)
{
    if (keywords.empty())
        return {};
    return R"(<meta name="keywords" content=")" + escapeAttribute(keywords) + R"("/>)";
}

std::string metaDescription(const std::string& description)
{
    if (description.empty())
        return {};
    return R"(<meta name="description" content=")" + escapeAttribute(description) + R"("/>)";
}

std::string productNameVersion()
{
    const auto& c = siteSettings();
    return c.productName() + " " + c.productVersion();
}

std::string poweredBySidebar(const TreeGuiNode& node)
{
    const auto& c = siteSettings();
    return fmt::format("<div class=\"widget-powered widget\">\n"
                       "        <div class=\"widget-content\">\n"
                       "            <a href=\"{0}\" title=\"{1}\"><img src=\"{2}\" alt=\"{1}\" width=\"120\" "
                       "height=\"75\" /></a>\n"
                       "        </div>\n"
                       "    </div>",
                       escapeAttribute(c.homePageAddress()), escapeAttribute(c.productName()),
                       escapeAttribute(cssUrl(node) + "tarnwick-120.jpg"));
}

std::string poweredByFooter()
{
    const auto& c = siteSettings();
    return fmt::format("Powered by <a href=\"{}\">{}</a>&nbsp; Design by <a href=\"{}\">{}</a>",
                       escapeAttribute(c.homePageAddress()), c.productName(), escapeAttribute(c.designerAddress()),
                       c.designerName());
}

std::string firstParagraph(const TreeGuiNode& node)
{
    std::string body = rowBody(node.record);
    size_t lineFeed = body.find('\n');
    if (lineFeed == std::string::npos)
        return body;
    return corvel::text::trimmed(std::string_view(body).substr(0, lineFeed));
}

std::string cssUrl(const TreeGuiNode& node) { return siteSettings().siteUrl() + "css/" + getTemplateId(node) + "/"; }

std::string stylesUrl(const TreeGuiNode& node) { return cssUrl(node) + "styles.css"; }

std::string cssFolder(const TreeGuiNode& node) { return cssFolder(node, outputFolder()); }

std::string cssFolder(const TreeGuiNode& node, const std::string& outputFolder)
{
    return outputFolder + "css/" + getTemplateId(node) + "/";
}

std::string templateOutputCssFolder(const RowMap& templateRow)
{
    std::string id = rowId(templateRow);
    if (!isDecimal(id))
        throw corvel::core::IllegalArgumentException(fmt::format("template id not usable as a folder: \"{}\"", id));
    return outputFolder() + "css/" + id + "/";
}

std::string templateFolder(const RowMap& templateRow) { return rowLocale(templateRow); }

std::string templateCssFolder(const RowMap& templateRow) { return templateFolder(templateRow) + "css/"; }

std::string imagesFolder() { return imagesFolder(outputFolder()); }
std::string imagesFolder(const std::string& outputFolder) { return outputFolder + "images/"; }

std::string downloadFolder() { return downloadFolder(outputFolder()); }
std::string downloadFolder(const std::string& outputFolder) { return outputFolder + "download/"; }

namespace {

// The files of the template's css/ folder that the copy lacks, or holds empty where the
// template's is not, relative to both folders. `target` need not exist. Throws when the
// template's folder cannot be listed: a copy made from part of it would pass for whole.
std::vector<fs::path> missingFiles(const fs::path& source, const fs::path& target)
{
    std::vector<fs::path> missing;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc))
            continue;
        fs::path relative = it->path().lexically_relative(source);
        fs::path copy = target / relative;
        auto status = fs::symlink_status(copy, fileEc);
        if (!fs::exists(status)) {
            missing.push_back(relative);
            continue;
        }
        if (fs::is_regular_file(status) && fs::file_size(copy, fileEc) == 0 && !fileEc &&
            fs::file_size(it->path(), fileEc) > 0 && !fileEc)
            missing.push_back(relative);
    }
    if (ec)
        throw fs::filesystem_error("cannot list the template's style sheets", source, ec);
    return missing;
}

// Writes the files that `target` lacks (all of them into an empty folder), each through a
// temporary file beside it, so that a file is either whole or missing. Throws at the first
// file that cannot be read or written, naming it and the system's reason.
void copyMissingFiles(const fs::path& source, const fs::path& target)
{
    for (const fs::path& relative : missingFiles(source, target)) {
        std::string why;
        std::optional<std::string> content = platform::io::readWholeFile(source / relative, why);
        if (!content)
            throw std::runtime_error(fmt::format("cannot read {}: {}", (source / relative).string(), why));
        fs::path copy = target / relative;
        fs::create_directories(copy.parent_path());
        platform::io::writeFileAtomically(copy.string(), *content, 0644, platform::io::Durability::flushToDisk);
    }
}

// Removes the temporary folders that a deployment of `target` cut off by a kill left beside it.
void removeLeftoverCopies(const fs::path& target)
{
    const std::string targetName = target.filename().string();
    std::error_code ec;
    for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code entryEc;
        if (platform::io::isTemporaryOf(it->path().filename().string(), targetName) &&
            fs::is_directory(it->symlink_status(entryEc)))
            fs::remove_all(it->path(), entryEc);
    }
}

// Copies the template's css/ folder into a new temporary folder beside `target` and renames it
// into place once every file is there; on any failure the temporary folder goes again and the
// failure is thrown.
void copyIntoPlace(const fs::path& source, const fs::path& target)
{
    std::string pattern = platform::io::temporaryPattern(target.string());
    if (!::mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "cannot make a folder beside " + target.string());
    fs::path copy(pattern);
    try {
        std::error_code ec;
        // mkdtemp makes the folder for its owner only; a style-sheet folder is readable like its
        // neighbours.
        fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec, ec);
        copyMissingFiles(source, copy);
        fs::rename(copy, target);
    } catch (...) {
        std::error_code ec;
        fs::remove_all(copy, ec);
        throw;
    }
}

// The deployment of one template as the program runs it: skipped while the active site's
// output folder meets another site's (the style sheets would go into that site's folder). A
// failure is logged and shown on the status line, and its text returned; "" when none.
std::string deployReporting(const RowMap& templateRow)
{
    if (!db::sites::outputFolderConflict().empty())
        return {};
    try {
        deployTemplateCss(templateRow);
        return {};
    } catch (const std::exception& e) {
        std::string failure =
            fmt::format("style sheets of template \"{}\" not copied: {}", getField(templateRow, "name"), e.what());
        config::logger().error("deployTemplateCss catch {}", failure);
        showStatusError(failure);
        return failure;
    }
}

}  // namespace

void deployTemplateCss(const RowMap& templateRow)
{
    std::string target = templateOutputCssFolder(templateRow);
    target.pop_back();
    std::string source = templateCssFolder(templateRow);
    source.pop_back();
    fs::path parent = fs::path(target).parent_path();
    if (!fs::is_directory(parent))
        fs::create_directories(parent);
    removeLeftoverCopies(target);
    std::error_code ec;
    bool hasSource = fs::is_directory(source, ec);
    auto status = fs::symlink_status(target, ec);
    if (fs::exists(status)) {
        if (hasSource && fs::is_directory(status))
            copyMissingFiles(source, target);
        return;
    }
    if (hasSource)  // a template without style sheets: nothing to copy, tried again next time
        copyIntoPlace(source, target);
}

void installCssDeployment()
{
    db::templates::setCssDeployer(deployReporting);
}

std::string deployAllTemplateCss()
{
    auto* model = db::templates::templatesGuiNode();
    return model ? model->deployAllCss() : std::string();
}

}  // namespace tarnwick::compileHtml
