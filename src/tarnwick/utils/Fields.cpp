/*
 * Reads and writes named fields of a row map. Each getter looks up one key and returns the value
 * passed through corvel::text::trimmed, or an empty string when the key is absent. Each setter
 * stores the value as given, adding the key or overwriting it. The per-column helpers only fix the
 * key strings. The node setters write into a tree node's record in place, and setNodeOrderIds
 * gives a list of nodes their order ids by position.
 */
#include "tarnwick/utils/Fields.h"

#include "corvel/text/Blank.h"
#include "tarnwick/db/tree/TreeGuiNode.h"

#include <stdexcept>

namespace tarnwick {

std::string getField(const RowMap& row, std::string_view key)
{
    // A missing key and a present but empty value both come back as "", so callers cannot tell
    // them apart. Only a found value goes through trimmed.
    auto it = row.find(key);
    return it == row.end() ? std::string() : corvel::text::trimmed(it->second);
}

// operator[] inserts the key when it is absent and overwrites it otherwise. The value is stored
// untrimmed, so a later getField of the same key may return fewer characters than were written.
void setField(RowMap& row, std::string_view key, const std::string& value) { row[key] = value; }

// A linear scan over the whole map in its iteration order. It returns the first key whose stored
// value equals `value` exactly, with no trimming. When nothing matches the result is "", which
// cannot be told from a match under an empty key.
std::string getKeyOf(const RowMap& map, const std::string& value)
{
    for (const auto& [key, stored] : map)
        if (stored == value)
            return key;
    return {};
}

// One reader per column, each naming its key once. Every one goes through getField, so an absent
// column reads as "" and a present one reads trimmed.
std::string rowAboutId(const RowMap& row) { return getField(row, "about_id"); }
std::string rowAuthor(const RowMap& row) { return getField(row, "author"); }
std::string rowBasename(const RowMap& row) { return getField(row, "basename"); }
std::string rowBelongto(const RowMap& row) { return getField(row, "belongto"); }
std::string rowBody(const RowMap& row) { return getField(row, "body"); }
std::string rowChecked(const RowMap& row) { return getField(row, "checked"); }
std::string rowCreatedOn(const RowMap& row) { return getField(row, "created_on"); }
std::string rowChildType(const RowMap& row) { return getField(row, "child_type"); }
std::string rowDescription(const RowMap& row) { return getField(row, "description"); }
std::string rowId(const RowMap& row) { return getField(row, "id"); }
std::string rowKeywords(const RowMap& row) { return getField(row, "keywords"); }
std::string rowLinks(const RowMap& row) { return getField(row, "links"); }
std::string rowLocale(const RowMap& row) { return getField(row, "locale"); }
std::string rowModifiedOn(const RowMap& row) { return getField(row, "modified_on"); }
std::string rowName(const RowMap& row) { return getField(row, "name"); }
std::string rowNav(const RowMap& row) { return getField(row, "nav"); }
std::string rowNickname(const RowMap& row) { return getField(row, "nickname"); }
std::string rowOrderId(const RowMap& row) { return getField(row, "order_id"); }
std::string rowPostCount(const RowMap& row) { return getField(row, "post_count"); }
std::string rowStatus(const RowMap& row) { return getField(row, "status"); }
std::string rowStickyId(const RowMap& row) { return getField(row, "sticky_id"); }
std::string rowTemplate(const RowMap& row) { return getField(row, "template"); }
std::string rowTitle(const RowMap& row) { return getField(row, "title"); }
std::string rowType(const RowMap& row) { return getField(row, "type"); }
std::string rowHtmlHeadEnd(const RowMap& row) { return getField(row, "html_head_end"); }
std::string rowHeaderInnerEnd(const RowMap& row) { return getField(row, "header_inner_end"); }
std::string rowEntryBodyTop(const RowMap& row) { return getField(row, "entry_body_top"); }
std::string rowEntryBodyCenter(const RowMap& row) { return getField(row, "entry_body_center"); }
std::string rowEntryBodyEnd(const RowMap& row) { return getField(row, "entry_body_end"); }
std::string rowBetaColumnsLeftEnd(const RowMap& row) { return getField(row, "beta_columns_left_end"); }
std::string rowBetaColumnsRightEnd(const RowMap& row) { return getField(row, "beta_columns_right_end"); }
std::string rowFooterContentEnd(const RowMap& row) { return getField(row, "footer_content_end"); }
std::string rowFooterContentPoweredEnd(const RowMap& row) { return getField(row, "footer_content_powered_end"); }

// One writer per column, each going through setField. Writing a column the row lacks adds it;
// writing an empty string keeps the key with an empty value.
void setRowAboutId(RowMap& row, const std::string& value) { setField(row, "about_id", value); }
void setRowAuthor(RowMap& row, const std::string& value) { setField(row, "author", value); }
void setRowBasename(RowMap& row, const std::string& value) { setField(row, "basename", value); }
void setRowBelongto(RowMap& row, const std::string& value) { setField(row, "belongto", value); }
void setRowBody(RowMap& row, const std::string& value) { setField(row, "body", value); }
void setRowChecked(RowMap& row, const std::string& value) { setField(row, "checked", value); }
void setRowCreatedOn(RowMap& row, const std::string& value) { setField(row, "created_on", value); }
void setRowChildType(RowMap& row, const std::string& value) { setField(row, "child_type", value); }
void setRowDescription(RowMap& row, const std::string& value) { setField(row, "description", value); }
void setRowId(RowMap& row, const std::string& value) { setField(row, "id", value); }
void setRowKeywords(RowMap& row, const std::string& value) { setField(row, "keywords", value); }
void setRowLinks(RowMap& row, const std::string& value) { setField(row, "links", value); }
void setRowLocale(RowMap& row, const std::string& value) { setField(row, "locale", value); }
void setRowModifiedOn(RowMap& row, const std::string& value) { setField(row, "modified_on", value); }
void setRowName(RowMap& row, const std::string& value) { setField(row, "name", value); }
void setRowNav(RowMap& row, const std::string& value) { setField(row, "nav", value); }
void setRowOrderId(RowMap& row, const std::string& value) { setField(row, "order_id", value); }
void setRowParent(RowMap& row, const std::string& value) { setField(row, "parent", value); }
void setRowStatus(RowMap& row, const std::string& value) { setField(row, "status", value); }
void setRowStickyId(RowMap& row, const std::string& value) { setField(row, "sticky_id", value); }
void setRowTemplate(RowMap& row, const std::string& value) { setField(row, "template", value); }
void setRowTitle(RowMap& row, const std::string& value) { setField(row, "title", value); }
void setRowType(RowMap& row, const std::string& value) { setField(row, "type", value); }
void setRowHtmlHeadEnd(RowMap& row, const std::string& value) { setField(row, "html_head_end", value); }
void setRowHeaderInnerEnd(RowMap& row, const std::string& value) { setField(row, "header_inner_end", value); }
void setRowEntryBodyTop(RowMap& row, const std::string& value) { setField(row, "entry_body_top", value); }
void setRowEntryBodyCenter(RowMap& row, const std::string& value) { setField(row, "entry_body_center", value); }
void setRowEntryBodyEnd(RowMap& row, const std::string& value) { setField(row, "entry_body_end", value); }
void setRowBetaColumnsLeftEnd(RowMap& row, const std::string& value) { setField(row, "beta_columns_left_end", value); }
void setRowBetaColumnsRightEnd(RowMap& row, const std::string& value) { setField(row, "beta_columns_right_end", value); }
void setRowFooterContentEnd(RowMap& row, const std::string& value) { setField(row, "footer_content_end", value); }
// The same as the one-line setters above, split only for length.
void setRowFooterContentPoweredEnd(RowMap& row, const std::string& value)
{
    setField(row, "footer_content_powered_end", value);
}

// These write into node.record itself, so the change is visible through every pointer to that
// node.
void setNodeBelongto(db::tree::TreeGuiNode& node, const std::string& value) { setRowBelongto(node.record, value); }
void setNodeChildType(db::tree::TreeGuiNode& node, const std::string& value) { setRowChildType(node.record, value); }
void setNodeOrderId(db::tree::TreeGuiNode& node, const std::string& value) { setRowOrderId(node.record, value); }

// Pairs the lists by index: nodes[i] receives orderIds[i]. For example, nodes {A, B} with ids
// {"1", "2"} give A "1" and B "2". Two empty lists change nothing.
void setNodeOrderIds(const db::tree::NodeList& nodes, const std::vector<std::string>& orderIds)
{
    // The length check comes before any write, so a mismatch throws std::invalid_argument and
    // leaves every node unchanged rather than partly renumbered.
    if (nodes.size() != orderIds.size())
        throw std::invalid_argument("setNodeOrderIds: lists of different length");
    // Each element is dereferenced, so every pointer in `nodes` must refer to a node.
    for (std::size_t i = 0; i < nodes.size(); ++i)
        setNodeOrderId(*nodes[i], orderIds[i]);
}

}  // namespace tarnwick
