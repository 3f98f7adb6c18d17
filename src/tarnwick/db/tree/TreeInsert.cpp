/*
 * Stores a new node in one transaction. The row goes in with every stored column, and its new row
 * id becomes both the node's id and its order id. A second statement then writes that order id and
 * the path the id makes possible. A failure at either step puts the record back and leaves the
 * node unstored and dirty.
 */
#include "tarnwick/db/tree/TreeInsert.h"

#include "tarnwick/Utils.h"
#include "tarnwick/config/Logger.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/db/tree/TreeStore.h"
#include "tarnwick/db/tree/TreeUpdate.h"
#include "tarnwick/utils/Nodes.h"

#include <fmt/format.h>

namespace tarnwick::db::tree {

bool treeInsert(TreeGuiNode& node)
{
    if (node.isRoot())
        return false;
    // Both stamps share one reading of the clock, so a new row's created and modified times are
    // equal.
    std::string stamp = formatTime(std::chrono::system_clock::now());
    setRowCreatedOn(node.record, stamp);
    setRowModifiedOn(node.record, stamp);
    // The parent may have been stored after this node was made: take its id as it is now.
    if (NodePtr parent = node.parentNode())
        setRowParent(node.record, nodeId(*parent));
    for (const auto& column : entryNotNullColumns) {
        if (getField(node.record, column).empty()) {
            showError(column + "can not be null", "save not executed");
            return false;
        }
    }

    // The snapshot is taken after the stamps and the parent are set, so a failed insert keeps them
    // in the record.
    RowMap before = node.record;
    Work work;
    try {
        std::string table = entryTable();
        work.begin();
        std::vector<std::pair<std::string, std::string>> values;
        for (const auto& column : storedColumns())
            values.emplace_back(column, getField(node.record, column));
        BoundSql insert = insertSql(table, values, true);
        work.runOneRow(insert.sql, insert.values);
        std::string id = std::to_string(lastInsertId());
        // The path ends with the node's own order id, so the id and order id are set before
        // computeBelongto runs; row id 42 under the root gives order id 42 and path "000000
        // 000042".
        setRowId(node.record, id);
        setRowOrderId(node.record, id);
        setRowBelongto(node.record, node.computeBelongto());
        work.runOneRow(fmt::format("UPDATE {} SET {}=?, {}=? WHERE {}=?;", quoteName(table), quoteName("order_id"),
                                   quoteName("belongto"), quoteName("id")),
                       {idValue(id), textValue(rowBelongto(node.record)), idValue(id)});
        work.commit();
    } catch (const std::exception& e) {
        config::logger().error("treeInsert catch {} {}, sql {}", e.what(), lastError(), work.sql);
        node.record = before;
        setRowId(node.record, "");
        setRowBelongto(node.record, "");
        return false;
    }
    node.dirty = false;
    treeNodeTrigger(node);
    return true;
}

}  // namespace tarnwick::db::tree
