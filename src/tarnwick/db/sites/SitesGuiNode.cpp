/*
 * Registers the single site-list model as the process-wide instance on construction, and at once
 * copies its marked row's id into the configuration as the last site id.
 */
#include "tarnwick/db/sites/SitesGuiNode.h"

#include "tarnwick/config/Config.h"

namespace tarnwick::db::sites {

namespace {
SitesGuiNode* g_instance = nullptr;
}

SitesGuiNode* sitesGuiNode() { return g_instance; }

SitesGuiNode::SitesGuiNode(std::vector<RowMap> initial) : RowListModel(std::move(initial))
{
    g_instance = this;
    syncLastSiteId();
}

SitesGuiNode::~SitesGuiNode()
{
    // Only the registered instance clears the pointer, so destroying an older instance after a
    // newer one replaced it keeps the newer one reachable.
    if (g_instance == this)
        g_instance = nullptr;
}

RowMap SitesGuiNode::idToName() const { return idTo("name"); }
std::string SitesGuiNode::checkedName() const { return checkedField("name"); }
std::string SitesGuiNode::checkedLocale() const { return checkedField("locale"); }

void SitesGuiNode::syncLastSiteId() { config::setLastSiteId(checkedId()); }

}  // namespace tarnwick::db::sites
