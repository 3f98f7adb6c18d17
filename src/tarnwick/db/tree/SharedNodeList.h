// SharedNodeList: a list of nodes that a page shows besides its own node (its entry list,
// its recent entries, its category level), held without copying the nodes. It is either a
// list of its own (an entries query's result, shared by every copy) or a view of some node's
// children, which reads them as they are at each use.
//
// Ownership: a view of another node's children keeps that node (and so its children) alive;
// a view of the holder's own children does not, which would keep the holder alive for ever.
// Whoever hands a list to another node passes it through heldBy(that node). A holder that
// views another node's children ties the two together until it drops the list: the page
// compiler drops such lists when the page is done.
// User-interface thread only, like the nodes.
#pragma once

#include "tarnwick/db/tree/TreeGuiNodeFwd.h"

#include <cstddef>
#include <memory>

namespace tarnwick::db::tree {

class SharedNodeList {
public:
    SharedNodeList() = default;
    // A list of its own.
    explicit SharedNodeList(NodeList nodes);
    // A view of owner's children for holder (owner must live in a shared pointer).
    static SharedNodeList childrenOf(const TreeGuiNode& owner, const TreeGuiNode& holder);
    // This list as another holder keeps it: the same list, or the same view re-made so that
    // it keeps its owner alive when that is not the holder.
    SharedNodeList heldBy(const TreeGuiNode& holder) const;

    const NodeList& list() const { return list_ ? *list_ : empty_; }
    operator const NodeList&() const { return list(); }
    bool empty() const { return list().empty(); }
    std::size_t size() const { return list().size(); }
    NodeList::const_iterator begin() const { return list().begin(); }
    NodeList::const_iterator end() const { return list().end(); }
    const NodePtr& operator[](std::size_t i) const { return list()[i]; }
    void clear()
    {
        list_.reset();
        viewOf_ = nullptr;
    }

private:
    static const NodeList empty_;
    std::shared_ptr<const NodeList> list_;
    // The node whose children this views; none for a list of its own.
    const TreeGuiNode* viewOf_ = nullptr;
};

}  // namespace tarnwick::db::tree
