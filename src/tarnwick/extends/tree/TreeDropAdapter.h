// Drop side of the content tree. The dragged node is the selected node. A plain drag (or one
// with Ctrl) reorders it among its siblings; a drag with Shift moves it under another category,
// or a category up to the root when dropped on free space. Nothing is ever copied.
//
// Refused: drops that do not come from this tree, a drop on the node itself or on its parent,
// a reorder onto a node of another parent or to the place it already has, a move onto a node
// that may not hold its kind, and a move into the node's own subtree. The order is stored in
// the siblings' order ids and paths in one transaction, a move with the node's subtree in one
// transaction; when storing fails, the tree in memory is left as it was and the user is told.
#pragma once

#include "platform/toolkit/ViewerDragDrop.h"

namespace tarnwick::extends::tree {

class TreeDropAdapter : public platform::toolkit::ViewerDropAdapter {
public:
    explicit TreeDropAdapter(platform::toolkit::TreeViewer& viewer);

    // A drag without modifier keys asks for a reorder (copy).
    void dragEnter(platform::toolkit::DropTargetEvent& event) override;
    void dragOperationChanged(platform::toolkit::DropTargetEvent& event) override;
    // Shows the target on the status line.
    void dragOver(platform::toolkit::DropTargetEvent& event) override;
    bool performDrop(const std::string& data) override;
    bool validateDrop(const platform::toolkit::Element& target, int operation,
                      platform::toolkit::TransferType type) override;
};

// Adds drag support (copy, move; text) with a TreeDragSourceListener and drop support (copy,
// move, default; text) with a TreeDropAdapter to the viewer.
void setupDragAndDrop(platform::toolkit::TreeViewer& viewer);

}  // namespace tarnwick::extends::tree
