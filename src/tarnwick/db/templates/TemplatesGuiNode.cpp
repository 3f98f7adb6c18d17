/*
 * Holds the active site's template rows as the registered instance and runs an installable
 * style-sheet deployer over them. The deployer lives in a function-local static slot, so
 * setCssDeployer must come before construction for the constructor's deployAllCss to do anything.
 */
#include "tarnwick/db/templates/TemplatesGuiNode.h"

#include "tarnwick/db/templates/TemplatesTable.h"

namespace tarnwick::db::templates {

namespace {
TemplatesGuiNode* g_instance = nullptr;

CssDeployer& deployerSlot()
{
    static CssDeployer deployer;
    return deployer;
}
}  // namespace

void setCssDeployer(CssDeployer deployer) { deployerSlot() = std::move(deployer); }

TemplatesGuiNode* templatesGuiNode() { return g_instance; }

TemplatesGuiNode::TemplatesGuiNode(std::vector<RowMap> initial) : RowListModel(std::move(initial))
{
    g_instance = this;
    deployAllCss();
}

TemplatesGuiNode::~TemplatesGuiNode()
{
    if (g_instance == this)
        g_instance = nullptr;
}

void TemplatesGuiNode::reload() { replaceRows(getTemplates()); }

std::string TemplatesGuiNode::deployAllCss()
{
    std::string failures;
    if (!deployerSlot())
        return failures;
    for (const auto& row : rows()) {
        std::string failure = deployerSlot()(*row);
        if (!failure.empty())
            failures += (failures.empty() ? "" : "; ") + failure;
    }
    return failures;
}

RowMap TemplatesGuiNode::idToName() const { return idTo("name"); }

std::string TemplatesGuiNode::checkedName() const { return checkedField("name"); }

}  // namespace tarnwick::db::templates
