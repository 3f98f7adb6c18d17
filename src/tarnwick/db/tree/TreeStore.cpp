/*
 * Builds the statements and in-memory updates that the insert, update and reorder code share.
 * storedColumns fixes one column order, and recordValues and updateRowSql both follow it, so each
 * SET placeholder meets its value. rewriteDescendantPaths walks the stored parent links inside a
 * caller's transaction; setLoadedPaths does the same for the nodes in memory. TreeSnapshot is
 * filled before a batch changes nodes, and the caller restores it when the batch fails.
 */
#include "tarnwick/db/tree/TreeStore.h"

#include "tarnwick/db/DB.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/utils/Nodes.h"

#include <fmt/format.h>

#include <deque>
#include <set>

namespace tarnwick::db::tree {

const std::vector<std::string>& storedColumns()
{
    // Built once, on first use; the first entry column is skipped.
    static const std::vector<std::string> columns(entryColumns.begin() + 1, entryColumns.end());
    return columns;
}

Values recordValues(const RowMap& record)
{
    Values values;
    values.reserve(storedColumns().size());
    for (const auto& column : storedColumns())
        values.push_back(textOrNull(getField(record, column)));
    return values;
}

BoundSql updateRowSql(const TreeGuiNode& node)
{
    std::string set;
    for (const auto& column : storedColumns())
        set += (set.empty() ? "" : ",") + quoteName(column) + "=?";
    BoundSql update{fmt::format("UPDATE {} SET {} WHERE {}=?;", quoteName(entryTable()), set, quoteName("id")),
                    recordValues(node.record)};
    // The id comes last, binding the WHERE placeholder after every SET one.
    update.values.push_back(idValue(nodeId(node)));
    return update;
}

void rewriteDescendantPaths(Work& work, const std::string& table, const std::string& id, const std::string& path)
{
    const std::string select = fmt::format("SELECT {},{} FROM {} WHERE {} = ?;", quoteName("id"),
                                           quoteName("order_id"), quoteName(table), quoteName("parent"));
    const std::string update =
        fmt::format("UPDATE {} SET {}=? WHERE {}=?;", quoteName(table), quoteName("belongto"), quoteName("id"));
    // Breadth-first, so a child's path is built from its parent's new path: parent path "000000
    // 000003" and order id 7 give "000000 000003 000007".
    std::deque<std::pair<std::string, std::string>> pending{{id, path}};
    // A damaged table could link a row below itself; visit every row once.
    std::set<std::string> seen{id};
    while (!pending.empty()) {
        auto [parentId, parentPath] = pending.front();
        pending.pop_front();
        // The child rows are read out in full before their updates run through the same work.
        std::vector<std::pair<std::string, std::string>> rows;
        for (bool row = work.run(select, {textValue(parentId)}); row; row = work.cursor().next())
            rows.emplace_back(work.cursor().getText(0), work.cursor().getText(1));
        for (const auto& [childId, orderId] : rows) {
            if (!seen.insert(childId).second)
                continue;
            std::string childPath = parentPath + " " + formatId(orderId);
            work.runOneRow(update, {textValue(childPath), idValue(childId)});
            pending.emplace_back(childId, childPath);
        }
    }
}

void setLoadedPaths(TreeGuiNode& node)
{
    setNodeBelongto(node, node.computeBelongto());
    for (const auto& child : node.children)
        setLoadedPaths(*child);
}

void TreeSnapshot::takeSubtree(const NodePtr& node)
{
    records_.emplace_back(node, node->record);
    for (const auto& child : node->children)
        takeSubtree(child);
}

void TreeSnapshot::takeChildren(const NodePtr& node) { children_.emplace_back(node, node->children); }

void TreeSnapshot::restore()
{
    // Records are put back first, then children lists; a node taken twice ends as its later
    // snapshot.
    for (auto& [node, record] : records_)
        node->record = record;
    for (auto& [node, children] : children_)
        node->children = children;
}

}  // namespace tarnwick::db::tree
