/*
 * Drag side of the content tree, working on the selected node. dragStart refuses the drag unless
 * that node has both a row id and an order id, and dragSetData fills only text transfers with the
 * id. dragFinished does nothing: all moving is done by the drop adapter.
 */
#include "tarnwick/extends/tree/TreeDragSourceListener.h"

#include "tarnwick/Utils.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/ui/TreeSelection.h"

namespace tarnwick::extends::tree {

void TreeDragSourceListener::dragStart(platform::toolkit::DragSourceEvent& event)
{
    auto node = getSelectedNode();
    event.doit = node && !rowId(node->record).empty() && !rowOrderId(node->record).empty();
}

void TreeDragSourceListener::dragSetData(platform::toolkit::DragSourceEvent& event)
{
    if (event.dataType != platform::toolkit::TransferType::Text)
        return;
    if (auto node = getSelectedNode())
        event.data = rowId(node->record);
}

void TreeDragSourceListener::dragFinished(platform::toolkit::DragSourceEvent&) {}

}  // namespace tarnwick::extends::tree
