#include "tarnwick/db/tree/SharedNodeList.h"

#include "tarnwick/db/tree/TreeGuiNode.h"

namespace tarnwick::db::tree {

const NodeList SharedNodeList::empty_;

SharedNodeList::SharedNodeList(NodeList nodes) : list_(std::make_shared<const NodeList>(std::move(nodes))) {}

SharedNodeList SharedNodeList::childrenOf(const TreeGuiNode& owner, const TreeGuiNode& holder)
{
    SharedNodeList view;
    // Both are aliasing pointers to the children: one sharing the owner's ownership, one
    // owning nothing.
    std::shared_ptr<const void> keep;
    if (&owner != &holder)
        keep = owner.shared_from_this();
    view.list_ = std::shared_ptr<const NodeList>(keep, &owner.children);
    view.viewOf_ = &owner;
    return view;
}

SharedNodeList SharedNodeList::heldBy(const TreeGuiNode& holder) const
{
    return viewOf_ ? childrenOf(*viewOf_, holder) : *this;
}

}  // namespace tarnwick::db::tree
