// Loads nodes from the active site's entry table.
#pragma once

#include "tarnwick/db/tree/TreeGuiNodeFwd.h"

#include <string>
#include <unordered_map>

namespace tarnwick::db::tree {

// Appends the node's stored children, clean, in the site's entry order (by order id) with
// one indexed query. On a failure it is logged, noted for the ReadWatch of the command that
// asked (DB.h) and no child is appended. The root's first load in a run (per site and opening
// of the database) also names in the log the rows whose parents lead round in a ring.
void treeGetChildren(TreeGuiNode& node);

// The published entries anywhere below the category (by stored path), at most `limit`,
// ordered by the column in the site's entry order: entry id to position 0, 1, 2, ...
// The column must be one of the entry table's; a failure is logged, noted as treeGetChildren
// notes it, and answers the map so far.
std::unordered_map<std::string, int> treeGetEntries_idAA(const TreeGuiNode& category,
                                                         const std::string& orderColumn,
                                                         const std::string& limit);

}  // namespace tarnwick::db::tree
