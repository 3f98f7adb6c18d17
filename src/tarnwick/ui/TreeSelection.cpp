/*
 * Free functions that read or set the content tree's selection through the main window's tree
 * viewer. Each one gives an empty path or null when mainWindow() or its viewer is absent. The node
 * helpers convert between a TreePath, whose segments run from just below the root down to the
 * node, and the NodePtr at its end.
 */
#include "tarnwick/ui/TreeSelection.h"

#include "tarnwick/Tarnwick.h"
#include "tarnwick/db/tree/TreeGuiNode.h"

#include <algorithm>
#include <vector>

namespace tarnwick {

using db::tree::NodePtr;
using db::tree::TreeGuiNode;

platform::toolkit::TreeViewer* contentTreeViewer()
{
    MainWindow* window = mainWindow();
    return window ? window->treeViewer.data() : nullptr;
}

void selectNode(const TreePath& path)
{
    if (auto* viewer = contentTreeViewer())
        viewer->setSelection(path, true);
}

TreePath getSelectedPath()
{
    auto* viewer = contentTreeViewer();
    return viewer ? viewer->getSelectedPath() : TreePath();
}

TreeItem* getSelectedItem()
{
    auto* viewer = contentTreeViewer();
    if (!viewer)
        return nullptr;
    auto items = viewer->getSelectedItems();
    return items.empty() ? nullptr : items.front();
}

NodePtr getSelectedNode()
{
    TreeItem* item = getSelectedItem();
    return item ? item->getData().as<TreeGuiNode>() : nullptr;
}

NodePtr nodeOfPath(const TreePath& path) { return path.getLastSegment().as<TreeGuiNode>(); }

TreePath pathOfNode(const NodePtr& node)
{
    std::vector<platform::toolkit::Element> segments;
    // Walks parent links upward and stops before the root or at a null parent, so the root is
    // never a segment. A null node or the root itself gives an empty path, and reversing puts the
    // top ancestor first.
    for (NodePtr at = node; at && !at->isRoot(); at = at->parentNode())
        segments.emplace_back(at);
    std::reverse(segments.begin(), segments.end());
    return TreePath(std::move(segments));
}

}  // namespace tarnwick
