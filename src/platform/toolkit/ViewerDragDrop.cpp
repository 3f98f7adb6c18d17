/*
 * Tracks the pointer for the drop adapter. Every enter, operation change, over and drop event goes
 * through track, which finds the item under the pointer, works out before, on or after, asks
 * validateDrop and writes the accepted operation back into the event. dragLeave clears target,
 * location and current operation but keeps the last requested one. drop first tracks once more, so
 * performDrop runs only when validateDrop accepts the final position.
 */
#include "platform/toolkit/ViewerDragDrop.h"

#include "platform/toolkit/Guard.h"
#include "platform/toolkit/TreeViewer.h"

namespace platform::toolkit {

ViewerDropAdapter::ViewerDropAdapter(TreeViewer& viewer) : viewer_(viewer) {}

void ViewerDropAdapter::dragEnter(DropTargetEvent& event) { track(event); }

void ViewerDropAdapter::dragOperationChanged(DropTargetEvent& event) { track(event); }

void ViewerDropAdapter::dragOver(DropTargetEvent& event) { track(event); }

void ViewerDropAdapter::dragLeave()
{
    target_ = {};
    location_ = LocationNone;
    current_ = DropNone;
}

void ViewerDropAdapter::drop(DropTargetEvent& event)
{
    track(event);
    // When track refused, event.detail is already DropNone, so returning is enough.
    if (current_ == DropNone)
        return;
    bool done = false;
    guarded("performDrop", [&] { done = performDrop(event.data); });
    // A throw from performDrop leaves done false, so it counts as a refusal.
    if (!done) {
        current_ = DropNone;
        event.detail = DropNone;
    }
}

ViewerDropAdapter::Location ViewerDropAdapter::determineLocation(const DropTargetEvent& event, TreeItem* item) const
{
    QTreeView* control = viewer_.getControl();
    if (!item || !control)
        return LocationNone;
    QRect row = control->visualRect(viewer_.model().indexOf(item));
    // Example: a row with top 100 and height 20 gives quarter 5 and bottom 119; y 104 is before, y
    // 115 is after, y 105 to 114 is on.
    int quarter = row.height() / 4;
    if (event.position.y() < row.top() + quarter)
        return LocationBefore;
    if (event.position.y() > row.bottom() - quarter)
        return LocationAfter;
    return LocationOn;
}

void ViewerDropAdapter::track(DropTargetEvent& event)
{
    // A DropNone in the event keeps the earlier request, so one refused step does not lose it.
    if (event.detail != DropNone)
        requested_ = event.detail;
    TreeItem* item = viewer_.getItem(event.position);
    target_ = item ? item->getData() : Element();
    location_ = determineLocation(event, item);
    bool valid = false;
    // With no request, or a foreign drag while own drags only is set, validateDrop is not asked
    // and valid stays false.
    if (requested_ != DropNone && (event.fromOwnControl || !ownOnly_))
        guarded("validateDrop", [&] { valid = validateDrop(target_, requested_, event.dataType); });
    current_ = valid ? requested_ : DropNone;
    event.detail = current_;
}

}  // namespace platform::toolkit
