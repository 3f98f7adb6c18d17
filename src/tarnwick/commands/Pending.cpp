/*
 * Gives fixed answers: no selected node, no item under the cursor, any non-null node passes
 * validation, site settings always pass, and the other calls do nothing.
 */
#include "tarnwick/commands/Pending.h"

// PENDING: stand-ins; see the header.
namespace tarnwick::pending {

NodePtr getSelectedNode() { return {}; }
bool itemUnderLastCursor() { return false; }
void refreshNode(const NodePtr&) {}
void updateLabel(const NodePtr&) {}
void editTitle(const NodePtr&) {}
void initProperties(const NodePtr&) {}
bool validateForSave(const NodePtr& node) { return static_cast<bool>(node); }
void historyRemove(const NodePtr&) {}
bool checkSiteSettings() { return true; }

}  // namespace tarnwick::pending
