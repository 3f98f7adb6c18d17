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
// The selection road.
void onTreeMouseDown();
// Stores the previously selected node when it is dirty and `path` leads to another node; when
// that fails the old node is selected again with a warning, and the answer is false.
bool checkLastTreePath(const platform::toolkit::TreePath& path);

// Fills every editor of the "Edit" tab from the node; each editor's modify listener runs.
void initProperties(const db::tree::NodePtr& node);
// "title\tID: ..\tType: ..\tCreated: ..\tModified: ..\tOrder: ..[\tPosts: n]\t\tbelongto: '..'";
// the title alone for an unstored node; empty for none.
std::string getStatus(const db::tree::NodePtr& node);
// The checks before a save; failures are shown on the status line.
bool validateForSave(const db::tree::NodePtr& node);
// An empty basename becomes the lower-cased title when that is a valid basename.
bool ensureBasename(const db::tree::NodePtr& node);
// The "&Save" button: stores the selected node when the editors show it.
bool onSaveButton();

}  // namespace tarnwick::extends::tree
