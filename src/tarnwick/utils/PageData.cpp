/*
 * Answers a node's page values by walking its parent chain. inherited reads the node's own field
 * and climbs until it finds a value that is not empty. At the root, or at a node without a parent,
 * it falls back to the configuration. Addresses and output paths come from a valid basename,
 * placed below the configured site URL and output folder; the root maps onto those directly.
 * getLinksHtml and getNavHtml keep their HTML in fields of the node.
 */
#include "tarnwick/utils/PageData.h"

#include "corvel/text/Blank.h"
#include "tarnwick/db/authors/AuthorsGuiNode.h"
#include "tarnwick/db/templates/TemplatesGuiNode.h"
#include "tarnwick/utils/Fields.h"
#include "tarnwick/utils/Nodes.h"
#include "tarnwick/utils/Translate.h"

#include <stdexcept>
#include <string_view>

namespace tarnwick {

const config::Config& siteSettings()
{
    auto* c = config::config();
    if (!c)
        throw std::logic_error("configuration not loaded");
    return *c;
}

namespace {

// The own value of the nearest node from this one upwards that has one; the site's value
// when the walk reaches the root (or a node outside the tree) without finding one.
template <typename Own, typename Site>
std::string inherited(const TreeGuiNode& node, Own own, Site site)
{
    const TreeGuiNode* at = &node;
    // hold keeps the current parent's shared pointer alive while at points into it. Otherwise the
    // temporary returned by parentNode could be the node's last owner.
    NodePtr hold;
    // The root's own record is never read: reaching the root ends the loop, and the site setting
    // answers. For example, an entry with empty links under a category whose links are "x" returns
    // "x" on the second pass.
    while (!at->isRoot()) {
        std::string value = own(at->record);
        if (!value.empty())
            return value;
        hold = at->parentNode();
        if (!hold)
            break;
        at = hold.get();
    }
    return site(siteSettings());
}

// The nearest non-root node from this one upwards whose own "nav" is not empty.
std::shared_ptr<const TreeGuiNode> navOwner(const TreeGuiNode& node)
{
    // The walk starts at the node itself, so a published node with its own nav is its own owner. A
    // draft's nav is skipped and the walk moves on to the draft's parent.
    std::shared_ptr<const TreeGuiNode> at = node.shared_from_this();
    while (at && !at->isRoot()) {
        if (!rowNav(at->record).empty() && isPublished(at.get()))
            return at;
        at = at->parentNode();
    }
    return nullptr;
}

// The value stored for the id in a list model's id-to-name map ("" when none); the last row
// with the id wins, as in the map.
template <typename Model>
std::string nameOfId(const Model* model, const std::string& id, const char* column)
{
    // Every row is scanned and each match overwrites name, so with duplicate ids the last row
    // wins. A missing model or an empty id returns "" without any scan.
    std::string name;
    if (!model || id.empty())
        return name;
    for (const auto& row : model->rows())
        if (rowId(*row) == id)
            name = getField(*row, column);
    return name;
}

}  // namespace

std::string getLinks(const TreeGuiNode& node)
{
    return inherited(node, rowLinks, [](const config::Config& c) { return c.siteLinks(); });
}

std::string getNav(const TreeGuiNode& node)
{
    return inherited(node, rowNav, [](const config::Config& c) { return c.siteNav(); });
}

std::string getNavLinks(const TreeGuiNode& node) { return getNav(node); }

std::string getTemplateId(const TreeGuiNode& node)
{
    // At the root the fallback is the checked row's id in the templates list, or "" when that list
    // does not exist.
    return inherited(node, rowTemplate, [](const config::Config&) {
        auto* model = db::templates::templatesGuiNode();
        return model ? model->checkedId() : std::string();
    });
}

std::string getAuthorId(const TreeGuiNode& node)
{
    return inherited(node, rowAuthor, [](const config::Config&) {
        auto* model = db::authors::authorsGuiNode();
        return model ? model->checkedId() : std::string();
    });
}

std::string getAboutId(const TreeGuiNode& node)
{
    // Blanks are removed from the final value, whether it came from a node or from the
    // configuration.
    return corvel::text::withoutBlanks(inherited(node, rowAboutId, [](const config::Config& c) { return c.aboutId(); }));
}

std::string getStickyId(const TreeGuiNode& node)
{
    return corvel::text::withoutBlanks(inherited(node, rowStickyId, [](const config::Config& c) { return c.stickyId(); }));
}

std::string getHtmlHeadEnd(const TreeGuiNode& node)
{
    return inherited(node, rowHtmlHeadEnd, [](const config::Config& c) { return c.htmlHeadEnd(); });
}

std::string getHeaderInnerEnd(const TreeGuiNode& node)
{
    return inherited(node, rowHeaderInnerEnd, [](const config::Config& c) { return c.headerInnerEnd(); });
}

std::string getEntryBodyTop(const TreeGuiNode& node)
{
    return inherited(node, rowEntryBodyTop, [](const config::Config& c) { return c.entryBodyTop(); });
}

std::string getEntryBodyCenter(const TreeGuiNode& node)
{
    return inherited(node, rowEntryBodyCenter, [](const config::Config& c) { return c.entryBodyCenter(); });
}

std::string getEntryBodyEnd(const TreeGuiNode& node)
{
    return inherited(node, rowEntryBodyEnd, [](const config::Config& c) { return c.entryBodyEnd(); });
}

std::string getBetaColumnsLeftEnd(const TreeGuiNode& node)
{
    return inherited(node, rowBetaColumnsLeftEnd, [](const config::Config& c) { return c.betaColumnsLeftEnd(); });
}

std::string getBetaColumnsRightEnd(const TreeGuiNode& node)
{
    return inherited(node, rowBetaColumnsRightEnd,
                     [](const config::Config& c) { return c.betaColumnsRightEnd(); });
}

std::string getFooterContentEnd(const TreeGuiNode& node)
{
    return inherited(node, rowFooterContentEnd, [](const config::Config& c) { return c.footerContentEnd(); });
}

std::string getFooterContentPoweredEnd(const TreeGuiNode& node)
{
    return inherited(node, rowFooterContentPoweredEnd,
                     [](const config::Config& c) { return c.footerContentPoweredEnd(); });
}

std::string getTemplateName(const TreeGuiNode& node)
{
    return nameOfId(db::templates::templatesGuiNode(), getTemplateId(node), "name");
}

std::string getAuthorName(const TreeGuiNode& node)
{
    return nameOfId(db::authors::authorsGuiNode(), getAuthorId(node), "nickname");
}

std::string getLinksHtml(TreeGuiNode& node, bool reload)
{
    // An empty cache counts as not yet built. So a node whose links give empty HTML rebuilds it on
    // every call.
    if (!reload && !node.linksHtml.empty())
        return node.linksHtml;
    node.linksHtml = linksToHtml(getLinks(node));
    return node.linksHtml;
}

std::string getNavHtml(TreeGuiNode& node, bool reload)
{
    if (!reload && !node.navHtml.empty())
        return node.navHtml;
    node.navHtml = navToHtml(getNav(node));
    return node.navHtml;
}

std::string getNavUrl(const TreeGuiNode& node)
{
    auto owner = navOwner(node);
    // Without a published owner below the root, the site's own URL, name and description stand in.
    return owner ? urlOrEmpty(*owner) : siteSettings().siteUrl();
}

std::string getNavTitle(const TreeGuiNode& node)
{
    auto owner = navOwner(node);
    return owner ? owner->getTitle() : siteSettings().siteName();
}

std::string getNavDescription(const TreeGuiNode& node)
{
    auto owner = navOwner(node);
    return owner ? rowDescription(owner->record) : siteSettings().siteDescription();
}

std::string getKeywords(const TreeGuiNode& node)
{
    return node.isRoot() ? siteSettings().siteKeywords() : rowKeywords(node.record);
}

std::string getDescription(const TreeGuiNode& node)
{
    return node.isRoot() ? siteSettings().siteDescription() : rowDescription(node.record);
}

std::string getHeadTitle(const TreeGuiNode& node)
{
    if (node.isRoot())
        return node.getTitle();
    // For "Tea" under the published category "Drinks" this gives "Tea, Drinks". If only drafts lie
    // between the node and the root, the root's title is used. A node without a parent gets the
    // site name.
    NodePtr parent = getPublishedParent(node);
    return node.getTitle() + ", " + (parent ? parent->getTitle() : siteSettings().siteName());
}

NodePtr getPublishedParent(const TreeGuiNode& node)
{
    NodePtr parent = node.parentNode();
    // The root ends the walk whatever its status. A node without a parent gives nullptr.
    while (parent && !parent->isRoot() && !isPublished(parent))
        parent = parent->parentNode();
    return parent;
}

std::string outputFolder() { return siteSettings().outputDirectory(); }

namespace {

// The node's folder name below the output folder (and in its address), or none.
std::optional<std::string> folderName(const TreeGuiNode& node)
{
    // An invalid basename gives no folder. A valid one has its blanks turned into dashes, so "My
    // Page" becomes "My-Page".
    std::string basename = rowBasename(node.record);
    if (!isValidBasename(basename))
        return std::nullopt;
    return spacesToDashes(basename);
}

// The node's folder below the given output folder: the output folder itself for the root.
std::optional<std::string> folderBelow(const TreeGuiNode& node, const std::string& outputFolder)
{
    // The root writes straight into the output folder. Every other node gets one folder directly
    // below it, so nodes at any depth sit side by side.
    if (node.isRoot())
        return outputFolder;
    auto name = folderName(node);
    if (!name)
        return std::nullopt;
    return outputFolder + *name + "/";
}

}  // namespace

std::optional<std::string> getUrl(const TreeGuiNode& node)
{
    if (node.isRoot())
        return siteSettings().siteUrl();
    auto name = folderName(node);
    if (!name)
        return std::nullopt;
    // The name is encoded only for the address. A basename "a?b" names the folder "a?b" on disk
    // and the address segment "a%3Fb".
    return siteSettings().siteUrl() + urlPathSegment(*name) + "/";
}

std::string urlPathSegment(const std::string& name)
{
    static constexpr std::string_view kKept = "-._~!$&'()*+,=@";
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        bool kept = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                    kKept.find(c) != std::string_view::npos;
        if (kept) {
            out += c;
            continue;
        }
        // The cast keeps bytes from 128 up positive before the shifts. The high nibble is written
        // first, so ';' (0x3B) becomes "%3B".
        auto u = static_cast<unsigned char>(c);
        out += '%';
        out += kHex[u >> 4];
        out += kHex[u & 0xF];
    }
    return out;
}

std::optional<std::string> getOutputFolder(const TreeGuiNode& node) { return folderBelow(node, outputFolder()); }

std::optional<std::string> getOutputFile(const TreeGuiNode& node)
{
    return getOutputFile(node, outputFolder(), siteSettings().fileExtension());
}

std::optional<std::string> getOutputFile(const TreeGuiNode& node, const std::string& outputFolder,
                                         const std::string& fileExtension)
{
    auto folder = folderBelow(node, outputFolder);
    if (!folder)
        return std::nullopt;
    // With "out/", folder "My-Page" and extension "html" this gives "out/My-Page/index.html". The
    // root gives "out/index.html".
    return *folder + "index." + fileExtension;
}

std::string urlOrEmpty(const TreeGuiNode& node) { return getUrl(node).value_or(std::string()); }

NodePtr getInheritedAboutNode(const TreeGuiNode& node)
{
    const TreeGuiNode* at = &node;
    NodePtr hold;
    while (true) {
        // A cached about node wins at any level. The root ends the walk with its own cache, which
        // may be empty. hold keeps each parent alive, as in inherited.
        if (at->aboutNode || at->isRoot())
            return at->aboutNode;
        hold = at->parentNode();
        if (!hold)
            return nullptr;
        at = hold.get();
    }
}

}  // namespace tarnwick
