// One compile run: the outermost compilePage or compileChildren call on the stack. Texts that
// come out the same on many pages of a run are made once per run: the tree cannot change
// while a compile runs (it runs to its end on the user-interface thread), and every run
// starts afresh, so a change made between two compiles is always seen.
//
// Without a run (a compiler used on its own) nothing is kept. User-interface thread only.
#pragma once

#include "tarnwick/db/tree/TreeGuiNode.h"

#include <functional>
#include <string>

namespace tarnwick::compileHtml {

class CompileRun {
public:
    // Starts a run unless one is running; the outermost object ends it.
    CompileRun();
    ~CompileRun();
    CompileRun(const CompileRun&) = delete;
    CompileRun& operator=(const CompileRun&) = delete;

    // The category widget of a page whose category list is `list` and whose first ancestor
    // item is `ancestor` (or none): make() once per run for each such pair.
    static std::string categoryWidget(const db::tree::NodeList& list, const db::tree::TreeGuiNode* ancestor,
                                      const std::function<std::string()>& make);
};

}  // namespace tarnwick::compileHtml
