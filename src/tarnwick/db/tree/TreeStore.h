// Helpers shared by the node storage statements and the tree node: the row values of a
// record, the rewrite of a subtree's stored paths, and the undo of in-memory changes when a
// batch fails.
#pragma once

#include "tarnwick/db/Sql.h"
#include "tarnwick/db/tree/TreeGuiNodeFwd.h"

#include <string>
#include <utility>
#include <vector>

namespace tarnwick::db::tree {

// The entry columns stored from a record: all but "id".
const std::vector<std::string>& storedColumns();
// The record's value of each stored column, trimmed; NULL for an empty one.
Values recordValues(const RowMap& record);
// The UPDATE of every stored column of the node's row.
BoundSql updateRowSql(const TreeGuiNode& node);

// Within the open transaction of `work`: gives every stored descendant of the row `id` the
// path of its parent followed by its own six-digit order id, going down the parent links
// (so that rows not loaded in memory follow too). Each row must change.
void rewriteDescendantPaths(Work& work, const std::string& table, const std::string& id, const std::string& path);

// Sets "belongto" of the node and of its loaded descendants to their computed paths, without
// loading anything.
void setLoadedPaths(TreeGuiNode& node);

// The records (and, where taken, children lists) of nodes as they were, to put back when a
// batch that changed them in memory fails.
class TreeSnapshot {
public:
    // The records of the node and of its loaded descendants.
    void takeSubtree(const NodePtr& node);
    // The children list of the node.
    void takeChildren(const NodePtr& node);
    void restore();

private:
    std::vector<std::pair<NodePtr, RowMap>> records_;
    std::vector<std::pair<NodePtr, NodeList>> children_;
};

}  // namespace tarnwick::db::tree
