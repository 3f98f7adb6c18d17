/*
 * Writes changes to stored nodes into the entry table. treeUpdate and treeUpdateMoved share
 * storeNode: it aligns the record's parent and path with the live tree, updates the row and, for a
 * move, the stored paths below it. On success it clears the dirty flag and runs treeNodeTrigger,
 * which refreshes a category's about and sticky caches through the node's own lookups. The batch
 * functions compute each path from memory, so the caller sets order ids and parents before calling
 * them.
 */
#include "tarnwick/db/tree/TreeUpdate.h"

#include "tarnwick/config/Logger.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/db/tree/TreeStore.h"
#include "tarnwick/utils/Nodes.h"

#include <fmt/format.h>

#include <algorithm>

namespace tarnwick::db::tree {

using config::logger;

namespace {

// Changes the record itself before any statement runs, and a failed store does not undo this; a
// caller that must undo takes a TreeSnapshot first. A node without a parent gets an empty parent
// id.
void alignWithTree(TreeGuiNode& node)
{
    NodePtr parent = node.parentNode();
    setRowParent(node.record, parent ? nodeId(*parent) : std::string());
    setRowBelongto(node.record, node.computeBelongto());
}

// Stores the node's row (and, for a moved node, its descendants' paths) in one transaction.
bool storeNode(TreeGuiNode& node, bool moved)
{
    // The root stands for the site and has no row; an unstored node has none yet.
    if (node.isRoot() || !hasId(&node))
        return false;
    Work work;
    try {
        // Inside the try because computeBelongto throws for a detached node; that throw is logged
        // and answers false.
        alignWithTree(node);
        BoundSql update = updateRowSql(node);
        work.begin();
        work.runOneRow(update.sql, update.values);
        if (moved)
            rewriteDescendantPaths(work, entryTable(), nodeId(node), rowBelongto(node.record));
        work.commit();
    } catch (const std::exception& e) {
        if (moved)
            logger().error("treeUpdateMoved catch exception: {}, database error: {}, sql: {}", e.what(), lastError(),
                           work.sql);
        else
            logger().error("treeUpdate catch {} {}, sql: {}", e.what(), lastError(), work.sql);
        return false;
    }
    node.dirty = false;
    treeNodeTrigger(node);
    return true;
}

// Compares a comma-separated id list with the cached nodes position by position: "12,7" matches
// nodes 12 then 7 but not 7 then 12, and a list of another length never matches.
bool sameIds(const NodeList& cached, const std::string& listed)
{
    std::vector<std::string> ids;
    std::size_t start = 0;
    for (std::size_t comma; (comma = listed.find(',', start)) != std::string::npos; start = comma + 1)
        ids.push_back(listed.substr(start, comma - start));
    ids.push_back(listed.substr(start));
    if (ids.size() != cached.size())
        return false;
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (nodeId(*cached[i]) != ids[i])
            return false;
    return true;
}

}  // namespace

bool treeUpdate(TreeGuiNode& node) { return storeNode(node, false); }

bool treeUpdateMoved(TreeGuiNode& node) { return storeNode(node, true); }

void treeNodeTrigger(TreeGuiNode& node)
{
    try {
        if (!isTypeCategory(rowType(node.record)))
            return;
        // A cache that no longer matches the category's own ids would keep showing what the
        // user removed or replaced.
        std::string aboutId = nodeAboutId(node);
        if (aboutId.empty()) {
            node.aboutNode.reset();
        } else if (!node.aboutNode || nodeId(*node.aboutNode) != aboutId) {
            node.aboutNode.reset();
            // getAboutNode keeps its result, so the stale node is dropped first to force a new
            // search.
            node.getAboutNode();
        }
        // A sticky failure is caught on its own and logged; an about failure, caught outside,
        // skips the sticky refresh.
        try {
            std::string stickyId = nodeStickyId(node);
            if (stickyId.empty()) {
                node.stickyNodes.clear();
            } else if (node.stickyNodes.empty() || !sameIds(node.stickyNodes, stickyId)) {
                node.stickyNodes.clear();
                node.getStickyNodes();
            }
        } catch (const std::exception& e) {
            logger().error("treeNodeTriggerStickyNodes catch {}", e.what());
        }
    } catch (const std::exception& e) {
        logger().error("treeNodeTrigger catch {}", e.what());
    }
}

bool treeUpdateOrderId(const NodeList& nodes)
{
    if (nodes.empty())
        return false;
    Work work;
    try {
        std::string table = entryTable();
        std::string update = fmt::format("UPDATE {} SET {}=?, {}=? WHERE {}=?;", quoteName(table), quoteName("order_id"),
                                         quoteName("belongto"), quoteName("id"));
        work.begin();
        for (const auto& node : nodes) {
            // The path comes from memory, built from the order id the caller already put in the
            // record.
            std::string path = node->computeBelongto();
            work.runOneRow(update, {idValue(nodeOrderId(*node)), textValue(path), idValue(nodeId(*node))});
            rewriteDescendantPaths(work, table, nodeId(*node), path);
        }
        work.commit();
    } catch (const std::exception& e) {
        logger().error("treeUpdateOrderId catch exception: {}, database error: {}, sql: {}", e.what(), lastError(),
                       work.sql);
        return false;
    }
    // Records change only after the commit, so a failed batch leaves them as they were.
    for (const auto& node : nodes)
        setLoadedPaths(*node);
    return true;
}

bool treeUpdateBelongto(const NodeList& nodes)
{
    if (nodes.empty())
        return false;
    Work work;
    try {
        std::string update = fmt::format("UPDATE {} SET {}=? WHERE {}=?;", quoteName(entryTable()),
                                         quoteName("belongto"), quoteName("id"));
        work.begin();
        // Only the listed rows change; the stored paths of their descendants are not rewritten
        // here.
        for (const auto& node : nodes)
            work.runOneRow(update, {textValue(node->computeBelongto()), idValue(nodeId(*node))});
        work.commit();
    } catch (const std::exception& e) {
        logger().error("treeUpdateBelongto catch exception: {}, database error: {}, sql: {}", e.what(), lastError(),
                       work.sql);
        return false;
    }
    return true;
}

}  // namespace tarnwick::db::tree
