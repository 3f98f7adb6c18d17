/*
 * Supplies the lazy tree viewer with parents, child counts and children of TreeGuiNode elements.
 * Each read of children runs inside a ReadWatch, and showFailedTreeRead reports a failed read on
 * the status line after it.
 */
#include "tarnwick/extends/tree/TreeContentProvider.h"

#include "tarnwick/Utils.h"
#include "tarnwick/db/tree/TreeGuiNode.h"

namespace tarnwick::extends::tree {

using db::tree::NodePtr;
using db::tree::TreeGuiNode;
using platform::toolkit::Element;

void showFailedTreeRead(const db::ReadWatch& reads)
{
    if (reads.failed())
        showStatusError("The site's tree could not be read: " + reads.reason());
}

Element TreeContentProvider::getParent(const Element& element)
{
    NodePtr node = element.as<TreeGuiNode>();
    return node ? Element(node->parentNode()) : Element();
}

void TreeContentProvider::updateChildCount(const Element& element, int)
{
    int count = 0;
    db::ReadWatch reads;
    // A node whose record has no id gets count 0, as does any element that is not a TreeGuiNode.
    if (NodePtr node = element.as<TreeGuiNode>(); node && !rowId(node->record).empty())
        count = static_cast<int>(node->childCount());
    viewer_.setChildCount(element, count);
    showFailedTreeRead(reads);
}

void TreeContentProvider::updateElement(const Element& parent, int index)
{
    NodePtr node = parent.as<TreeGuiNode>();
    if (!node || index < 0)
        return;
    db::ReadWatch reads;
    const auto& children = node->getChildren();
    // Reported before the bounds check, so a failed read that leaves too few children still shows
    // an error.
    showFailedTreeRead(reads);
    if (static_cast<std::size_t>(index) >= children.size())
        return;
    Element child(children[static_cast<std::size_t>(index)]);
    viewer_.replace(parent, index, child);
    updateChildCount(child, -1);
}

}  // namespace tarnwick::extends::tree
