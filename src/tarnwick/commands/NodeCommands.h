// The commands that change the content tree from the window: create a category, entry or page,
// save a node, delete the selected node. The actions' run operations (tarnwick/Actions.h) call
// these; save is also the one road by which the tree's title editor, the Save button and the
// selection change store a node.
//
// Each command reports on the status line with one text of three tab-separated fields: the
// message (through tr), the node's display title and the local time. Failures are logged,
// reported and answered with false; nothing here throws. User-interface thread only; may run
// inside the waits of an upload.
#pragma once

#include "tarnwick/db/tree/TreeGuiNodeFwd.h"

#include <string>

namespace tarnwick::commands {

using db::tree::NodePtr;
using db::tree::TreeGuiNode;

enum class NodeKind { Category, Entry, Page };

// "<tr(message)>\t<display title>\t<local time>".
std::string statusText(const std::string& messageKey, const TreeGuiNode& node);

// The create commands: without an author row the preference dialog opens instead; otherwise
// the parent is chosen from the selection and the last cursor location, and createChild runs.
void createNode(NodeKind kind);
// A new unsaved, dirty child of the kind, placed among the parent's children where it will
// stand once stored, selected in the tree, held by the editors, with its title editor started.
// The node the editors held is stored first when dirty; when that fails, nothing is made.
// Returns the child (null when none was made).
NodePtr createChild(const NodePtr& parent, NodeKind kind);

// Stores a dirty node after the save checks: inserts a new one (its id and order id become
// the new row id) or updates a stored one. A basename that another row of the site uses is
// refused with an error box. True when the node was stored.
bool save(const NodePtr& node);
// save of the node the editors hold (the node selected in the tree).
void saveCurrent();

// The node the compile and upload commands work on: the node selected in the tree when a tree
// item lies under the last cursor location; else none (the whole site). An item with no
// selected node (right after a delete) also means the whole site.
NodePtr selectedScope();

// Deletes the node: a stored one after a Yes to the confirmation box and only when its row is
// deleted; an unstored one at once. It leaves the history, its parent's children and the tree;
// a parent left without children is saved when dirty. The editors let it go unsaved, and
// then follow the tree's new selection.
// Takes the node by value: it is often an element of the very list it leaves.
void deleteNode(NodePtr node);

}  // namespace tarnwick::commands
