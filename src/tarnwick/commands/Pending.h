// PENDING: what the commands need from the content-tree viewer (selection, last cursor
// location, editors, save checks, history, site-settings check), which is being built
// alongside. Until they land, these stand-ins answer "nothing
// selected", "no item under the cursor" and "checks pass", and the viewer operations do
// nothing. Every call site says pending::, so the switch to the real operations is one search.
#pragma once

#include "tarnwick/db/tree/TreeGuiNodeFwd.h"

namespace tarnwick::pending {

using db::tree::NodePtr;

// getSelectedNode of the tree viewer.
NodePtr getSelectedNode();
// A tree item lies under the last cursor location.
bool itemUnderLastCursor();
// The viewer: refresh an element with its children, update its label, start the title editor.
void refreshNode(const NodePtr& node);
void updateLabel(const NodePtr& node);
void editTitle(const NodePtr& node);
// initProperties, validateForSave, historyRemove, checkSiteSettings.
void initProperties(const NodePtr& node);
bool validateForSave(const NodePtr& node);
void historyRemove(const NodePtr& node);
bool checkSiteSettings();

}  // namespace tarnwick::pending
