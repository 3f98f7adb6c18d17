// One node of a site's content tree: the root (the site itself), categories, entries and
// pages. A node holds its record (its row of the entry table), a weak link to its parent and
// its children, which it loads from the database when they are first asked for.
//
// Ownership: nodes live in shared pointers (make them with create); a parent owns its
// children, a child refers to its parent weakly. The tree view, the navigation history and
// the caches below may hold nodes as well, so a removed node stays valid while any of them
// does. The caches hold only nodes of the node's own subtree and are emptied by their owners.
// The storage operations keep the database and the nodes in memory in step: a move or a
// reorder either reaches the database whole, or is undone in memory as well.
// User-interface thread only.
#pragma once

#include "tarnwick/db/tree/SharedNodeList.h"
#include "tarnwick/db/tree/TreeGuiNodeFwd.h"
#include "tarnwick/utils/Fields.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace tarnwick::db::tree {

class TreeGuiNode : public std::enable_shared_from_this<TreeGuiNode> {
    class Key {
        friend class TreeGuiNode;
        explicit Key() = default;
    };

public:
    using Predicate = std::function<bool(const NodePtr&)>;

    // A node holding the record and the parent; not dirty, with no children loaded.
    static NodePtr create(RowMap record, const NodePtr& parent);
    TreeGuiNode(Key, RowMap record, const NodePtr& parent);
    virtual ~TreeGuiNode() = default;
    TreeGuiNode(const TreeGuiNode&) = delete;
    TreeGuiNode& operator=(const TreeGuiNode&) = delete;

    // Children in display order: as loaded (by order id in the site's entry order), new ones
    // appended, reordered in place by reorderChild.
    NodeList children;
    std::weak_ptr<TreeGuiNode> parent;
    // All 52 columns of the entry table for a stored or newly created node.
    RowMap record;
    // Caches of the page compiler: lists shared with the nodes they come from, not copies.
    SharedNodeList recentEntryNodes;
    SharedNodeList entryNodes;
    SharedNodeList categoryNodes;
    NodePtr aboutNode;
    NodeList stickyNodes;
    std::string linksHtml;
    // The page text built by the page compiler.
    std::string html;
    std::string navHtml;
    // The record holds changes not yet stored.
    bool dirty = false;

    NodePtr parentNode() const { return parent.lock(); }

    // The display title: the title, for the root the site name.
    virtual std::string toString() const;
    virtual bool isRoot() const;
    // The children, loaded first when this is a stored category (or the root) without any:
    // a stored empty category asks the database at every call, an unstored one never.
    virtual const NodeList& getChildren();
    virtual std::size_t childCount();
    // Position of the node object among the children; the number of children when absent.
    virtual std::size_t indexOfChild(const TreeGuiNode* node) const;
    std::size_t indexOfChild(const NodePtr& node) const { return indexOfChild(node.get()); }
    virtual std::size_t indexInParent() const;
    virtual std::string getTitle() const;
    virtual std::string getBody() const;

    // The node path from the live tree: the parent's path, a blank and the own six-digit
    // order id; "000000" for the root. Throws as formatId does, and std::logic_error for a
    // node that is neither the root nor attached to a parent.
    virtual std::string computeBelongto() const;
    // Stores computeBelongto in the record; with recursive in every descendant's too
    // (loading children).
    virtual void updateBelongto(bool recursive);

    // Pre-order search below this node (the node itself is not tested).
    virtual NodePtr findNode(bool loadChildren, const Predicate& predicate);
    // Appends the accepted children, then the accepted nodes of each child's subtree.
    virtual void findNodes(bool loadChildren, NodeList& result, const Predicate& predicate);

    // The node of the own about id within the subtree (cached), or none.
    virtual NodePtr getAboutNode();
    // The nodes of the own sticky ids within the subtree, in the order of the ids (cached, unless
    // a read of the database failed while they were looked for).
    virtual NodeList getStickyNodes();

    // The nearest published sibling before or after this node, or none.
    virtual NodePtr getPreviousNode();
    virtual NodePtr getNextNode();

    // A new, unstored, dirty child titled "[default category]" (entry, page), appended.
    virtual NodePtr createDefaultCategory();
    virtual NodePtr createDefaultEntry();
    virtual NodePtr createDefaultPage();
    // Appends a node whose parent is already this node; a first child sets the child type
    // and saves this node.
    virtual void addChild(const NodePtr& node);
    // Moves a stored node under this node: its parent and path, and the stored path of every
    // descendant, in one transaction; then addChild and placeChild. The former parent still lists the node
    // (its caller calls removeChild there). Refused (false, nothing changed) for an unstored
    // node, for a node already here and for a move into the node's own subtree; on a storage failure the node is left
    // where it was, in memory and in the database.
    virtual bool adoptChild(const NodePtr& node);
    // Moves a child to the place among the children where a reload lists it (by its order id
    // in the site's entry order); a child not stored yet goes where it is listed once stored
    // (as the newest).
    virtual void placeChild(const NodePtr& node);
    // Drops the node object from the children (the row stays); the last child removed sets
    // the child type "3" and saves this node. Reports "removed" / "not removed".
    virtual bool removeChild(const NodePtr& node);
    // Moves a child to another position among the children; every position of the affected
    // run keeps its order id (children out of their loaded order make the whole list the run,
    // numbered in that order), and the run's order ids and paths (and all their descendants'
    // paths) are stored in one transaction. Refused when the run holds an unstored node; on a
    // failure the children and their records are restored. True when stored (or unmoved).
    virtual bool reorderChild(const NodePtr& child, std::size_t position);
    // Updates this node's row (never the root's); with recursive every descendant's too.
    virtual void save(bool recursive);

private:
    NodePtr createDefault(const char* title, const char* type, const char* childType);
};

// The root node of the tree: the site itself, never stored.
NodePtr rootNode();
// Makes the root (record "id", "order_id", "type", "child_type", "status" all "0", no parent),
// installs it as rootNode and returns it.
NodePtr makeRootNode();
// Installs another root, or none.
void setRootNode(NodePtr root);

}  // namespace tarnwick::db::tree
