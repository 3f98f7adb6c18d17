/*
 * Decides and carries out drops within the content tree, taking the selected node as the source.
 * Copy and default mean a reorder among the source's siblings; move means a new parent.
 * validateDrop checks each case against the current target and location. performDrop then calls
 * reorderChild or adoptChild and removeChild, refreshes the changed nodes and reruns the selection
 * handling so the Edit tab follows.
 */
#include "tarnwick/extends/tree/TreeDropAdapter.h"

#include "platform/toolkit/TreeViewer.h"
#include "tarnwick/Utils.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/extends/tree/TreeDragSourceListener.h"
#include "tarnwick/extends/tree/TreeViewerVantles.h"
#include "tarnwick/ui/TreeSelection.h"

#include <memory>

namespace tarnwick::extends::tree {

using db::tree::NodePtr;
using db::tree::TreeGuiNode;
using namespace platform::toolkit;

namespace {

bool isReorder(int operation) { return operation == DropCopy || operation == DropDefault; }

// Walks up from node through parentNode; true when ancestor is node itself or any node above it,
// so a drop into the source's own subtree is caught.
bool isWithin(const NodePtr& node, const NodePtr& ancestor)
{
    for (NodePtr at = node; at; at = at->parentNode())
        if (at == ancestor)
            return true;
    return false;
}

}  // namespace

// With this flag the base adapter refuses drops whose drag did not start in this viewer.
TreeDropAdapter::TreeDropAdapter(TreeViewer& viewer) : ViewerDropAdapter(viewer) { setOwnDragsOnly(true); }

void TreeDropAdapter::dragEnter(DropTargetEvent& event)
{
    ViewerDropAdapter::dragEnter(event);
    // Asked for, even where the first place was refused (a drag starts over the node itself).
    if (getRequestedOperation() == DropDefault) {
        // Turns a default request into copy and lets the base adapter evaluate the event again
        // with it.
        event.detail = DropCopy;
        ViewerDropAdapter::dragEnter(event);
    }
}

void TreeDropAdapter::dragOperationChanged(DropTargetEvent& event)
{
    ViewerDropAdapter::dragOperationChanged(event);
    if (getRequestedOperation() == DropDefault) {
        event.detail = DropCopy;
        ViewerDropAdapter::dragOperationChanged(event);
    }
}

void TreeDropAdapter::dragOver(DropTargetEvent& event)
{
    ViewerDropAdapter::dragOver(event);
    NodePtr target = getCurrentTarget().as<TreeGuiNode>();
    setStatus("drap target:", target ? target->toString() : std::string("root"));
}

bool TreeDropAdapter::validateDrop(const Element& targetElement, int operation, TransferType)
{
    NodePtr source = getSelectedNode();
    if (!source)
        return false;
    NodePtr parent = source->parentNode();
    NodePtr target = targetElement.as<TreeGuiNode>();
    // A move onto free space takes a category lying below another category up to the root instead
    // of refusing it.
    if (!target && operation == DropMove && isTypeCategory(rowType(source->record)) && parent && !parent->isRoot())
        target = db::tree::rootNode();
    if (!target || !parent)
        return false;
    if (target == source || target == parent)
        return false;
    if (isReorder(operation)) {
        if (target->parentNode() != parent)
            return false;
        std::size_t s = parent->indexOfChild(source);
        std::size_t t = parent->indexOfChild(target);
        Location location = getCurrentLocation();
        // Drops that leave the order unchanged are refused: with siblings A,B,C, source A (s=0)
        // dropped before or on B (t=1), or source C (s=2) dropped after B (t=1).
        if ((location == LocationBefore || location == LocationOn) && t == s + 1)
            return false;
        if (location == LocationAfter && t + 1 == s)
            return false;
        return true;
    }
    if (operation == DropMove) {
        // A node cannot go below itself, and an unstored category has no id to be a parent by.
        if (isWithin(target, source) || !hasId(target))
            return false;
        // The target must expect the source's kind as its children, or be a category whose child
        // kind is still unknown.
        const std::string& childType = rowChildType(target->record);
        return rowType(source->record) == childType ||
               (isTypeCategory(rowType(target->record)) && childType == childTypeUnknown);
    }
    return true;
}

bool TreeDropAdapter::performDrop(const std::string&)
{
    int operation = getCurrentOperation();
    if (operation == DropNone)
        return false;
    NodePtr source = getSelectedNode();
    if (!source)
        return false;
    NodePtr target = getCurrentTarget().as<TreeGuiNode>();
    // No target element means free space, which stands for the root.
    if (!target)
        target = db::tree::rootNode();
    if (!target)
        return false;
    TreeViewer& viewer = getViewer();

    if (operation == DropCopy) {
        NodePtr parent = source->parentNode();
        if (!parent)
            return false;
        std::size_t s = parent->indexOfChild(source);
        std::size_t t = parent->indexOfChild(target);
        std::size_t position = s;
        switch (getCurrentLocation()) {
        case LocationBefore:
        case LocationOn:
            if (t < s)
                traceOut("performDrop tar < src");
            // Worked positions with siblings A,B,C,D: source D (s=3) before B (t=1) gives 1;
            // source A (s=0) before D (t=3) gives 2; source A after C (t=2) gives 2.
            position = t < s ? t : t - 1;
            break;
        case LocationAfter:
            position = t < s ? t + 1 : t;
            break;
        case LocationNone:
            // No location: nothing is reordered, yet the drop counts as done.
            return true;
        }
        bool stored = parent->reorderChild(source, position);
        viewer.refresh(Element(parent));
        // A refresh may drop the selection without a word: the editors follow the tree.
        runSelectionRoad(true);
        if (!stored)
            showError(source->toString() + " not moved", "error");
        return stored;
    }

    if (operation == DropMove) {
        NodePtr former = source->parentNode();
        // The new parent adopts first; only after that succeeds is the node taken from its former
        // parent, so a failure leaves it where it was.
        if (!target->adoptChild(source)) {
            showError(source->toString() + " not moved", "error");
            return false;
        }
        if (former)
            former->removeChild(source);
        viewer.refresh(Element(target));
        if (former)
            viewer.refresh(Element(former));
        // Both parents and the moved node are redrawn from the model.
        viewer.refresh(Element(source));
        runSelectionRoad(true);
        return true;
    }
    return true;
}

void setupDragAndDrop(TreeViewer& viewer)
{
    viewer.addDragSupport(DropCopy | DropMove, std::make_unique<TreeDragSourceListener>());
    viewer.addDropSupport(DropCopy | DropMove | DropDefault, std::make_unique<TreeDropAdapter>(viewer));
}

}  // namespace tarnwick::extends::tree
