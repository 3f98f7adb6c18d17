#include "tarnwick/extends/tree/TreeContentProvider.h"

#include "tarnwick/Utils.h"
#include "tarnwick/db/tree/TreeGuiNode.h"

namespace tarnwick::extends::tree {

using db::tree::NodePtr;
using db::tree::TreeGuiNode;
using platform::toolkit::Element;

Element TreeContentProvider::getParent(const Element& element)
{
    NodePtr node = element.as<TreeGuiNode>();
    return node ? Element(node->parentNode()) : Element();
}

void TreeContentProvider::updateChildCount(const Element& element, int)
{
    int count = 0;
    if (NodePtr node = element.as<TreeGuiNode>(); node && !rowId(node->record).empty())
        count = static_cast<int>(node->childCount());
    viewer_.setChildCount(element, count);
}

void TreeContentProvider::updateElement(const Element& parent, int index)
{
    NodePtr node = parent.as<TreeGuiNode>();
    if (!node || index < 0)
        return;
    const auto& children = node->getChildren();
    if (static_cast<std::size_t>(index) >= children.size())
        return;
    Element child(children[static_cast<std::size_t>(index)]);
    viewer_.replace(parent, index, child);
    updateChildCount(child, -1);
}

}  // namespace tarnwick::extends::tree
