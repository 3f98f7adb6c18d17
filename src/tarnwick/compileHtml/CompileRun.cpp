#include "tarnwick/compileHtml/CompileRun.h"

#include <map>
#include <utility>
#include <vector>

namespace tarnwick::compileHtml {

namespace {

using WidgetKey = std::pair<std::vector<const db::tree::TreeGuiNode*>, const db::tree::TreeGuiNode*>;

struct RunState {
    int depth = 0;
    std::map<WidgetKey, std::string> categoryWidgets;
};

RunState& state()
{
    static RunState run;
    return run;
}

}  // namespace

CompileRun::CompileRun() { ++state().depth; }

CompileRun::~CompileRun()
{
    if (--state().depth == 0)
        state().categoryWidgets.clear();
}

std::string CompileRun::categoryWidget(const db::tree::NodeList& list, const db::tree::TreeGuiNode* ancestor,
                                       const std::function<std::string()>& make)
{
    if (state().depth == 0)
        return make();
    WidgetKey key;
    key.first.reserve(list.size());
    for (const auto& node : list)
        key.first.push_back(node.get());
    key.second = ancestor;
    auto found = state().categoryWidgets.find(key);
    if (found != state().categoryWidgets.end())
        return found->second;
    std::string widget = make();
    state().categoryWidgets.emplace(std::move(key), widget);
    return widget;
}

}  // namespace tarnwick::compileHtml
