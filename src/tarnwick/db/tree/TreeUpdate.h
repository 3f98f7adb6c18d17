// Updates stored nodes in the active site's entry table. Every batch runs in one
// transaction, each of its statements must change its row, and a failure rolls the whole
// batch back; failures are logged and answer false.
#pragma once

#include "tarnwick/db/tree/TreeGuiNodeFwd.h"

namespace tarnwick::db::tree {

// Sets the record's "parent" and "belongto" from the live tree and writes every column of
// the record to the node's row. On success the node is clean and its caches are refreshed.
// The root and an unstored node have no row: false, and nothing is logged.
bool treeUpdate(TreeGuiNode& node);
// As treeUpdate, for a node that moved to another parent: in the same transaction the stored
// path of every descendant row (loaded or not) is rewritten along the parent links.
bool treeUpdateMoved(TreeGuiNode& node);
// After a category is stored: refreshes its cached about node and sticky nodes when its own
// ids no longer match them (empties them when it has none).
void treeNodeTrigger(TreeGuiNode& node);
// The order batch of a reorder: each node's order id and path, and every descendant row's
// path. On success the paths are also set in the records of the nodes and of their loaded
// descendants; on a failure no record is changed. An empty list answers false.
bool treeUpdateOrderId(const NodeList& nodes);
// The path batch: each node's computed path, by id. The records are not changed. An empty
// list answers false.
bool treeUpdateBelongto(const NodeList& nodes);

}  // namespace tarnwick::db::tree
