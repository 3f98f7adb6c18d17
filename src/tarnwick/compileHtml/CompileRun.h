// One compile run: the outermost compilePage or compileChildren call on the stack. Texts that
// come out the same on many pages of a run are made once per run: the tree cannot change
// while a compile runs (it runs to its end on the user-interface thread), and every run
// starts afresh, so a change made between two compiles is always seen.
//
// A remembered text is found by a key that must name everything the text is made from
// (RunKey builds such keys). Without a run (a compiler used on its own) nothing is kept.
// User-interface thread only.
#pragma once

#include "tarnwick/db/tree/TreeGuiNode.h"

#include <functional>
#include <string>
#include <string_view>

namespace tarnwick::compileHtml {

class CompileRun {
public:
    // Starts a run unless one is running; the outermost object ends it.
    CompileRun();
    ~CompileRun();
    CompileRun(const CompileRun&) = delete;
    CompileRun& operator=(const CompileRun&) = delete;

    // The text made by make() for this key, made once per run. The reference stays valid
    // until the run ends; outside a run, until the next call.
    static const std::string& remembered(const std::string& key, const std::function<std::string()>& make);
};

// A key of texts and node identities, each part kept apart from the next so that no two
// different sets of parts give the same key.
class RunKey {
public:
    explicit RunKey(std::string_view kind) { add(kind); }
    RunKey& add(std::string_view text);
    RunKey& add(const db::tree::TreeGuiNode* node);
    RunKey& add(const db::tree::NodeList& nodes);
    const std::string& text() const { return key_; }

private:
    std::string key_;
};

}  // namespace tarnwick::compileHtml
