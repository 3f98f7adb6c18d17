// The content tree's selection: the only way the rest of the window reads or sets which node is
// selected. Everything answers "none" (an empty path, null) while there is no main window or its
// tree has not been built. User-interface thread only.
#pragma once

#include "platform/toolkit/TreeViewer.h"
#include "tarnwick/db/tree/TreeGuiNodeFwd.h"

namespace tarnwick {

using platform::toolkit::TreeItem;
using platform::toolkit::TreePath;

// The main window's content-tree viewer, or null.
platform::toolkit::TreeViewer* contentTreeViewer();

// Selects the path's node (its parents expanded) and scrolls it into view; no Selection event.
void selectNode(const TreePath& path);
// The path of the first selected item; empty when nothing is selected.
TreePath getSelectedPath();
// The first selected item, or null.
TreeItem* getSelectedItem();
// The node of the first selected item, or null.
db::tree::NodePtr getSelectedNode();
// The path's last segment when it is a node, else null.
db::tree::NodePtr nodeOfPath(const TreePath& path);
// The path of a node in the tree: its ancestors below the root, then the node.
TreePath pathOfNode(const db::tree::NodePtr& node);

}  // namespace tarnwick
