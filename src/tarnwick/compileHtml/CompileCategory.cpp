/*
 * Builds a category's page. The outer module is the category's entry-listing module, and the main
 * column is its sticky content followed by the listing of its entries. The previous/next links,
 * home address and site name are then filled in the page as it stands at that step.
 */
#include "tarnwick/compileHtml/CompileCategory.h"

#include "tarnwick/compileHtml/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/utils/Fields.h"
#include "tarnwick/utils/Nodes.h"
#include "tarnwick/utils/PageData.h"

#include <fmt/format.h>

namespace tarnwick::compileHtml {

CompileCategory::CompileCategory(TreeGuiNode& category) : CompileBase(category)
{
    load();
    // The about page and sticky nodes are cached on the category here. getStickyContent and
    // entryListingItems read node_.stickyNodes during compile, so this must happen before compile
    // runs.
    category.getAboutNode();
    category.getStickyNodes();
}

void CompileCategory::loadTemplate() { page() = categoryEntryListingModule(node_); }

void CompileCategory::substituteAlphaInner()
{
    std::string listing = entryListing();
    std::string sticky = getStickyContent(node_);
    // Sticky content comes first, and the listing follows it within one include.
    replaceIncludeEntryListing(page(), sticky + listing);
    // This runs after the listing is in the page, so navigation tags inside the listing module are
    // replaced as well.
    archiveNavigation();
}

void CompileCategory::archiveNavigation()
{
    replaceArchivePrevious(page(), archivePrevious());
    replaceArchiveNext(page(), archiveNext());
    replaceMainIndexURL(page(), escapeAttribute(mainIndexUrl()));
    replaceBlogName(page(), siteSettings().siteName());
}

std::string CompileCategory::entryListing()
{
    std::string text = entryListingModule(node_);
    replaceArchiveTitle(text, archiveTitle());
    replaceEntryListing(text, entryListingItems());
    return text;
}

std::string CompileCategory::archiveTitle() { return node_.getTitle(); }

std::string CompileCategory::entryListingItems()
{
    const NodeList& entries = node_.entryNodes;
    // A category whose children are categories lists at most 120 positions; any other node lists
    // at most 500.
    std::size_t limit = rowChildType(node_.record) == typeCategory ? 120 : 500;
    std::string items;
    for (std::size_t i = 0; i < entries.size() && i < limit; ++i) {
        const NodePtr& entry = entries[i];
        // Sticky entries are skipped here because they already appear as headings above the
        // listing.
        if (!entry || !isPublished(entry) || containsNode(node_.stickyNodes, entry.get()))
            continue;
        items += entryListingItem(*entry);
    }
    return items;
}

std::string CompileCategory::archivePrevious()
{
    NodePtr previous = node_.getPreviousNode();
    if (!previous)
        return {};
    std::string title = previous->getTitle();
    return fmt::format(R"(<a href="{}" title="{}">&laquo; {}</a> |)", escapeAttribute(urlOrEmpty(*previous)),
                       escapeAttribute(title), title);
}

std::string CompileCategory::archiveNext()
{
    NodePtr next = node_.getNextNode();
    if (!next)
        return {};
    std::string title = next->getTitle();
    return fmt::format(R"(| <a href="{}" title="{}">{} &raquo;</a>)", escapeAttribute(urlOrEmpty(*next)),
                       escapeAttribute(title), title);
}

std::string CompileCategory::mainIndexUrl() { return siteSettings().siteUrl(); }

}  // namespace tarnwick::compileHtml
