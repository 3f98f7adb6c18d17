/*
 * Fills an entry's page: the "entry" module becomes the page, and its include points take the
 * entry's content and a related-entries block, built from the sibling list that loadLists stores
 * after the base lists.
 */
#include "tarnwick/compileHtml/CompileEntry.h"

#include "tarnwick/compileHtml/NodeCompile.h"
#include "tarnwick/compileHtml/Utils.h"

namespace tarnwick::compileHtml {

CompileEntry::CompileEntry(TreeGuiNode& entry) : CompileBase(entry) { load(); }

void CompileEntry::loadTemplate() { page() = entryModule(node_); }

void CompileEntry::loadLists()
{
    CompileBase::loadLists();
    related_ = getRelatedEntriesNodes(node_);
}

void CompileEntry::substituteAlphaInner()
{
    replaceIncludeEntryContent(page(), entryContent(node_));
    replaceIncludeRelatedEntries(page(), relatedEntries());
}

std::string CompileEntry::relatedEntries()
{
    if (related_.empty())
        return {};
    std::string text = relatedEntriesModule(node_);
    replaceRelatedEntries(text, relatedEntryItems());
    return text;
}

std::string CompileEntry::relatedEntryItems()
{
    std::string items;
    // Null positions are skipped, so the block can come out with fewer items than related_ holds.
    for (const NodePtr& entry : related_)
        if (entry)
            items += entryListingItem(*entry);
    return items;
}

}  // namespace tarnwick::compileHtml
