/*
 * Builds one node's page by filling template modules. The free helpers turn a node's stored fields
 * into HTML fragments (snippets, dates, entry and page content, sticky content), and CompileBase
 * puts them into the page text kept in the node's html. load() fills the page with the outer
 * module and caches the node's lists. compile() then replaces the head, title, layout, header,
 * main column (supplied by the subclass), sidebar and footer tags in that order, and finishes with
 * the product tags. The sidebar and category-widget texts are remembered per compile run under a
 * key of everything they are built from, so pages with the same inputs share one text.
 */
#include "tarnwick/compileHtml/CompileBase.h"

#include "tarnwick/compileHtml/CompileRun.h"
#include "tarnwick/compileHtml/NodeCompile.h"
#include "tarnwick/compileHtml/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/config/Logger.h"
#include "tarnwick/convert/Convert.h"
#include "tarnwick/utils/Fields.h"
#include "tarnwick/utils/Nodes.h"
#include "tarnwick/utils/PageData.h"
#include "tarnwick/utils/Translate.h"

#include <fmt/format.h>

#include <stdexcept>
#include <unordered_map>

namespace tarnwick::compileHtml {

namespace {

// The type code a node's own record holds.
bool hasType(const TreeGuiNode& node, const char* type) { return rowType(node.record) == type; }

}  // namespace

// ---- free helpers -------------------------------------------------------------------------

std::string snippet(const std::string& value) { return value == "none" ? std::string() : value; }
// Each of these reads an inherited snippet and passes it through snippet, so a stored "none"
// yields no text.
std::string footerContentEnd(const TreeGuiNode& node) { return snippet(getFooterContentEnd(node)); }
std::string footerContentPoweredEnd(const TreeGuiNode& node) { return snippet(getFooterContentPoweredEnd(node)); }
std::string entryBodyTop(const TreeGuiNode& node) { return snippet(getEntryBodyTop(node)); }
std::string entryBodyCenter(const TreeGuiNode& node) { return snippet(getEntryBodyCenter(node)); }
std::string entryBodyEnd(const TreeGuiNode& node) { return snippet(getEntryBodyEnd(node)); }

std::string markdown(const std::string& text)
{
    return convert::Convert::markdownToHtml(text, convert::Convert::NoHeader);
}

std::string createdOn(const TreeGuiNode& node, const std::string& layout)
{
    // A whole site shows each date in a handful of layouts many times over (listings, recent
    // and related entries); building a culture's date formatter is what costs, so the texts
    // are kept per locale, layout and stored time. They depend on nothing else.
    static std::unordered_map<std::string, std::string> made;
    // The key joins locale, layout and the stored creation time with newlines. For example, locale
    // "en", layout "{:dd}" and a time t give "en\n{:dd}\nt". The same date in "{:MMM yyyy}" is
    // therefore a separate entry.
    std::string key = siteSettings().siteLocale();
    key += '\n';
    key += layout;
    key += '\n';
    key += rowCreatedOn(node.record);
    auto found = made.find(key);
    if (found != made.end())
        return found->second;
    std::string text = formatCreatedOn(layout, node.record);
    // Once more than 100000 texts are kept, the whole map is emptied before the new text goes in.
    // This bounds memory without tracking use; later lookups simply rebuild their texts.
    if (made.size() > 100000)
        made.clear();
    made.emplace(std::move(key), text);
    return text;
}

std::size_t indexOfFirst(const std::string& text, const std::string& pattern)
{
    // An absent pattern maps to the text's length, so the result can always serve as an end bound:
    // "abc" searched for "x" gives 3.
    std::size_t at = text.find(pattern);
    return at == std::string::npos ? text.size() : at;
}

std::string replaceFirst(const std::string& text, const std::string& pattern, const std::string& replacement)
{
    std::size_t at = text.find(pattern);
    if (at == std::string::npos)
        return text;
    std::string out = text;
    out.replace(at, pattern.size(), replacement);
    return out;
}

void insertEntryBodyCenter(std::string& html, const TreeGuiNode& node)
{
    if (html.empty())
        return;
    std::string center = entryBodyCenter(node);
    if (center.empty())
        return;
    static const std::string endOfParagraph = "</p>";
    std::size_t at = html.find(endOfParagraph);
    // at + 8 <= size means at least four bytes follow the four-byte "</p>". In "<p>a</p>", the
    // "</p>" is at 4 and 12 > 8, so a one-paragraph body gets no center. In "<p>a</p>\n<p>b</p>"
    // (17 bytes), 12 <= 17, so the center follows the first paragraph.
    if (at != std::string::npos && at + 8 <= html.size())
        html.replace(at, endOfParagraph.size(), endOfParagraph + center);
}

std::string pageContent(const TreeGuiNode& page)
{
    std::string text = pageContentModule(page);
    // The module is fetched first and its tags filled afterwards; the body is the page's stored
    // markdown converted to HTML.
    replaceEntryID(text, escapeAttribute(rowId(page.record)));
    replacePageTitle(text, page.getTitle());
    replacePageBody(text, markdown(rowBody(page.record)));
    return text;
}

void replaceCategoryTags(std::string& text, const TreeGuiNode& entry)
{
    NodePtr parent = getPublishedParent(entry);
    // Without a published parent, both tags become empty rather than staying in the text.
    replaceCategoryArchiveLink(text, parent ? escapeAttribute(urlOrEmpty(*parent)) : std::string());
    replaceCategoryLabel(text, parent ? parent->getTitle() : std::string());
}

std::string entryListingItem(const TreeGuiNode& entry)
{
    // The date goes through createdOn, so listings that repeat an entry reuse its cached text.
    return fmt::format(R"(<li><span class="entry-listing-title"><a href="{}">{}</a></span>)"
                       R"(<span class="entry-listing-date">{}</span></li>)",
                       escapeAttribute(urlOrEmpty(entry)), entry.getTitle(), createdOn(entry, "{:dd MMM yyyy}"));
}

std::string entryContent(const TreeGuiNode& entry)
{
    std::string text = entryContentModule(entry);
    std::string body = markdown(rowBody(entry.record));
    // The center snippet goes into the body HTML before the body enters the module, so the "</p>"
    // search sees only the body, not the module's markup.
    insertEntryBodyCenter(body, entry);

    replaceEntryID(text, escapeAttribute(rowId(entry.record)));
    replaceEntryTitle(text, entry.getTitle());
    // Each of the three date forms is a separate cached createdOn text in the site's culture.
    replaceEntryDateDay(text, escapeAttribute(createdOn(entry, "{:dd}")));
    replaceEntryDateMonthYear(text, escapeAttribute(createdOn(entry, "{:MMM yyyy}")));
    replaceEntryDateFull(text, escapeAttribute(createdOn(entry, "{:dd MMM yyyy}")));
    replaceEntryBody(text, body);
    replaceEntryAuthorLink(text, getAuthorName(entry));
    replaceCategoryTags(text, entry);
    replaceEntryBodyTop(text, entryBodyTop(entry));
    replaceEntryBodyEnd(text, entryBodyEnd(entry));
    return text;
}

std::string getStickyContent(const TreeGuiNode& node)
{
    std::string entries;
    std::string pages;
    try {
        for (const NodePtr& sticky : node.stickyNodes) {
            if (!sticky || !isPublished(sticky))
                continue;
            // Entries become linked headings, and pages contribute their whole content. Other node
            // types add nothing. All entry headings come before all page contents, whatever the
            // sticky order.
            if (hasType(*sticky, typeEntry)) {
                entries += fmt::format(
                    R"(<h2 class="asset-name entry-title">{}: <a href="{}" rel="bookmark">{}</a></h2>)",
                    trSite("Sticky"), escapeAttribute(urlOrEmpty(*sticky)), sticky->getTitle());
            } else if (hasType(*sticky, typePage)) {
                pages += pageContent(*sticky);
            }
        }
    } catch (const std::exception& e) {
        // A failure part-way keeps both strings as far as they got, and they are still joined and
        // returned.
        config::logger().error("CompileBase.getStickyContent catch {}, node: {}", e.what(), node.toString());
    }
    return entries + pages;
}

// ---- CompileBase ---------------------------------------------------------------------------

CompileBase::CompileBase(TreeGuiNode& node) : node_(node) {}

void CompileBase::load()
{
    // The template comes first so that the page holds the outer module before room is reserved
    // beyond its size.
    loadTemplate();
    // Room for the page as it grows, so that the includes seldom move it.
    page().reserve(page().size() + 64 * 1024);
    loadLists();
    loadCategories();
}

void CompileBase::loadLists()
{
    getEntryNodes(node_, true);
    getRecentEntryNodes(node_);
}

void CompileBase::loadCategories() { getCategoryNodes(node_); }

// A node without an output file gives "" instead of an empty optional.
std::string CompileBase::outputPath() { return getOutputFile(node_).value_or(std::string()); }

void CompileBase::stepFailed(const char* where, const std::exception& e)
{
    // complete_ is never set back to true, so once a step has failed this compiler reports
    // incomplete.
    complete_ = false;
    config::logger().error("{} catch {}, node: {}", where, e.what(), node_.toString());
}

bool CompileBase::compile()
{
    try {
        // The steps run in this order, and one exception skips all later steps, leaving the page
        // with only the earlier replacements. The main column comes before the sidebar and footer,
        // so a subclass that replaces tags in page() at that step reaches only the modules already
        // included.
        replaceIncludeHtmlHead(page(), htmlHead());
        replaceHeadTitle(page(), headTitle());
        replacePageLayout(page(), escapeAttribute(siteSettings().pageLayout()));
        replaceIncludeBannerHeader(page(), bannerHeader());
        substituteAlphaInner();
        replaceIncludeSidebar(page(), sidebar());
        replaceIncludeBannerFooter(page(), bannerFooter());
        // Product tags are handled last, so they are found in every module the earlier steps
        // included.
        translateAndSubstituteProductTags(page());
    } catch (const std::exception& e) {
        stepFailed("CompileBase.compile", e);
    }
    return complete_;
}

void CompileBase::write()
{
    try {
        // Writing does not look at whether compile() completed; a partly built page is written
        // too.
        writeHtml(node_);
    } catch (const std::exception& e) {
        config::logger().error("write catch {}", e.what());
    }
}

std::string CompileBase::htmlHead()
{
    // Each part comes from a virtual method, so a subclass can change keywords, description or the
    // head end without rebuilding the module.
    std::string text = htmlHeadModule(node_);
    replaceStylesURL(text, escapeAttribute(stylesUrl(node_)));
    replaceHeadKeywords(text, headKeywords());
    replaceHeadDescription(text, headDescription());
    replaceHtmlHeadEnd(text, htmlHeadEnd());
    return text;
}

std::string CompileBase::headKeywords() { return getKeywords(node_); }
std::string CompileBase::headDescription() { return getDescription(node_); }
std::string CompileBase::headTitle() { return getHeadTitle(node_); }
std::string CompileBase::htmlHeadEnd() { return snippet(getHtmlHeadEnd(node_)); }

std::string CompileBase::bannerHeader()
{
    std::string text = bannerHeaderModule(node_);
    replaceHeaderURL(text, escapeAttribute(headerUrl()));
    replaceHeaderName(text, headerName());
    replaceHeaderDescription(text, headerDescription());
    replaceIncludeHeaderNav(text, headerNav());
    replaceHeaderInnerEnd(text, headerInnerEnd());
    return text;
}

std::string CompileBase::headerUrl() { return getNavUrl(node_); }
std::string CompileBase::headerName() { return getNavTitle(node_); }
std::string CompileBase::headerDescription() { return getNavDescription(node_); }

std::string CompileBase::headerNav()
{
    std::string nav = getNavHtml(node_, false);
    // Without navigation HTML, the whole nav module is left out rather than included empty.
    if (nav.empty())
        return {};
    std::string text = headerNavModule(node_);
    replaceNavInner(text, nav);
    return text;
}

std::string CompileBase::headerInnerEnd() { return snippet(getHeaderInnerEnd(node_)); }

std::string CompileBase::sidebar()
{
    // The pages of one level mostly show the same sidebar; it is made once per compile run
    // for everything it is made from: the template, the about page, the category list and
    // the first ancestor, the links, the recent entries and the two snippets.
    NodePtr first = firstAncestorItem();
    // The snippets and first ancestor are computed outside the lambda so that the key and the text
    // are built from the same values.
    std::string betaLeft = betaColumnsLeftEnd();
    std::string betaRight = betaColumnsRightEnd();
    RunKey key("sidebar");
    // Nodes are keyed by pointer, and the lists by their contents as RunKey adds them. Two pages
    // whose template, about page, categories, first ancestor, links, recent entries and snippets
    // agree get one shared sidebar text.
    key.add(getTemplateName(node_))
        .add(getTemplateId(node_))
        .add(getInheritedAboutNode(node_).get())
        .add(node_.categoryNodes)
        .add(first.get())
        .add(getLinks(node_))
        .add(node_.recentEntryNodes)
        .add(betaLeft)
        .add(betaRight);
    return CompileRun::remembered(key.text(), [&] {
        std::string text = sidebarModule(node_);
        replaceIncludeAboutMe(text, aboutMe());
        replaceIncludeSidebarCategories(text, sidebarCategories());
        replaceIncludeSidebarLinks(text, sidebarLinks());
        replacePoweredBySidebar(text, poweredBySidebar(node_));
        replaceIncludeRecentEntries(text, recentEntries());
        replaceBetaColumnsLeftEnd(text, betaLeft);
        replaceBetaColumnsRightEnd(text, betaRight);
        return text;
    });
}

std::string CompileBase::betaColumnsLeftEnd() { return snippet(getBetaColumnsLeftEnd(node_)); }
std::string CompileBase::betaColumnsRightEnd() { return snippet(getBetaColumnsRightEnd(node_)); }

std::string CompileBase::aboutMe()
{
    NodePtr about = getInheritedAboutNode(node_);
    // A missing or unpublished about page drops the whole about module.
    if (!about || !isPublished(about))
        return {};
    std::string excerpt = rowDescription(about->record);
    // The stored description is preferred; the first paragraph is used only when it is empty, and
    // with neither the module is left out.
    if (excerpt.empty())
        excerpt = firstParagraph(*about);
    if (excerpt.empty())
        return {};
    std::string text = aboutMeModule(node_);
    replacePageTitle(text, about->getTitle());
    // The "More" link is appended before markdown conversion, so it goes through the converter
    // together with the excerpt: "Hi" becomes "Hi<br /><a ...>&raquo; More...</a>" and is then
    // converted.
    excerpt += fmt::format(R"(<br /><a href="{}" title="{}">&raquo; {}...</a>)", escapeAttribute(urlOrEmpty(*about)),
                           escapeAttribute(about->getTitle()), trSite("More"));
    replacePageExcerpt(text, markdown(excerpt));
    return text;
}

std::string CompileBase::sidebarCategories()
{
    std::string text = sidebarCategoriesModule(node_);
    replaceWidgetArchiveCategory(text, widgetArchiveCategory());
    return text;
}

NodePtr CompileBase::firstAncestorItem() const
{
    NodePtr first = node_.parentNode();
    // For entry E in category C under root R, the parent is C and E's child type is none, so the
    // first ancestor is R. Category C, whose child type is not none, also gets R. For the root,
    // parentNode gives none.
    if (first && rowChildType(node_.record) == childTypeNone)
        first = first->parentNode();
    return first;
}

std::string CompileBase::widgetArchiveCategory()
{
    // With no categories, the widget is empty, including the ancestor items.
    if (node_.categoryNodes.empty())
        return {};
    NodePtr first = firstAncestorItem();
    // Every page of a category level shows the same widget: made once per compile run.
    RunKey key("categories");
    key.add(node_.categoryNodes).add(first.get());
    return CompileRun::remembered(key.text(), [&] {
        std::string items;
        for (const NodePtr& category : node_.categoryNodes)
            if (category)
                items += categoryItem(*category);
        // The walk goes upward from the first ancestor and stops after the root, so the root is
        // the last item. Each ancestor still passes isListedCategory.
        for (NodePtr ancestor = first; ancestor; ancestor = ancestor->isRoot() ? nullptr : ancestor->parentNode())
            items += ancestorItem(*ancestor);
        return items;
    });
}

namespace {

// A node the category widget may link to: not a container of pages, and published (a draft
// has no page).
bool isListedCategory(const TreeGuiNode& node)
{
    // Nodes whose child type is page are excluded, as are drafts.
    return rowChildType(node.record) != typePage && isPublished(&node);
}

}  // namespace

std::string CompileBase::categoryItem(const TreeGuiNode& category)
{
    if (!isListedCategory(category))
        return {};
    return fmt::format(R"(<li class="widget-list-item"><a href="{}">{}</a></li>)",
                       escapeAttribute(urlOrEmpty(category)), category.toString());
}

std::string CompileBase::ancestorItem(const TreeGuiNode& ancestor)
{
    if (!isListedCategory(ancestor))
        return {};
    return fmt::format(R"(<li class="widget-list-item"><a href="{}">&laquo; {}</a></li>)",
                       escapeAttribute(urlOrEmpty(ancestor)), ancestor.toString());
}

std::string CompileBase::sidebarLinks()
{
    // Without links, the links module is left out entirely.
    std::string links = widgetArchiveLinks();
    if (links.empty())
        return {};
    std::string text = sidebarLinksModule(node_);
    replaceWidgetArchiveLinks(text, links);
    return text;
}

std::string CompileBase::widgetArchiveLinks() { return getLinksHtml(node_, false); }

std::string CompileBase::recentEntries()
{
    std::string text = recentEntriesModule(node_);
    replaceWidgetRecentEntries(text, widgetRecentEntries());
    return text;
}

std::string CompileBase::widgetRecentEntries()
{
    const NodeList& recent = node_.recentEntryNodes;
    std::string items;
    std::size_t limit = static_cast<std::size_t>(siteSettings().maxRecentItems());
    // The limit counts positions, not items shown. With a limit of 5 and two drafts among the
    // first five entries, three items appear.
    for (std::size_t i = 0; i < recent.size() && i < limit; ++i) {
        const NodePtr& entry = recent[i];
        if (!entry || !isPublished(entry))
            continue;
        items += fmt::format(R"(<li class="widget-list-item"><h4><a href="{}">{}</a></h4></li>)",
                             escapeAttribute(urlOrEmpty(*entry)), entry->getTitle());
    }
    return items;
}

std::string CompileBase::bannerFooter()
{
    std::string text = bannerFooterModule(node_);
    // The footer's powered-by part and both end snippets are filled in the footer module itself
    // before it enters the page.
    replacePoweredByFooter(text, poweredByFooter());
    replaceFooterContentEnd(text, footerContentEnd(node_));
    replaceFooterContentPoweredEnd(text, footerContentPoweredEnd(node_));
    return text;
}

}  // namespace tarnwick::compileHtml
