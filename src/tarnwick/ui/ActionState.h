// The action-state rules: which commands are enabled, and what the create, compile and upload
// commands are called, for the node selected in the content tree and the place where the user
// last pressed the mouse (the last cursor location); and the check of the site settings that
// the Compile command runs first.
//
// The last cursor location is one display point, recorded by the tree's selection road and by
// the menu listener's refresh. The create, compile and upload commands work on the selected
// node only when a tree item lies under it, and on the root otherwise. The rules run when the
// user presses the mouse or selects in the tree, before the History and Edit menus open and
// once when the main window has been built; without a main window they change nothing.
// User-interface thread only.
#pragma once

#include "platform/toolkit/TreeViewer.h"
#include "tarnwick/db/tree/TreeGuiNodeFwd.h"

#include <QPoint>

#include <string>

namespace tarnwick {

// The pointer's position now becomes the last cursor location.
void recordCursorLocation();
QPoint lastCursorLocation();
// The content tree's item under the last cursor location, or null (free tree space, outside
// the tree, no tree).
platform::toolkit::TreeItem* itemUnderLastCursor();

// updateActions of the selected node.
void refreshActions();
// Every rule for the node (or none), then updateNavigationActions.
void updateActions(const db::tree::NodePtr& node);
void refreshNavigationActions();
// Strip Redundant Space, Back and Forward.
void updateNavigationActions(const db::tree::NodePtr& node);

// The node may be stored by the Save action or button: it is dirty, has a basename that is no
// placeholder, and a body when it is an entry or page.
bool canSaveNode(const db::tree::NodePtr& node);

// The site name and address are set; otherwise reportSettingError and false.
bool checkSiteSettings();
// An error box with the message (caption "error"), then the preference dialog at the General
// page; false.
bool reportSettingError(const std::string& message);

}  // namespace tarnwick
