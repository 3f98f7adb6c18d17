/*
 * Specialises the manager page for sites: its model is the site list node, its providers and
 * modifier come from the sites family, and deleting a row asks a second time. The published viewer
 * is held weakly, so refresh does nothing once no page holds one. addSite inserts the row together
 * with its settings before the model shows it.
 */
#include "tarnwick/preference/SitesPage.h"

#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/config/Logger.h"
#include "tarnwick/db/sites/SitesGuiNode.h"
#include "tarnwick/db/sites/SitesTable.h"
#include "tarnwick/extends/sites/SitesCellModifier.h"
#include "tarnwick/extends/sites/SitesStructuredContentProvider.h"
#include "tarnwick/extends/sites/SitesTableLabelProvider.h"

#include <optional>
#include <string>

namespace tarnwick::preference {

using platform::toolkit::TableViewer;

namespace {
std::weak_ptr<TableViewer> g_viewer;
}

int SitesPage::columnWidth(const std::string& key)
{
    // id gets 30, locale 250, and every other column 60.
    if (key == "id")
        return 30;
    return key == "locale" ? 250 : 60;
}

void SitesPage::refresh()
{
    if (auto v = g_viewer.lock())
        v->refresh();
}

// Null when no page holds a viewer.
std::shared_ptr<TableViewer> SitesPage::viewer() { return g_viewer.lock(); }

void SitesPage::publishViewer(const std::shared_ptr<TableViewer>& viewer) { g_viewer = viewer; }

db::RowListModel* SitesPage::model() const { return db::sites::sitesGuiNode(); }

std::shared_ptr<platform::toolkit::IStructuredContentProvider> SitesPage::makeContentProvider() const
{
    return std::make_shared<extends::sites::SitesStructuredContentProvider>();
}

std::shared_ptr<platform::toolkit::ITableLabelProvider> SitesPage::makeLabelProvider(QTableWidget* table) const
{
    return std::make_shared<extends::sites::SitesTableLabelProvider>(table);
}

std::shared_ptr<platform::toolkit::ICellModifier> SitesPage::makeCellModifier() const
{
    return std::make_shared<extends::sites::SitesCellModifier>();
}

bool SitesPage::deleteRow(const std::string& id) { return db::sites::deleteSiteRow(id); }

ManagerPage::Answer SitesPage::confirmAgain(const std::string& id, const std::string& name)
{
    // An empty id stops silently, without the second question.
    if (id.empty())
        return Answer::Stop;
    return confirm("Do you want to Delete " + name + "\r\nIt is completely removed from the database schema and the disk file. "
                       "\r\nThe table can not be recovered.",
                   "Confirm Site Delete")
               ? Answer::Yes
               : Answer::No;
}

void SitesPage::addSite()
{
    // A new site starts unmarked, under a placeholder name.
    RowMap row{{"name", "[default name]"}, {"checked", "0"}};
    // The row, its settings path and its settings file come together or not at all: a row
    // without its path, or a site whose file cannot be made, is no site to switch to.
    std::optional<std::string> failure = db::sites::insertSiteWithSettings(
        row, [&row](const std::string& path) { config::makeSiteFile(path, getField(row, "name")); });
    // On failure the message names the reason, and neither the model nor the table changes.
    if (failure) {
        showMessage({"create new site failed", *failure});
        return;
    }
    // The model gets the row only after the database insert succeeded; then the published viewer
    // refreshes.
    model()->addRow(row);
    refresh();
    config::logger().info("added new site");
}

}  // namespace tarnwick::preference
