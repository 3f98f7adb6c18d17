// Node tests, ids, order paths and formatting: how records and tree nodes are classified,
// which basenames are accepted, how ids and node paths are written, a node's own values (the
// root answers some of them with the site's settings) and the time stamp form.
//
// Tests never throw: a missing node or an empty text gives the stated answer. formatId and
// everything that builds a path from it throw std::invalid_argument for a text that is not
// a decimal number and std::out_of_range for an order id above 999999, because every path
// segment must keep the same six-digit width (a subtree is selected by path prefix).
#pragma once

#include "tarnwick/db/tree/TreeGuiNodeFwd.h"
#include "tarnwick/utils/Fields.h"

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

namespace tarnwick {

using db::tree::NodeList;
using db::tree::NodePtr;
using db::tree::TreeGuiNode;

// Node kinds (column "type", and "child_type" with "3" unknown and "4" none) and status codes.
inline constexpr const char* typeCategory = "0";
inline constexpr const char* typeEntry = "1";
inline constexpr const char* typePage = "2";
inline constexpr const char* childTypeUnknown = "3";
inline constexpr const char* childTypeNone = "4";
inline constexpr const char* statusPublished = "0";
inline constexpr const char* statusDraft = "1";

// Tests on texts.
bool isCheckedValue(const std::string& text);
bool isChecked(const RowMap& row);
bool isNotPlaceholder(const std::string& text);
bool isNotDefaultName(const std::string& text);
// Not empty, not a "[default" placeholder, only the 80 characters digits, ASCII letters,
// ";?:@&=+$,-.!~*'()" and the blank; not made only of dots and not one of the output folder's
// own folder names ("css", "images", "download"), since the basename names a folder there.
bool isValidBasename(const std::string& text);
bool isStatusPublished(const std::string& text);
bool isTypeCategory(const std::string& text);
bool isEntryOrPageType(const std::string& text);

// Tests on nodes; a missing node gives false (hasRequiredBody: true).
bool hasRealTitle(const TreeGuiNode* node);
bool hasRequiredBody(const TreeGuiNode* node);
bool isPublished(const TreeGuiNode* node);
bool isCategory(const TreeGuiNode* node);
bool isEntryOrPage(const TreeGuiNode* node);
bool hasId(const TreeGuiNode* node);
inline bool hasRealTitle(const NodePtr& node) { return hasRealTitle(node.get()); }
inline bool hasRequiredBody(const NodePtr& node) { return hasRequiredBody(node.get()); }
inline bool isPublished(const NodePtr& node) { return isPublished(node.get()); }
inline bool isCategory(const NodePtr& node) { return isCategory(node.get()); }
inline bool isEntryOrPage(const NodePtr& node) { return isEntryOrPage(node.get()); }
inline bool hasId(const NodePtr& node) { return hasId(node.get()); }
// The very node object is in the list (an equal record elsewhere does not count).
bool containsNode(const NodeList& nodes, const TreeGuiNode* node);

// Texts and ids.
std::string spacesToDashes(const std::string& text);
// "" for ""; else the decimal number written with six digits ("7" -> "000007").
std::string formatId(const std::string& text);
std::string formatIdPath(const std::vector<std::string>& ids);
std::string orderSegment(const TreeGuiNode& node);
std::vector<std::string> orderIdsOf(const NodeList& nodes);

// True for a site id the program accepts: 1 to 10 decimal digits, no leading zero. Site ids
// name database tables and files, so nothing else may reach those.
bool isValidSiteId(const std::string& id);
// The settings file of a site: data folder + id + ".site". Throws std::invalid_argument for an
// id that isValidSiteId refuses.
std::string siteFilePath(const std::string& siteId);

// "yyyy-MM-ddTHH:mm:ss"; the time_point form takes the local wall-clock time of that instant.
std::string formatTime(const std::tm& local);
std::string formatTime(std::chrono::system_clock::time_point time);
// Backslash-r to CR, then backslash-n to LF.
std::string unescapeLineEnds(const std::string& text);

// A node's own values (getField of its record); the root answers nodeAboutId, nodeLinks,
// nodePostCount, nodeStickyId and nodeTitle with the site's settings. The about id and the
// sticky ids come without any white space, as the General page and the editors accept them.
std::string nodeAboutId(const TreeGuiNode& node);
std::string nodeBelongto(const TreeGuiNode& node);
std::string nodeBody(const TreeGuiNode& node);
std::string nodeChildType(const TreeGuiNode& node);
std::string nodeId(const TreeGuiNode& node);
std::string nodeLinks(const TreeGuiNode& node);
std::string nodeNav(const TreeGuiNode& node);
std::string nodeOrderId(const TreeGuiNode& node);
std::string nodePostCount(const TreeGuiNode& node);
std::string nodeStatus(const TreeGuiNode& node);
std::string nodeStickyId(const TreeGuiNode& node);
std::string nodeTitle(const TreeGuiNode& node);
std::string nodeType(const TreeGuiNode& node);
// The name of the type code ("category", "entry", "page", ...); "" above 4; a type that is not
// a number throws std::invalid_argument.
std::string nodeTypeName(const TreeGuiNode& node);
std::string nodeHtmlHeadEnd(const TreeGuiNode& node);
std::string nodeHeaderInnerEnd(const TreeGuiNode& node);
std::string nodeEntryBodyTop(const TreeGuiNode& node);
std::string nodeEntryBodyCenter(const TreeGuiNode& node);
std::string nodeEntryBodyEnd(const TreeGuiNode& node);
std::string nodeBetaColumnsLeftEnd(const TreeGuiNode& node);
std::string nodeBetaColumnsRightEnd(const TreeGuiNode& node);
std::string nodeFooterContentEnd(const TreeGuiNode& node);
std::string nodeFooterContentPoweredEnd(const TreeGuiNode& node);

}  // namespace tarnwick
