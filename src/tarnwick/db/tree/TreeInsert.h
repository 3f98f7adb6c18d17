// Stores a new node in the active site's entry table.
#pragma once

#include "tarnwick/db/tree/TreeGuiNodeFwd.h"

namespace tarnwick::db::tree {

// Stamps "created_on" and "modified_on", takes "parent" from the live tree and refuses, with
// an error box, a record whose basename, title, status, parent or type is empty. Then, in one
// transaction, inserts the row and gives the node its id, its order id (both the new row id)
// and its path. On success the node is clean and true is returned; on a failure nothing is
// stored, the node keeps no id and stays dirty, and the failure is logged.
// The root is never stored: false.
bool treeInsert(TreeGuiNode& node);

}  // namespace tarnwick::db::tree
