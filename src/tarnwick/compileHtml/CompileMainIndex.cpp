/*
 * Builds the home page from the root node: the "main_index" module becomes the page, and its
 * entry-summary include takes the sticky content and then one block per shown entry. Each block is
 * a fresh copy of the "entry_summary" module whose tags are replaced with the entry's id,
 * permalink, title, dates, body, author and category tags. entryBody chooses between the whole
 * body and an excerpt, and an entry whose body block comes out empty gets no block at all.
 */
#include "tarnwick/compileHtml/CompileMainIndex.h"

#include "tarnwick/compileHtml/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/utils/Fields.h"
#include "tarnwick/utils/Nodes.h"
#include "tarnwick/utils/PageData.h"
#include "tarnwick/utils/Translate.h"

#include <fmt/format.h>

namespace tarnwick::compileHtml {

namespace {

// Longer bodies are shown on the home page as their summary, never whole.
constexpr std::size_t fullBodyLimit = 5000;

}  // namespace

CompileMainIndex::CompileMainIndex(TreeGuiNode& root) : CompileBase(root)
{
    load();
    root.getAboutNode();
    root.getStickyNodes();
}

void CompileMainIndex::loadTemplate() { page() = mainIndexModule(node_); }

void CompileMainIndex::substituteAlphaInner()
{
    // If getStickyContent or the replacement throws, the include is not replaced and the failure
    // goes to stepFailed.
    try {
        std::string summaries = getEntrySummary();
        std::string sticky = getStickyContent(node_);
        replaceIncludeEntrySummary(page(), sticky + summaries);
    } catch (const std::exception& e) {
        stepFailed("CompileMainIndex substituteAlphaInner", e);
    }
}

void CompileMainIndex::entryBody(const TreeGuiNode& entry, std::string& html, bool summary)
{
    std::string body = rowBody(entry.record);
    if (!summary && body.size() > fullBodyLimit)
        summary = true;
    if (!summary) {
        if (!body.empty())
            html = R"(<div class="asset-body">)" + markdown(body) + "</div>";
        return;
    }
    std::string excerpt = rowDescription(entry.record);
    bool more = false;
    // Only an excerpt taken from the first paragraph can get the "Continue reading" link; a
    // description never does. Example: body "Intro\nMore" (10 bytes), first paragraph "Intro" (5),
    // so more is true.
    if (excerpt.empty()) {
        excerpt = firstParagraph(entry);
        more = body.size() > excerpt.size();
    }
    // No description and an empty body: html stays empty.
    if (excerpt.empty())
        return;
    html = R"(<div class="asset-body">)" + markdown(excerpt) + "</div>";
    if (more)
        html += fmt::format(R"(<div class="asset-more-link">{}&nbsp;<a href="{}" rel="bookmark">{}</a></div>)",
                            trSite("Continue reading"), escapeAttribute(urlOrEmpty(entry)), entry.getTitle());
}

std::string CompileMainIndex::getEntrySummary()
{
    std::string summaries;
    try {
        const NodeList& entries = node_.entryNodes;
        const auto& c = siteSettings();
        std::size_t limit = static_cast<std::size_t>(c.entryListingDefault());
        bool useContinueReading = c.useContinueReading();
        // limit counts positions in the list, not blocks shown: null entries, drafts and sticky
        // entries still use up a place. With limit 10 and 2 sticky entries among the first 10, at
        // most 8 summaries appear.
        for (std::size_t i = 0; i < entries.size() && i < limit; ++i) {
            const NodePtr& entry = entries[i];
            if (!entry || !isPublished(entry) || containsNode(node_.stickyNodes, entry.get()))
                continue;
            // Copied for every entry, because the replace calls below change the text in place.
            std::string text = entrySummaryModule(node_);
            replaceEntryID(text, escapeAttribute(rowId(entry->record)));
            replaceEntryPermalink(text, escapeAttribute(urlOrEmpty(*entry)));
            replaceEntryTitle(text, entry->getTitle());
            replaceEntryDateDay(text, escapeAttribute(createdOn(*entry, "{:dd}")));
            replaceEntryDateMonthYear(text, escapeAttribute(createdOn(*entry, "{:MMM yyyy}")));
            replaceEntryDateFull(text, escapeAttribute(createdOn(*entry, "{:dd MMM yyyy}")));
            std::string block;
            entryBody(*entry, block, useContinueReading);
            // An entry with nothing to show is left out, so no block with an empty body is added.
            if (block.empty())
                continue;
            replaceEntryBody(text, block);
            replaceEntryAuthorLink(text, getAuthorName(*entry));
            replaceCategoryTags(text, *entry);
            summaries += text;
        }
    } catch (const std::exception& e) {
        stepFailed("CompileMainIndex.getEntrySummary", e);
    }
    return summaries;
}

}  // namespace tarnwick::compileHtml
