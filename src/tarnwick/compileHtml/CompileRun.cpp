#include "tarnwick/compileHtml/CompileRun.h"

#include "tarnwick/db/DB.h"

#include <cstdint>
#include <list>
#include <unordered_map>

namespace tarnwick::compileHtml {

namespace {

struct RunState {
    int depth = 0;
    std::unordered_map<std::string, std::string> texts;
    // Texts made while a read of the database failed: given to their caller, never to a later
    // page, which would then be written from the failed read without knowing it.
    std::list<std::string> unkeptInRun;
    // Outside a run: the text of the last call, so that the reference stays valid for the
    // caller.
    std::string unkept;
};

RunState& state()
{
    static RunState run;
    return run;
}

void addNumber(std::string& key, std::uint64_t number) { key.append(reinterpret_cast<const char*>(&number), sizeof number); }

}  // namespace

CompileRun::CompileRun() { ++state().depth; }

CompileRun::~CompileRun()
{
    if (--state().depth == 0) {
        state().texts.clear();
        state().unkeptInRun.clear();
    }
}

const std::string& CompileRun::remembered(const std::string& key, const std::function<std::string()>& make)
{
    RunState& run = state();
    if (run.depth == 0) {
        run.unkept = make();
        return run.unkept;
    }
    auto found = run.texts.find(key);
    if (found != run.texts.end())
        return found->second;
    db::ReadWatch reads;
    std::string text = make();
    if (reads.failed())
        return run.unkeptInRun.emplace_back(std::move(text));
    return run.texts.emplace(key, std::move(text)).first->second;
}

RunKey& RunKey::add(std::string_view text)
{
    addNumber(key_, text.size());
    key_.append(text);
    return *this;
}

RunKey& RunKey::add(const db::tree::TreeGuiNode* node)
{
    addNumber(key_, reinterpret_cast<std::uintptr_t>(node));
    return *this;
}

RunKey& RunKey::add(const db::tree::NodeList& nodes)
{
    addNumber(key_, nodes.size());
    for (const auto& node : nodes)
        addNumber(key_, reinterpret_cast<std::uintptr_t>(node.get()));
    return *this;
}

}  // namespace tarnwick::compileHtml
