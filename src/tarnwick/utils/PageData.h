// What a node's page needs from the tree: the values a node inherits from its ancestors and,
// at the top, from the site (links, navigation, template, author, about page, sticky nodes,
// the nine HTML snippets), its page address and output file, its head title, keywords and
// description, and the owner of its navigation.
//
// Inheritance: a node's own value (read trimmed from its record) wins when it is not empty;
// otherwise the parent answers, and the root answers with the site's setting (or, for the
// template and the author, the checked row of the site's list). Every call walks the live
// tree; only getLinksHtml and getNavHtml cache their result on the node (emptied by
// resetTexts before each page compile). Nothing here fails on missing values.
// User-interface thread only.
#pragma once

#include "tarnwick/config/Config.h"
#include "tarnwick/db/tree/TreeGuiNode.h"

#include <optional>
#include <string>

namespace tarnwick {

using db::tree::NodePtr;
using db::tree::TreeGuiNode;

// The configuration object, whose accessors give the site's settings; throws
// std::logic_error before start-up made it.
const config::Config& siteSettings();

// Inherited texts.
std::string getLinks(const TreeGuiNode& node);
std::string getNav(const TreeGuiNode& node);
std::string getNavLinks(const TreeGuiNode& node);
std::string getTemplateId(const TreeGuiNode& node);
std::string getAuthorId(const TreeGuiNode& node);
// Without white space, as nodeAboutId and nodeStickyId.
std::string getAboutId(const TreeGuiNode& node);
std::string getStickyId(const TreeGuiNode& node);
std::string getHtmlHeadEnd(const TreeGuiNode& node);
std::string getHeaderInnerEnd(const TreeGuiNode& node);
std::string getEntryBodyTop(const TreeGuiNode& node);
std::string getEntryBodyCenter(const TreeGuiNode& node);
std::string getEntryBodyEnd(const TreeGuiNode& node);
std::string getBetaColumnsLeftEnd(const TreeGuiNode& node);
std::string getBetaColumnsRightEnd(const TreeGuiNode& node);
std::string getFooterContentEnd(const TreeGuiNode& node);
std::string getFooterContentPoweredEnd(const TreeGuiNode& node);

// The name of the template getTemplateId / the nickname of the author getAuthorId, from the
// site's lists; "" when the id has no row.
std::string getTemplateName(const TreeGuiNode& node);
std::string getAuthorName(const TreeGuiNode& node);

// linksToHtml of getLinks / navToHtml of getNav, cached in linksHtml / navHtml unless reload;
// an empty result is not cached.
std::string getLinksHtml(TreeGuiNode& node, bool reload);
std::string getNavHtml(TreeGuiNode& node, bool reload);

// The navigation owner is the nearest published node from this one upwards whose own "nav" is
// not empty; without one below the root these answer siteUrl, siteName and siteDescription.
// (A draft has no page, so it never names the site's header.)
std::string getNavUrl(const TreeGuiNode& node);
std::string getNavTitle(const TreeGuiNode& node);
std::string getNavDescription(const TreeGuiNode& node);

// Own value (not inherited); the root answers siteKeywords / siteDescription.
std::string getKeywords(const TreeGuiNode& node);
std::string getDescription(const TreeGuiNode& node);
// The root: the site name; any other node: its title, ", " and its published parent's title.
std::string getHeadTitle(const TreeGuiNode& node);
// The nearest ancestor that is published (the root is): the level a page is filed under. A
// draft category has no page and lends its published nodes neither its title nor its address.
NodePtr getPublishedParent(const TreeGuiNode& node);

// The outputDirectory setting, ending in "/" (Config::outputDirectory adds one when the
// setting lacks it, so that a folder typed without it never puts files beside the folder).
std::string outputFolder();

// Output layout, flat below the output folder. The root: siteUrl, the output folder and
// its "index.<fileExtension>". Any other node with a valid basename B (blanks as "-"):
// siteUrl + B + "/", output folder + B + "/", that folder + "index.<fileExtension>". A node
// without a valid basename has none of them.
// In the address the folder name is percent-encoded where a character would end or change a
// URL path (urlPathSegment); on disk it stays as it is.
std::optional<std::string> getUrl(const TreeGuiNode& node);
std::optional<std::string> getOutputFolder(const TreeGuiNode& node);
std::optional<std::string> getOutputFile(const TreeGuiNode& node);
// The same below the given output folder (ending in "/") with the given extension, for a
// reader that keeps its own copy of the settings (the uploader).
std::optional<std::string> getOutputFile(const TreeGuiNode& node, const std::string& outputFolder,
                                         const std::string& fileExtension);
// The name as one segment of a URL path: every byte but letters, digits and "-._~!$&'()*+,=@"
// is percent-encoded ("?" as "%3F", "#" as "%23", "%" as "%25", a blank as "%20"), so a
// browser asks the server for exactly that folder.
std::string urlPathSegment(const std::string& name);
// getUrl, or "" for a node without one (what the page shows for it).
std::string urlOrEmpty(const TreeGuiNode& node);

// The cached about node of this node or of its nearest ancestor that has one; reads the
// caches only (the home page and category compilers fill them).
NodePtr getInheritedAboutNode(const TreeGuiNode& node);

}  // namespace tarnwick
