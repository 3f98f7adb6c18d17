// Row maps and the access to their fields. Every read of a record goes through getField, so
// a value read is trimmed of blanks and control white space and never absent; values are
// stored unchanged. The named readers and writers fix the column keys in one place.
#pragma once

#include "tarnwick/db/tree/TreeGuiNodeFwd.h"
#include "tarnwick/utils/RowMap.h"

#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// The key's value without leading and trailing blanks, tabs, line and form feeds and carriage
// returns; the empty text when the key is absent.
std::string getField(const RowMap& row, std::string_view key);
// Adds or replaces the key's value, unchanged.
void setField(RowMap& row, std::string_view key, const std::string& value);
// The key whose value equals the value exactly (no trimming); the empty text when none does.
// Where two keys hold the value, whichever the map meets first.
std::string getKeyOf(const RowMap& map, const std::string& value);

std::string rowAboutId(const RowMap& row);
std::string rowAuthor(const RowMap& row);
std::string rowBasename(const RowMap& row);
std::string rowBelongto(const RowMap& row);
std::string rowBody(const RowMap& row);
std::string rowChecked(const RowMap& row);
std::string rowCreatedOn(const RowMap& row);
std::string rowChildType(const RowMap& row);
std::string rowDescription(const RowMap& row);
std::string rowId(const RowMap& row);
std::string rowKeywords(const RowMap& row);
std::string rowLinks(const RowMap& row);
std::string rowLocale(const RowMap& row);
std::string rowModifiedOn(const RowMap& row);
std::string rowName(const RowMap& row);
std::string rowNav(const RowMap& row);
std::string rowNickname(const RowMap& row);
std::string rowOrderId(const RowMap& row);
std::string rowPostCount(const RowMap& row);
std::string rowStatus(const RowMap& row);
std::string rowStickyId(const RowMap& row);
std::string rowTemplate(const RowMap& row);
std::string rowTitle(const RowMap& row);
std::string rowType(const RowMap& row);
std::string rowHtmlHeadEnd(const RowMap& row);
std::string rowHeaderInnerEnd(const RowMap& row);
std::string rowEntryBodyTop(const RowMap& row);
std::string rowEntryBodyCenter(const RowMap& row);
std::string rowEntryBodyEnd(const RowMap& row);
std::string rowBetaColumnsLeftEnd(const RowMap& row);
std::string rowBetaColumnsRightEnd(const RowMap& row);
std::string rowFooterContentEnd(const RowMap& row);
std::string rowFooterContentPoweredEnd(const RowMap& row);

void setRowAboutId(RowMap& row, const std::string& value);
void setRowAuthor(RowMap& row, const std::string& value);
void setRowBasename(RowMap& row, const std::string& value);
void setRowBelongto(RowMap& row, const std::string& value);
void setRowBody(RowMap& row, const std::string& value);
void setRowChecked(RowMap& row, const std::string& value);
void setRowCreatedOn(RowMap& row, const std::string& value);
void setRowChildType(RowMap& row, const std::string& value);
void setRowDescription(RowMap& row, const std::string& value);
void setRowId(RowMap& row, const std::string& value);
void setRowKeywords(RowMap& row, const std::string& value);
void setRowLinks(RowMap& row, const std::string& value);
void setRowLocale(RowMap& row, const std::string& value);
void setRowModifiedOn(RowMap& row, const std::string& value);
void setRowName(RowMap& row, const std::string& value);
void setRowNav(RowMap& row, const std::string& value);
void setRowOrderId(RowMap& row, const std::string& value);
void setRowParent(RowMap& row, const std::string& value);
void setRowStatus(RowMap& row, const std::string& value);
void setRowStickyId(RowMap& row, const std::string& value);
void setRowTemplate(RowMap& row, const std::string& value);
void setRowTitle(RowMap& row, const std::string& value);
void setRowType(RowMap& row, const std::string& value);
void setRowHtmlHeadEnd(RowMap& row, const std::string& value);
void setRowHeaderInnerEnd(RowMap& row, const std::string& value);
void setRowEntryBodyTop(RowMap& row, const std::string& value);
void setRowEntryBodyCenter(RowMap& row, const std::string& value);
void setRowEntryBodyEnd(RowMap& row, const std::string& value);
void setRowBetaColumnsLeftEnd(RowMap& row, const std::string& value);
void setRowBetaColumnsRightEnd(RowMap& row, const std::string& value);
void setRowFooterContentEnd(RowMap& row, const std::string& value);
void setRowFooterContentPoweredEnd(RowMap& row, const std::string& value);

// Writers on a tree node's record.
void setNodeBelongto(db::tree::TreeGuiNode& node, const std::string& value);
void setNodeChildType(db::tree::TreeGuiNode& node, const std::string& value);
void setNodeOrderId(db::tree::TreeGuiNode& node, const std::string& value);
// Order id i to node i; the caller passes lists of the same length (drag and drop hands the
// order ids of a run of siblings to their new order).
void setNodeOrderIds(const db::tree::NodeList& nodes, const std::vector<std::string>& orderIds);

}  // namespace tarnwick
