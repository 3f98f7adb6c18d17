/*
 * Classifies record and node values, checks basenames and site ids, and writes ids, order paths
 * and time stamps in fixed forms. Every field is read through the row readers, so values arrive
 * trimmed. The node readers pass straight to those readers, except where the root takes its value
 * from the site's settings. formatId alone turns an order id into a six-digit segment;
 * formatIdPath and orderSegment build on it and share its exceptions.
 */
#include "tarnwick/utils/Nodes.h"

#include "corvel/text/Blank.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/Settings.h"
#include "tarnwick/db/tree/TreeGuiNode.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace tarnwick {

namespace {

// The 80 characters a basename may use. The trailing blank is one of them, and folder names later
// turn blanks into dashes.
constexpr std::string_view basenameChars =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz;?:@&=+$,-.!~*'() ";
constexpr std::string_view defaultMarker = "[default";
// The largest value that fits six digits, so every formatted segment has the same width.
constexpr unsigned long maxOrderId = 999999;

// When the text is shorter than the prefix, compare sees only the characters that exist and
// reports a difference.
bool startsWith(const std::string& text, std::string_view prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The output folder holds these folders itself; a node folder of the same name would mix
// with them.
bool isOutputFolderName(const std::string& text)
{
    return text == "css" || text == "images" || text == "download";
}

}  // namespace

bool isCheckedValue(const std::string& text) { return text == "1"; }
bool isChecked(const RowMap& row) { return isCheckedValue(rowChecked(row)); }
// Placeholders start with '['. An empty text also counts as a placeholder.
bool isNotPlaceholder(const std::string& text) { return !text.empty() && text[0] != '['; }
bool isNotDefaultName(const std::string& text) { return !text.empty() && !startsWith(text, defaultMarker); }

bool isValidBasename(const std::string& text)
{
    if (!isNotDefaultName(text))
        return false;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 127 || basenameChars.find(c) == std::string_view::npos)
            return false;
    // Names such as "." or ".." would name the folder itself or its parent, so names made only of
    // dots are refused; "a.b" passes.
    bool onlyDots = text.find_first_not_of('.') == std::string::npos;
    return !onlyDots && !isOutputFolderName(text);
}

bool isStatusPublished(const std::string& text) { return text == statusPublished; }
bool isTypeCategory(const std::string& text) { return text == typeCategory; }
bool isEntryOrPageType(const std::string& text) { return text == typeEntry || text == typePage; }

bool hasRealTitle(const TreeGuiNode* node) { return node && isNotDefaultName(rowTitle(node->record)); }

// Only entries and pages need a body. A missing node, a category or any other type passes. An
// entry whose body is empty, or only blanks since reads are trimmed, fails.
bool hasRequiredBody(const TreeGuiNode* node)
{
    return !node || !isEntryOrPage(node) || !rowBody(node->record).empty();
}

bool isPublished(const TreeGuiNode* node) { return node && isStatusPublished(nodeStatus(*node)); }
bool isCategory(const TreeGuiNode* node) { return node && isTypeCategory(nodeType(*node)); }
bool isEntryOrPage(const TreeGuiNode* node) { return node && isEntryOrPageType(rowType(node->record)); }
bool hasId(const TreeGuiNode* node) { return node && !rowId(node->record).empty(); }

bool containsNode(const NodeList& nodes, const TreeGuiNode* node)
{
    return std::any_of(nodes.begin(), nodes.end(), [node](const NodePtr& n) { return n.get() == node; });
}

std::string spacesToDashes(const std::string& text)
{
    std::string result = text;
    std::replace(result.begin(), result.end(), ' ', '-');
    return result;
}

std::string formatId(const std::string& text)
{
    if (text.empty())
        return {};
    if (text.find_first_not_of("0123456789") != std::string::npos)
        throw std::invalid_argument(fmt::format("not a decimal id: '{}'", text));
    // Leading zeros are dropped, and an all-zero text becomes "0": "0042" gives "000042" and "000"
    // gives "000000". The value is checked after each digit, so "1234567" throws at its seventh
    // digit, before unsigned long could overflow.
    std::size_t first = text.find_first_not_of('0');
    std::string_view digits = first == std::string::npos ? std::string_view("0")
                                                         : std::string_view(text).substr(first);
    unsigned long value = 0;
    for (char c : digits) {
        value = value * 10 + static_cast<unsigned long>(c - '0');
        if (value > maxOrderId)
            throw std::out_of_range(fmt::format("order id {} has more than six digits", text));
    }
    return fmt::format("{:06}", value);
}

// Joins the formatted ids with one blank, so {"3", "12"} gives "000003 000012". A bad id throws
// from formatId and no partial path is returned.
std::string formatIdPath(const std::vector<std::string>& ids)
{
    std::string path;
    for (const auto& id : ids) {
        if (!path.empty())
            path += ' ';
        path += formatId(id);
    }
    return path;
}

std::string orderSegment(const TreeGuiNode& node) { return formatId(nodeOrderId(node)); }

// The stored order ids, trimmed but not padded, in list order, in the form setNodeOrderIds takes
// back.
std::vector<std::string> orderIdsOf(const NodeList& nodes)
{
    std::vector<std::string> ids;
    ids.reserve(nodes.size());
    for (const auto& node : nodes)
        ids.push_back(rowOrderId(node->record));
    return ids;
}

bool isValidSiteId(const std::string& id)
{
    // The first character rules out the empty case and a leading zero before the digit scan: "",
    // "0" and "07" fail, "42" passes, and eleven digits fail on length.
    if (id.empty() || id.size() > 10 || id[0] < '1' || id[0] > '9')
        return false;
    return id.find_first_not_of("0123456789") == std::string::npos;
}

std::string siteFilePath(const std::string& siteId)
{
    if (!isValidSiteId(siteId))
        throw std::invalid_argument("invalid site id: " + siteId);
    // The id is checked first because it becomes part of a file name. "42" gives the data folder
    // followed by "42.site".
    return config::dataFolder() + siteId + ".site";
}

std::string formatTime(const std::tm& t)
{
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets. Every field is zero-padded to
    // a fixed width.
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                       t.tm_hour, t.tm_min, t.tm_sec);
}

std::string formatTime(std::chrono::system_clock::time_point time)
{
    std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    // localtime_r fills this local struct rather than a shared one.
    localtime_r(&seconds, &local);
    return formatTime(local);
}

std::string unescapeLineEnds(const std::string& text)
{
    // After each replacement the search resumes one place on, past the single character just
    // written. So backslash-r backslash-n becomes CR LF over the two passes.
    auto replaceAll = [](std::string s, std::string_view from, char to) {
        for (std::size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + 1))
            s.replace(pos, from.size(), 1, to);
        return s;
    };
    return replaceAll(replaceAll(text, "\\r", '\r'), "\\n", '\n');
}

std::string nodeAboutId(const TreeGuiNode& node)
{
    // The root's about id comes from the site's settings, not from its record. Blanks are removed
    // in both cases.
    return corvel::text::withoutBlanks(node.isRoot() ? db::settings().aboutId() : rowAboutId(node.record));
}
std::string nodeBelongto(const TreeGuiNode& node) { return rowBelongto(node.record); }
std::string nodeBody(const TreeGuiNode& node) { return rowBody(node.record); }
std::string nodeChildType(const TreeGuiNode& node) { return rowChildType(node.record); }
std::string nodeId(const TreeGuiNode& node) { return rowId(node.record); }
std::string nodeLinks(const TreeGuiNode& node) { return node.isRoot() ? db::settings().siteLinks() : rowLinks(node.record); }
std::string nodeNav(const TreeGuiNode& node) { return rowNav(node.record); }
std::string nodeOrderId(const TreeGuiNode& node) { return rowOrderId(node.record); }
std::string nodePostCount(const TreeGuiNode& node)
{
    // The root's post count comes from the site's settings, so a value in the root's record is
    // never read.
    return node.isRoot() ? db::settings().getPostCount() : rowPostCount(node.record);
}
std::string nodeStatus(const TreeGuiNode& node) { return rowStatus(node.record); }
std::string nodeStickyId(const TreeGuiNode& node)
{
    return corvel::text::withoutBlanks(node.isRoot() ? db::settings().stickyId() : rowStickyId(node.record));
}
std::string nodeTitle(const TreeGuiNode& node) { return node.isRoot() ? db::settings().siteName() : rowTitle(node.record); }
std::string nodeType(const TreeGuiNode& node) { return rowType(node.record); }
std::string nodeTypeName(const TreeGuiNode& node) { return db::typeNameOfCode(nodeType(node)); }
std::string nodeHtmlHeadEnd(const TreeGuiNode& node) { return rowHtmlHeadEnd(node.record); }
std::string nodeHeaderInnerEnd(const TreeGuiNode& node) { return rowHeaderInnerEnd(node.record); }
std::string nodeEntryBodyTop(const TreeGuiNode& node) { return rowEntryBodyTop(node.record); }
std::string nodeEntryBodyCenter(const TreeGuiNode& node) { return rowEntryBodyCenter(node.record); }
std::string nodeEntryBodyEnd(const TreeGuiNode& node) { return rowEntryBodyEnd(node.record); }
std::string nodeBetaColumnsLeftEnd(const TreeGuiNode& node) { return rowBetaColumnsLeftEnd(node.record); }
std::string nodeBetaColumnsRightEnd(const TreeGuiNode& node) { return rowBetaColumnsRightEnd(node.record); }
std::string nodeFooterContentEnd(const TreeGuiNode& node) { return rowFooterContentEnd(node.record); }
std::string nodeFooterContentPoweredEnd(const TreeGuiNode& node) { return rowFooterContentPoweredEnd(node.record); }

}  // namespace tarnwick
