// Drag and drop on a tree viewer, in the manner of a drag-source listener and a viewer drop
// adapter. The data carried is text. Operations are bit values: copy, move, link and
// "default" (a drag without modifier keys; Ctrl asks for copy, Shift for move).
//
// The drop adapter tracks, while the pointer moves over the tree, the element under the
// pointer (the current target, empty over free space), where the pointer lies relative to
// that item (before, on or after it) and the operation asked for; it asks validateDrop at
// every step and refuses (the event's operation becomes DropNone) what that refuses. A drop
// is refused unless validateDrop accepts it at the drop point too; then performDrop runs.
// Handlers run on the user-interface thread; what they throw counts as a refusal and is
// reported (Guard.h).
#pragma once

#include "platform/toolkit/ViewerElement.h"

#include <QPoint>

#include <string>

namespace platform::toolkit {

class TreeViewer;
class TreeItem;

enum DropOperation : int {
    DropNone = 0,
    DropCopy = 1,
    DropMove = 2,
    DropLink = 4,
    DropDefault = 16,
};

enum class TransferType { Text };

struct DragSourceEvent {
    // dragStart: set false to refuse the drag.
    bool doit = true;
    // dragSetData: the type asked for, and the data to carry.
    TransferType dataType = TransferType::Text;
    std::string data;
    // dragFinished: the operation done (DropNone when the drop was refused).
    int detail = DropNone;
};

class DragSourceListener {
public:
    virtual ~DragSourceListener() = default;
    virtual void dragStart(DragSourceEvent& event) = 0;
    virtual void dragSetData(DragSourceEvent& event) = 0;
    virtual void dragFinished(DragSourceEvent& event) = 0;
};

struct DropTargetEvent {
    // The pointer, in the tree control's coordinates (its viewport).
    QPoint position;
    // The operations the source allows.
    int operations = DropCopy | DropMove;
    // In: the operation asked for; out: the one accepted (DropNone refuses).
    int detail = DropNone;
    TransferType dataType = TransferType::Text;
    // The dragged text (at the drop).
    std::string data;
    // The drag began in this viewer's own control.
    bool fromOwnControl = false;
};

class ViewerDropAdapter {
public:
    enum Location { LocationNone = 0, LocationBefore, LocationAfter, LocationOn };

    explicit ViewerDropAdapter(TreeViewer& viewer);
    virtual ~ViewerDropAdapter() = default;
    ViewerDropAdapter(const ViewerDropAdapter&) = delete;
    ViewerDropAdapter& operator=(const ViewerDropAdapter&) = delete;

    virtual void dragEnter(DropTargetEvent& event);
    virtual void dragOperationChanged(DropTargetEvent& event);
    virtual void dragOver(DropTargetEvent& event);
    virtual void dragLeave();
    // Validates at the drop point, then performDrop; a refusal or a false result leaves the
    // event's operation DropNone.
    virtual void drop(DropTargetEvent& event);

    // Carries out the drop of `data` on the current target; true when done.
    virtual bool performDrop(const std::string& data) = 0;
    // Whether a drop of `type` with `operation` on `target` (maybe empty) is allowed.
    virtual bool validateDrop(const Element& target, int operation, TransferType type) = 0;

    const Element& getCurrentTarget() const { return target_; }
    Location getCurrentLocation() const { return location_; }
    // The operation accepted at the last step (DropNone when refused).
    int getCurrentOperation() const { return current_; }
    // The last operation asked for that was not DropNone.
    int getRequestedOperation() const { return requested_; }
    TreeViewer& getViewer() const { return viewer_; }

    // With true, drags that did not begin in this viewer's control are refused.
    void setOwnDragsOnly(bool ownOnly) { ownOnly_ = ownOnly; }

protected:
    // Before: the upper quarter of the item's row; after: the lower quarter; else on it.
    virtual Location determineLocation(const DropTargetEvent& event, TreeItem* item) const;

private:
    void track(DropTargetEvent& event);

    TreeViewer& viewer_;
    Element target_;
    Location location_ = LocationNone;
    int current_ = DropNone;
    int requested_ = DropNone;
    bool ownOnly_ = false;
};

}  // namespace platform::toolkit
