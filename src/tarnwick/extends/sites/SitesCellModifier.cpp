#include "tarnwick/extends/sites/SitesCellModifier.h"

#include "tarnwick/Tarnwick.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/config/Logger.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/authors/AuthorsGuiNode.h"
#include "tarnwick/db/sites/SiteFolders.h"
#include "tarnwick/db/sites/SitesGuiNode.h"
#include "tarnwick/db/sites/SitesTable.h"
#include "tarnwick/db/templates/TemplatesGuiNode.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/extends/tree/TreeViewerVantles.h"
#include "tarnwick/preference/GeneralPage.h"
#include "tarnwick/preference/MainDialog.h"
#include "tarnwick/preference/SitesPage.h"

#include <exception>
#include <optional>

namespace tarnwick::extends::sites {

namespace {

std::function<void()> g_treeRefresher;
std::function<void()> g_busyCanceller;

void reloadRoot()
{
    auto root = db::tree::rootNode();
    if (!root)
        return;
    root->children.clear();
    root->aboutNode.reset();
    root->stickyNodes.clear();
    root->entryNodes.clear();
    root->recentEntryNodes.clear();
    root->categoryNodes.clear();
    root->linksHtml.clear();
    root->navHtml.clear();
    root->getChildren();
}

}  // namespace

void setTreeRefresher(std::function<void()> refresh) { g_treeRefresher = std::move(refresh); }
void setBusyOperationCanceller(std::function<void()> cancel) { g_busyCanceller = std::move(cancel); }

db::RowListModel* SitesCellModifier::model() const { return db::sites::sitesGuiNode(); }

bool SitesCellModifier::updateCell(const std::string& id, const std::string& column, const std::string& value)
{
    return db::sites::updateNewSiteRow(id, column, value);
}

void SitesCellModifier::showMessage(std::initializer_list<std::string_view> parts)
{
    tarnwick::preference::SitesPage::showMessage(parts);
}

void SitesCellModifier::refresh() { tarnwick::preference::SitesPage::refresh(); }

bool SitesCellModifier::acceptText(const RowMap&, const std::string& property, const std::string& newValue)
{
    return property != "name" || !newValue.empty();
}

bool SitesCellModifier::beforeMarkChange(const RowMap&)
{
    // The edit the window holds belongs to the active site: stored there first, or no switch.
    if (!tree::saveEditedNode()) {
        showMessage({"site not switched:", tree::editedNode()->toString(), "not saved"});
        return false;
    }
    return true;
}

void SitesCellModifier::afterMarkChange()
{
    std::shared_ptr<RowMap> marked = markedRow();
    if (!marked)
        return;
    std::string id = getField(*marked, "id");
    if (id == config::getLastSiteId())
        return;
    // An upload waiting below the dialog completes the file it is sending and stops; it works
    // from its own copy of the old site's settings, so the switch need not wait for it.
    MainWindow* window = mainWindow();
    const bool uploading = window && window->isBusy();
    if (uploading && g_busyCanceller)
        g_busyCanceller();
    // What the dialog's pages hold and have not stored yet belongs to the active site (and the
    // General page's checks look into its entries): stored while it is still that site.
    if (auto* dialog = tarnwick::preference::MainDialog::shared())
        dialog->storePendingValues();
    config::setLastSiteId(id);
    // The settings file of a site is the one the start-up reads for it (not a path from the
    // table, which may come from another machine).
    std::string settingsFile = siteFilePath(id);
    // Told once the switch has run: a switch that failed is never announced as done.
    const std::string uploadNote = uploading ? "; the running upload stops after the file it is sending" : "";
    if (std::optional<std::string> failure = switchStore(settingsFile)) {
        showMessage({"site switch to", displayName(*marked), "failed:", *failure + uploadNote});
        return;
    }
    // A row that an earlier version left without its settings path gets it now.
    if (getField(*marked, "locale").empty() && updateCell(id, "locale", settingsFile))
        setField(*marked, "locale", settingsFile);
    if (uploading)
        showMessage({"site switched to", displayName(*marked) + uploadNote});
}

std::optional<std::string> switchStore(const std::string& settingsFile)
{
    try {
        // A new site starts with its name from the site table, not with site 1's.
        auto* sites = db::sites::sitesGuiNode();
        config::ensureSiteFile(settingsFile, sites ? sites->checkedName() : std::string());
        if (auto* general = tarnwick::preference::GeneralPage::current())
            general->performOk();
        // The old site's values reach its file before its store is replaced: one that cannot be
        // written fails the switch, and its values stay in memory for the next save instead of
        // going with the store.
        if (auto old = config::siteStore())
            old->save();
        config::globalStore().save();
        auto store = config::makeSiteStore(settingsFile);
        store->load();
        // The site's output folder is there before any page of the dialog checks it.
        const std::string id = config::getLastSiteId();
        db::sites::prepareOutputFolder(id, config::outputFolderFrom(store->getString("outputDirectory"), id));
        auto* dialog = tarnwick::preference::MainDialog::shared();
        if (dialog) {
            dialog->setPreferenceStore(store);
            dialog->initializePage();
        }
        config::setSiteStore(store);
        if (dialog)
            dialog->updateTitle();
        if (auto* database = db::database())
            database->createTables();
        if (auto* templates = db::templates::templatesGuiNode())
            templates->reload();
        if (auto* authors = db::authors::authorsGuiNode())
            authors->reload();
        reloadRoot();
        if (g_treeRefresher)
            g_treeRefresher();
        // Last: a style sheet that cannot be copied must not stop the switch half-way.
        if (auto* templates = db::templates::templatesGuiNode())
            templates->deployAllCss();
    } catch (const std::exception& e) {
        config::logger().error("switchStore catch {}", e.what());
        return std::string(e.what());
    }
    return std::nullopt;
}

}  // namespace tarnwick::extends::sites
