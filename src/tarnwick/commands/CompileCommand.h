// The Compile HTML command: builds pages into the output folder for the node selected in the
// tree when a tree item lies under the last cursor location, else for the whole site, and
// reports the elapsed time on the status line. Pages that could not be built are shown as a
// failure, never as "done". User-interface thread only; nothing here throws.
#pragma once

#include "tarnwick/db/tree/TreeGuiNodeFwd.h"

#include <string>

namespace tarnwick::commands {

// CompileHtmlAction.run: the refusals (settings that could not be read, an output folder that
// meets another site's), the site-settings check, the style sheets' deployment, then
// compileScope of selectedScope.
void compileCommand();
// Builds and writes the home page, then: with no node every node of the site; else the node's
// ancestors below the root from the top down, the node and, for a category, its subtree.
// Drafts are skipped by the compiler. A style-sheet deployment that failed before (its text)
// makes the report a failure too.
void compileScope(const db::tree::NodePtr& node, const std::string& styleSheetFailure = {});

}  // namespace tarnwick::commands
