#include "tarnwick/commands/CompileCommand.h"

#include "tarnwick/Utils.h"
#include "tarnwick/commands/NodeCommands.h"
#include "tarnwick/compileHtml/CompileRun.h"
#include "tarnwick/compileHtml/NodeCompile.h"
#include "tarnwick/compileHtml/Utils.h"
#include "tarnwick/config/Logger.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/sites/SiteFolders.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/ui/ActionState.h"

#include <fmt/format.h>

#include <chrono>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarnwick::commands {

namespace {

using Clock = std::chrono::steady_clock;
using db::tree::NodePtr;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string now() { return formatTime(std::chrono::system_clock::now()); }

compileHtml::CompileCount compileWithAncestors(const NodePtr& root, const NodePtr& node)
{
    using compileHtml::compilePage;
    compileHtml::CompileCount count;
    count.add(compilePage(*root, true));
    if (!node) {
        count += compileHtml::compileChildren(*root, true, true);
        return count;
    }
    std::vector<NodePtr> ancestors;
    for (NodePtr p = node->parentNode(); p && !p->isRoot(); p = p->parentNode())
        ancestors.push_back(p);
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
        count.add(compilePage(**it, true));
    count.add(compilePage(*node, true));
    if (isCategory(node))
        count += compileHtml::compileChildren(*node, true, true);
    return count;
}

}  // namespace

void compileCommand()
{
    // Before the check of the site's name and address: defaults shown in place of settings that
    // could not be read would pass it.
    if (db::sites::refuseOutputFolder("compile HTML"))
        return;
    if (!checkSiteSettings())
        return;
    // The pages link the style sheets: a copy missing or cut short is made before them. One
    // that fails is named in the compile's report, which would otherwise replace its message.
    std::string styleSheets;
    try {
        styleSheets = compileHtml::deployAllTemplateCss();
    } catch (const std::exception& e) {
        config::logger().error("deployAllTemplateCss catch {}", e.what());
        styleSheets = e.what();
    }
    compileScope(selectedScope(), styleSheets);
}

void compileScope(const NodePtr& node, const std::string& styleSheetFailure)
{
    Clock::time_point start = Clock::now();
    compileHtml::CompileCount count;
    std::string failure;
    db::ReadWatch reads;
    try {
        NodePtr root = db::tree::rootNode();
        if (!root)
            throw std::logic_error("no root node");
        // One run for the whole command: what many pages share is made once.
        compileHtml::CompileRun run;
        count = compileWithAncestors(root, node);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    double seconds = secondsSince(start);
    std::string problems = !failure.empty()   ? failure
                           : count.failed > 0 ? fmt::format("{} pages not built", count.failed)
                                              : std::string();
    if (reads.failed())
        problems += (problems.empty() ? "" : ": ") + ("reading the content database failed: " + reads.reason());
    if (!styleSheetFailure.empty())
        problems += (problems.empty() ? "" : "; ") + styleSheetFailure;
    if (!problems.empty())
        showStatusError(fmt::format("compile HTML failed: {}\t\t {:.4f} seconds\t\t{}", problems, seconds, now()));
    else
        setStatus(fmt::format("compile HTML done\t\t {:.4f} seconds\t\t{}", seconds, now()));
    if (!failure.empty())
        config::logger().error("CompileHtmlAction catch {}", failure);
}

}  // namespace tarnwick::commands
