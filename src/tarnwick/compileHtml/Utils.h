// The page templates' vocabulary and the small pieces the page compiler, the uploader and the
// folder commands share: the tag literals and their replacers, the module lookups, the phrase
// translation, the page credits and meta elements, the first paragraph of a body, and the
// output sub-folders (style sheets, images, downloads) with the deployment of each template's
// style sheets.
//
// Replacement rule: a tag is matched byte for byte; every non-overlapping occurrence is
// replaced from left to right and the inserted value is not scanned again by the same
// replacement. Values go in unchanged, except where a header comment says "escaped": values
// the compiler itself places inside an HTML attribute are attribute-escaped; bodies, snippets,
// titles in text and link lists are the author's own HTML and stay raw.
//
// Module lookups return a reference into the configuration's template table, loaded once at
// start-up; it stays valid while the configuration object lives. A template or module that is
// missing throws MissingTemplateException. User-interface thread only.
#pragma once

#include "corvel/text/Html.h"

#include "corvel/core/Exception.h"
#include "tarnwick/Utils.h"

#include <map>
#include <string>
#include <string_view>

namespace tarnwick::db::tree {
class TreeGuiNode;
}

namespace tarnwick::compileHtml {

using db::tree::TreeGuiNode;

// A template (by name) or one of its modules is not in the program folder's template table.
class MissingTemplateException : public corvel::core::TextException {
public:
    explicit MissingTemplateException(const std::string& message) : TextException(message) {}
};

// ---- text primitives -----------------------------------------------------------------------

// Every occurrence of tag in text becomes value (the rule above). An empty tag changes nothing.
void replaceAll(std::string& text, std::string_view tag, std::string_view value);
// The text with &, <, >, " and ' written as character references, for an attribute value.
using corvel::text::escapeAttribute;

// ---- the tag literals ------------------------------------------------------------------------

namespace tag {
inline constexpr std::string_view includeHtmlHead = R"(<tw:Include module="html_head">)";
inline constexpr std::string_view stylesURL = "<tw:stylesURL>";
inline constexpr std::string_view headKeywords = "<tw:HeadKeywords>";
inline constexpr std::string_view headDescription = "<tw:HeadDescription>";
inline constexpr std::string_view htmlHeadEnd = "<tw:HtmlHead_end>";
inline constexpr std::string_view headTitle = "<tw:HeadTitle>";
inline constexpr std::string_view pageLayout = "<tw:PageLayout>";
inline constexpr std::string_view includeBannerHeader = R"(<tw:Include module="banner_header">)";
inline constexpr std::string_view headerURL = "<tw:HeaderURL>";
inline constexpr std::string_view headerName = R"(<tw:HeaderName encode_html="1">)";
inline constexpr std::string_view headerDescription = "<tw:HeaderDescription>";
inline constexpr std::string_view includeHeaderNav = R"(<tw:Include module="header_nav">)";
inline constexpr std::string_view navInner = "<tw:NavInner>";
inline constexpr std::string_view headerInnerEnd = "<tw:HeaderInner_end>";
inline constexpr std::string_view includeEntrySummary = R"(<tw:Include module="entry_summary">)";
inline constexpr std::string_view includeEntryListing = R"(<tw:Include module="entry_listing">)";
inline constexpr std::string_view archiveTitle = "<tw:ArchiveTitle>";
inline constexpr std::string_view entryListing = "<tw:EntryListing>";
inline constexpr std::string_view archivePrevious = "<tw:ArchivePrevious>";
inline constexpr std::string_view archiveNext = "<tw:ArchiveNext>";
inline constexpr std::string_view mainIndexURL = "<tw:mainIndexURL>";
inline constexpr std::string_view blogName = R"(<tw:BlogName encode_html="1">)";
inline constexpr std::string_view includeEntryContent = R"(<tw:Include module="entry_content">)";
inline constexpr std::string_view includeRelatedEntries = R"(<tw:Include module="related_entries">)";
inline constexpr std::string_view relatedEntries = "<tw:RelatedEntries>";
inline constexpr std::string_view includePageContent = R"(<tw:Include module="page_content">)";
inline constexpr std::string_view entryID = "<tw:EntryID>";
inline constexpr std::string_view entryPermalink = "<tw:EntryPermalink>";
inline constexpr std::string_view entryTitle = "<tw:EntryTitle>";
inline constexpr std::string_view entryDateDay = R"(<tw:EntryDate format=":dd">)";
inline constexpr std::string_view entryDateMonthYear = R"(<tw:EntryDate format=":MMM yyyy">)";
inline constexpr std::string_view entryDateFull = R"(<tw:EntryDate format=":dd MMM yyyy">)";
inline constexpr std::string_view entryBody = "<tw:EntryBody>";
inline constexpr std::string_view entryAuthorLink = R"(<tw:EntryAuthorLink show_hcard="1">)";
inline constexpr std::string_view categoryArchiveLink = "<tw:CategoryArchiveLink>";
inline constexpr std::string_view categoryLabel = "<tw:CategoryLabel>";
inline constexpr std::string_view entryBodyTop = "<tw:EntryBody_top>";
inline constexpr std::string_view entryBodyEnd = "<tw:EntryBody_end>";
inline constexpr std::string_view pageTitle = "<tw:PageTitle>";
inline constexpr std::string_view pageBody = "<tw:PageBody>";
inline constexpr std::string_view pageExcerpt = "<tw:PageExcerpt>";
inline constexpr std::string_view includeSidebar = R"(<tw:Include module="sidebar">)";
inline constexpr std::string_view includeAboutMe = R"(<tw:Include module="about_me">)";
inline constexpr std::string_view includeSidebarCategories = R"(<tw:Include module="sidebar_categories">)";
inline constexpr std::string_view widgetArchiveCategory = "<tw:WidgetArchiveCategory>";
inline constexpr std::string_view includeSidebarLinks = R"(<tw:Include module="sidebar_links">)";
inline constexpr std::string_view widgetArchiveLinks = "<tw:WidgetArchiveLinks>";
inline constexpr std::string_view poweredBySidebar = "<tw:PoweredBy_sidebar>";
inline constexpr std::string_view includeRecentEntries = R"(<tw:Include module="recent_entries">)";
inline constexpr std::string_view widgetRecentEntries = "<tw:WidgetRecentEntries>";
inline constexpr std::string_view betaColumnsLeftEnd = "<tw:BetaColumnsLeft_end>";
inline constexpr std::string_view betaColumnsRightEnd = "<tw:BetaColumnsRight_end>";
inline constexpr std::string_view includeBannerFooter = R"(<tw:Include module="banner_footer">)";
inline constexpr std::string_view poweredByFooter = "<tw:PoweredBy_footer>";
inline constexpr std::string_view footerContentEnd = "<tw:FooterContent_end>";
inline constexpr std::string_view footerContentPoweredEnd = "<tw:FooterContentPowered_end>";
inline constexpr std::string_view productName = R"(<tw:ProductName version="1">)";
inline constexpr std::string_view blogURL = "<tw:BlogURL>";
// The start of a translation marker: <__trans phrase="PHRASE">.
inline constexpr std::string_view transPrefix = R"(<__trans phrase=")";
inline constexpr std::string_view transSuffix = R"(">)";
}  // namespace tag

// ---- the tag replacers -----------------------------------------------------------------------
// (page text, value): every occurrence of the replacer's tag becomes the value.

template <const std::string_view& Tag>
void replaceTag(std::string& page, std::string_view value)
{
    replaceAll(page, Tag, value);
}

inline constexpr auto replaceIncludeHtmlHead = &replaceTag<tag::includeHtmlHead>;
inline constexpr auto replaceStylesURL = &replaceTag<tag::stylesURL>;
inline constexpr auto replaceHtmlHeadEnd = &replaceTag<tag::htmlHeadEnd>;
inline constexpr auto replaceHeadTitle = &replaceTag<tag::headTitle>;
inline constexpr auto replacePageLayout = &replaceTag<tag::pageLayout>;
inline constexpr auto replaceIncludeBannerHeader = &replaceTag<tag::includeBannerHeader>;
inline constexpr auto replaceHeaderURL = &replaceTag<tag::headerURL>;
inline constexpr auto replaceHeaderName = &replaceTag<tag::headerName>;
inline constexpr auto replaceHeaderDescription = &replaceTag<tag::headerDescription>;
inline constexpr auto replaceIncludeHeaderNav = &replaceTag<tag::includeHeaderNav>;
inline constexpr auto replaceNavInner = &replaceTag<tag::navInner>;
inline constexpr auto replaceHeaderInnerEnd = &replaceTag<tag::headerInnerEnd>;
inline constexpr auto replaceIncludeEntrySummary = &replaceTag<tag::includeEntrySummary>;
inline constexpr auto replaceIncludeEntryListing = &replaceTag<tag::includeEntryListing>;
inline constexpr auto replaceArchiveTitle = &replaceTag<tag::archiveTitle>;
inline constexpr auto replaceEntryListing = &replaceTag<tag::entryListing>;
inline constexpr auto replaceArchivePrevious = &replaceTag<tag::archivePrevious>;
inline constexpr auto replaceArchiveNext = &replaceTag<tag::archiveNext>;
inline constexpr auto replaceMainIndexURL = &replaceTag<tag::mainIndexURL>;
inline constexpr auto replaceBlogName = &replaceTag<tag::blogName>;
inline constexpr auto replaceIncludeEntryContent = &replaceTag<tag::includeEntryContent>;
inline constexpr auto replaceIncludeRelatedEntries = &replaceTag<tag::includeRelatedEntries>;
inline constexpr auto replaceRelatedEntries = &replaceTag<tag::relatedEntries>;
inline constexpr auto replaceIncludePageContent = &replaceTag<tag::includePageContent>;
inline constexpr auto replaceEntryID = &replaceTag<tag::entryID>;
inline constexpr auto replaceEntryPermalink = &replaceTag<tag::entryPermalink>;
inline constexpr auto replaceEntryTitle = &replaceTag<tag::entryTitle>;
inline constexpr auto replaceEntryDateDay = &replaceTag<tag::entryDateDay>;
inline constexpr auto replaceEntryDateMonthYear = &replaceTag<tag::entryDateMonthYear>;
inline constexpr auto replaceEntryDateFull = &replaceTag<tag::entryDateFull>;
inline constexpr auto replaceEntryBody = &replaceTag<tag::entryBody>;
inline constexpr auto replaceEntryAuthorLink = &replaceTag<tag::entryAuthorLink>;
inline constexpr auto replaceCategoryArchiveLink = &replaceTag<tag::categoryArchiveLink>;
inline constexpr auto replaceCategoryLabel = &replaceTag<tag::categoryLabel>;
inline constexpr auto replaceEntryBodyTop = &replaceTag<tag::entryBodyTop>;
inline constexpr auto replaceEntryBodyEnd = &replaceTag<tag::entryBodyEnd>;
inline constexpr auto replacePageTitle = &replaceTag<tag::pageTitle>;
inline constexpr auto replacePageBody = &replaceTag<tag::pageBody>;
inline constexpr auto replacePageExcerpt = &replaceTag<tag::pageExcerpt>;
inline constexpr auto replaceIncludeSidebar = &replaceTag<tag::includeSidebar>;
inline constexpr auto replaceIncludeAboutMe = &replaceTag<tag::includeAboutMe>;
inline constexpr auto replaceIncludeSidebarCategories = &replaceTag<tag::includeSidebarCategories>;
inline constexpr auto replaceWidgetArchiveCategory = &replaceTag<tag::widgetArchiveCategory>;
inline constexpr auto replaceIncludeSidebarLinks = &replaceTag<tag::includeSidebarLinks>;
inline constexpr auto replaceWidgetArchiveLinks = &replaceTag<tag::widgetArchiveLinks>;
inline constexpr auto replacePoweredBySidebar = &replaceTag<tag::poweredBySidebar>;
inline constexpr auto replaceIncludeRecentEntries = &replaceTag<tag::includeRecentEntries>;
inline constexpr auto replaceWidgetRecentEntries = &replaceTag<tag::widgetRecentEntries>;
inline constexpr auto replaceBetaColumnsLeftEnd = &replaceTag<tag::betaColumnsLeftEnd>;
inline constexpr auto replaceBetaColumnsRightEnd = &replaceTag<tag::betaColumnsRightEnd>;
inline constexpr auto replaceIncludeBannerFooter = &replaceTag<tag::includeBannerFooter>;
inline constexpr auto replacePoweredByFooter = &replaceTag<tag::poweredByFooter>;
inline constexpr auto replaceFooterContentEnd = &replaceTag<tag::footerContentEnd>;
inline constexpr auto replaceFooterContentPoweredEnd = &replaceTag<tag::footerContentPoweredEnd>;

// "<tw:HeadKeywords>" / "<tw:HeadDescription>" become the meta element built from the text.
void replaceHeadKeywords(std::string& page, const std::string& keywords);
void replaceHeadDescription(std::string& page, const std::string& description);
// "<tw:ProductName version="1">": product name and version (escaped).
void replaceProductName(std::string& page);
// "<tw:BlogURL>": the siteUrl setting (escaped).
void replaceBlogURL(std::string& page);
// replaceProductName, then replaceBlogURL.
void substituteProductTags(std::string& page);

// Every translation marker <__trans phrase="P"> whose phrase P the dictionary holds becomes the
// dictionary's text, in one left-to-right pass (a translated text is not scanned again);
// markers of unknown phrases stay. No dictionary: nothing happens.
void applyPhraseTable(std::string& page, const std::map<std::string, std::string>* dictionary);
// applyPhraseTable with the site-text dictionary of the site's locale.
void translatePhrases(std::string& page);
// translatePhrases, then substituteProductTags, in one pass over the page: the product tags
// in the page and in the texts its markers became are replaced. (Apart from a tag that only
// a translation and the text next to it make up together, which the separate steps would
// see and this pass does not, the result is the same.)
void translateAndSubstituteProductTags(std::string& page);

// ---- module lookups --------------------------------------------------------------------------

// The module text of the named template; throws MissingTemplateException.
const std::string& templateModule(const std::string& templateName, const std::string& moduleName);
// The module of the node's template (getTemplateName of the node).
const std::string& nodeModule(const TreeGuiNode& node, const std::string& moduleName);

const std::string& mainIndexModule(const TreeGuiNode& node);
const std::string& htmlHeadModule(const TreeGuiNode& node);
const std::string& bannerHeaderModule(const TreeGuiNode& node);
const std::string& headerNavModule(const TreeGuiNode& node);
const std::string& sidebarModule(const TreeGuiNode& node);
const std::string& aboutMeModule(const TreeGuiNode& node);
const std::string& sidebarCategoriesModule(const TreeGuiNode& node);
const std::string& sidebarLinksModule(const TreeGuiNode& node);
const std::string& recentEntriesModule(const TreeGuiNode& node);
const std::string& bannerFooterModule(const TreeGuiNode& node);
const std::string& entrySummaryModule(const TreeGuiNode& node);
const std::string& categoryEntryListingModule(const TreeGuiNode& node);
const std::string& entryListingModule(const TreeGuiNode& node);
const std::string& entryModule(const TreeGuiNode& node);
const std::string& entryContentModule(const TreeGuiNode& node);
const std::string& relatedEntriesModule(const TreeGuiNode& node);
const std::string& pageModule(const TreeGuiNode& node);
const std::string& pageContentModule(const TreeGuiNode& node);

// ---- fragments -------------------------------------------------------------------------------

// "" for empty keywords; else <meta name="keywords" content="..."/> (escaped).
std::string metaKeywords(const std::string& keywords);
std::string metaDescription(const std::string& description);
// productName + " " + productVersion.
std::string productNameVersion();
// The sidebar credit: the product's home page, name and the credit image of the node's
// template (every attribute escaped).
std::string poweredBySidebar(const TreeGuiNode& node);
// "Powered by <a ...>product</a>&nbsp; Design by <a ...>designer</a>".
std::string poweredByFooter();
// The body's text before its first line feed, trimmed; the whole (trimmed) body without one.
std::string firstParagraph(const TreeGuiNode& node);

// ---- folders and addresses -------------------------------------------------------------------

// siteUrl + "css/" + the node's template id + "/"; stylesUrl adds "styles.css".
std::string cssUrl(const TreeGuiNode& node);
std::string stylesUrl(const TreeGuiNode& node);
// outputFolder + "css/" + the node's template id + "/"; the second form below the given output
// folder (ending in "/") instead of the setting's.
std::string cssFolder(const TreeGuiNode& node);
std::string cssFolder(const TreeGuiNode& node, const std::string& outputFolder);
// outputFolder + "css/" + the row's id + "/". Throws IllegalArgumentException for an id
// that is not a decimal number (it names a folder).
std::string templateOutputCssFolder(const RowMap& templateRow);
// The row's "locale" (its template folder, ending in "/"), and that + "css/".
std::string templateFolder(const RowMap& templateRow);
std::string templateCssFolder(const RowMap& templateRow);
std::string imagesFolder();
std::string downloadFolder();
std::string imagesFolder(const std::string& outputFolder);
std::string downloadFolder(const std::string& outputFolder);
// Copies the template's css/ folder to templateOutputCssFolder. The copy is made in a
// temporary folder beside the target ("<id>.tmp-" and six characters, removed when a kill left
// one), file by file, each file through a temporary file of its own, and renamed into place, so
// the target is either missing or whole. A whole copy is never refreshed (the user may have
// edited it); a copy that lacks a template file, or holds it empty where the template's is not
// (a copy cut off by an earlier version, a power cut before the files reached the disk), gets
// those files again; the files it holds otherwise are kept. Throws on failure (a full disk, a
// template file that cannot be read, output/css that cannot be made), naming the file and the
// system's reason; nothing half-copied is left in place, so the next deployment tries again.
void deployTemplateCss(const RowMap& templateRow);
// deployTemplateCss for every row of the template list, as the installed deployment runs it
// (below). Answers the failures' texts joined by "; ", "" when every row deployed.
std::string deployAllTemplateCss();
// Makes the deployment that the template list runs for its rows (at its construction and when
// a site becomes active) deployTemplateCss, skipped while the active site's output folder meets
// another site's (the style sheets would go into that site's folder). A failure is logged at
// Error ("deployTemplateCss catch style sheets of template "<name>" not copied: <reason>") and
// shown as the status line's error. Call once at start-up, before the list is made.
void installCssDeployment();

}  // namespace tarnwick::compileHtml
