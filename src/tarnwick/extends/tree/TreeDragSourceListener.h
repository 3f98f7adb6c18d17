// Drag source of the content tree: only a stored node (one with an id and an order id) may be
// dragged, and the data carried is its id as text. The node dragged is always the selected one.
#pragma once

#include "platform/toolkit/ViewerDragDrop.h"

namespace tarnwick::extends::tree {

class TreeDragSourceListener : public platform::toolkit::DragSourceListener {
public:
    void dragStart(platform::toolkit::DragSourceEvent& event) override;
    void dragSetData(platform::toolkit::DragSourceEvent& event) override;
    void dragFinished(platform::toolkit::DragSourceEvent& event) override;
};

}  // namespace tarnwick::extends::tree
