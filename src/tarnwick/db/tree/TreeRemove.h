// Deletes a node's row from the active site's entry table.
#pragma once

#include "tarnwick/db/tree/TreeGuiNodeFwd.h"

namespace tarnwick::db::tree {

// Deletes only the node's own row, and only when no stored row names it as parent. True when
// the row was deleted; the root and an unstored node answer false.
bool treeRemove(const TreeGuiNode& node);

}  // namespace tarnwick::db::tree
