// The navigation history: the tree paths the user selected, in order, and the position of the
// entry shown, walked by the Back and Forward actions. One history for the run. Entries hold
// their nodes weakly: a node that is gone makes its entries lead nowhere (they answer empty),
// and the Delete command takes a deleted node's entries out. While the history is not empty
// the position is a valid index. User-interface thread only.
#pragma once

#include "platform/toolkit/ViewerElement.h"
#include "tarnwick/db/tree/TreeGuiNodeFwd.h"

#include <cstddef>

namespace tarnwick {

using platform::toolkit::TreePath;

// False when the history is not empty and its last entry's node is the path's node.
bool historyIsNew(const TreePath& path);
// Appends the path when historyIsNew (the position moves to it) and says whether it did.
bool historyAdd(const TreePath& path);
// The last entry (empty when none, or when its node is gone).
TreePath historyLast();
db::tree::NodePtr historyLastNode();
// Takes out every entry whose node is this node; a position past the end moves to the last
// entry.
void historyRemove(const db::tree::NodePtr& node);
// Empties the history (a site switch: its entries lead into the other site).
void historyClear();
bool canBack();
bool canForward();
// Moves the position one entry back (forward) and answers that entry; empty when it cannot.
TreePath historyBack();
TreePath historyForward();
std::size_t historySize();
int historyPosition();

// The Back and Forward commands: select the entry one step back (forward) in the tree and run
// the selection road for it (the node the editors held is stored when dirty; when that fails
// the step is undone), then set the two actions' states. Adds no entry.
void runHistoryStep(bool forward);

}  // namespace tarnwick
