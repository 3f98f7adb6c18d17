// The content tree of the main window: its set-up (root node, providers, listeners, in-place
// title editing, context menu, drag and drop), the selection road that runs when the user
// presses the mouse or selects in the tree (saving the previously selected dirty node, the
// history, the editors, the status line, the preview and the source view), the filling of the
// editors from a node, the node's status-line text, and the checks the Save command runs.
//
// Everything here works on the one main window (mainWindow()) and does nothing without it; it
// catches and logs its own failures, leaving the window usable. User-interface thread only.
#pragma once

#include "platform/toolkit/TreeViewer.h"
#include "tarnwick/db/tree/TreeGuiNodeFwd.h"

#include <string>

namespace tarnwick::extends::tree {

// Makes the root node (rootNode) and sets the viewer up; run once by the main window.
void createTreeViewerVantles(platform::toolkit::TreeViewer& viewer);
void setupCellEditing(platform::toolkit::TreeViewer& viewer);
void setupContextMenu(platform::toolkit::TreeViewer& viewer);

void handleTreeEvent(platform::toolkit::TreeEvent& event);
// Expands a collapsed selected item (collapsing its siblings) or collapses an expanded one.
void onTreeDoubleClick();
// The tree's mouse and selection events: the last cursor location, then the selection road.
void onTreeMouseDown();
// The one selection road, for every change of the tree's selection (mouse, keyboard, Back and
// Forward, create, delete): when the tree selects another node than the editors hold, the held
// node is stored when dirty (a failure selects it again with a warning, and the answer is
// false); then the editors are filled from the selected node, or emptied and disabled when
// none is selected, and the actions follow. `recordHistory` false for a walk through the
// history, which adds no entry.
bool runSelectionRoad(bool recordHistory = true);
// Stores the node the editors hold when it is dirty and `path` leads to another node; when
// that fails the held node is selected again with a warning, and the answer is false.
bool checkLastTreePath(const platform::toolkit::TreePath& path);
// checkLastTreePath for a change that leaves the held node whatever comes next.
bool storeEditedNode();
// Saves the node the editors hold when it is dirty, quietly: true when no edit is left unsaved.
// Each caller says in its own way what a failure means (stay, ask, refuse).
bool saveEditedNode();

// The node the editors were filled from, or null (none, or gone).
db::tree::NodePtr editedNode();
// Fills every editor of the "Edit" tab from the node, which the editors then hold; each
// editor's modify listener runs. A null node empties them (clearProperties).
void initProperties(const db::tree::NodePtr& node);
// The editors hold no node: emptied and disabled, without storing what they held.
void clearProperties();
// After a site switch: the old site's node is let go unsaved (it was stored before), the
// history is emptied, and the editors follow the tree's selection of the new site.
void afterSiteSwitch();
// "title\tID: ..\tType: ..\tCreated: ..\tModified: ..\tOrder: ..[\tPosts: n]\t\tbelongto: '..'";
// the title alone for an unstored node; empty for none.
std::string getStatus(const db::tree::NodePtr& node);
// The checks before a save; failures are shown on the status line.
bool validateForSave(const db::tree::NodePtr& node);
// An empty basename becomes the lower-cased title when that is a valid basename.
bool ensureBasename(const db::tree::NodePtr& node);
// The "&Save" button: stores the node the editors hold.
bool onSaveButton();

}  // namespace tarnwick::extends::tree
