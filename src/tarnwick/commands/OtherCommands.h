// The small commands of the window: stripping the blanks at the start of the body's lines and
// opening the program's folders, log and web pages with the desktop. User-interface thread
// only; nothing here throws (failures are logged).
#pragma once

#include "tarnwick/db/tree/TreeGuiNodeFwd.h"

#include <string>

namespace tarnwick::commands {

// Puts the node's stored body, without the blanks at the start of its lines, into the body
// editor (whose modify listener writes it into the node and marks it dirty); nothing is saved.
// No node or an empty body changes nothing.
void stripRedundantSpace(const db::tree::NodePtr& node);

// Creates the folder (and every missing folder above it) and opens it with the desktop. A
// folder that cannot be created (a file stands in the way) is reported on the status line and
// not opened. `what` names the command in the log.
void openCreatedFolder(const std::string& folder, const char* what);

}  // namespace tarnwick::commands
