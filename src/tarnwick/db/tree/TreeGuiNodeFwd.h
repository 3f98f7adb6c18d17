// Names of the content-tree node types for headers that pass nodes along without using them.
#pragma once

#include <memory>
#include <vector>

namespace tarnwick::db::tree {

class TreeGuiNode;
// Nodes are owned through shared pointers: a parent's children list, the tree view and the
// navigation history may all hold the same node.
using NodePtr = std::shared_ptr<TreeGuiNode>;
using NodeList = std::vector<NodePtr>;

}  // namespace tarnwick::db::tree
