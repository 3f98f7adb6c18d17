#include "tarnwick/extends/sites/SitesCellModifier.h"

#include "tarnwick/Tarnwick.h"
#include "tarnwick/Utils.h"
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

#include "corvel/database/sqlite/Extra.h"
#include "corvel/database/sqlite/Transaction.h"

#include <fmt/format.h>

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tarnwick::extends::sites {

namespace sql = corvel::database::sqlite;

namespace {

std::function<void()> g_treeRefresher;
std::function<void()> g_busyCanceller;

constexpr const char* kLastSiteId = "lastSiteId";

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

bool isMarked(const RowMap& row) { return getField(row, "checked") == "1"; }

// The entry, author and template tables of the site.
std::vector<std::string> siteTables(const std::string& siteId)
{
    return {db::entryTableOf(siteId), db::authorTableOf(siteId), db::templateTableOf(siteId)};
}

bool tableExists(const std::string& table) { return sql::tableExists(db::connection(), table); }

// Makes the active site's tables when its entry table is missing; throws when any of the
// tables it works on is not there afterwards.
void makeTables(const std::string& siteId)
{
    auto* database = db::database();
    if (!database)
        throw std::runtime_error("no content database is open");
    database->createTables();
    for (const auto& table : siteTables(siteId))
        if (!tableExists(table))
            throw std::runtime_error(fmt::format("its table {} could not be made", table));
}

// Leaves the program on the site it was on when a switch failed after it began to work on the
// new one: lastSiteId (in memory, and in Global.config when it was written), the settings
// store, and no table made for the new site. Failures here are logged and do not stop the rest.
void undoSwitch(const std::optional<std::string>& oldId, const std::shared_ptr<config::PreferenceStore>& oldStore,
                const std::vector<std::string>& madeTables, bool globalWritten)
{
    config::PreferenceStore& global = config::globalStore();
    if (oldId)
        global.setValue(kLastSiteId, *oldId);
    else
        global.remove(kLastSiteId);
    config::setSiteStore(oldStore);
    if (globalWritten) {
        try {
            global.save();
        } catch (const std::exception& e) {
            config::logger().error("switchStore undo catch {}", e.what());
        }
    }
    for (const auto& table : madeTables) {
        try {
            db::dropTable(table);
        } catch (const std::exception& e) {
            config::logger().error("switchStore undo catch {}", e.what());
        }
    }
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

std::string SitesCellModifier::siteMarkedAfter(const RowMap& row, const std::string& newValue) const
{
    if (newValue == "1")
        return getField(row, "id");
    // Unmarking leaves another marked row marked; with none left, the row with id "1" takes it.
    const db::RowListModel* list = model();
    if (!list)
        return {};
    bool firstExists = false;
    for (const auto& other : list->rows()) {
        if (other.get() != &row && isMarked(*other))
            return getField(*other, "id");
        firstExists = firstExists || getField(*other, "id") == "1";
    }
    return firstExists ? "1" : "";
}

void SitesCellModifier::changeMark(RowMap& row, const std::string& newValue)
{
    const std::string from = config::getLastSiteId();
    const std::string to = siteMarkedAfter(row, newValue);
    db::RowListModel* list = model();
    if (!list || to.empty() || to == from) {
        RowCellModifier::changeMark(row, newValue);
        return;
    }
    const RowMap names = db::sites::sitesGuiNode()->idToName();
    const std::string toName = getField(names, to);
    const std::string fromName = getField(names, from);
    // The rows as they are: a switch that does not happen leaves them so, as the database's
    // rollback leaves the table.
    std::vector<std::pair<std::shared_ptr<RowMap>, RowMap>> before;
    for (const auto& r : list->rows())
        before.emplace_back(r, *r);
    // What the dialog's pages hold and have not stored yet belongs to the active site (and the
    // General page's checks look into its entries): stored while it is still that site.
    if (auto* dialog = tarnwick::preference::MainDialog::shared())
        dialog->storePendingValues();
    SiteSwitch result = switchStore(to, [&] {
        RowCellModifier::changeMark(row, newValue);
        for (const auto& r : list->rows())
            if (isMarked(*r) != (getField(*r, "id") == to))
                throw std::runtime_error("the site table's mark could not be moved to it");
    });
    if (!result.switched) {
        for (auto& [r, old] : before)
            *r = std::move(old);
        showMessage({"site switch to", toName, "failed:",
                     result.failure + "; the switch did not happen: " + (fromName.empty() ? "site " + from : fromName) +
                         " stays the active site"});
        return;
    }
    // An upload waiting below the dialog completes the file it is sending and stops; it works
    // from its own copy of the old site's settings, so the switch need not wait for it.
    MainWindow* window = mainWindow();
    const bool uploading = window && window->isBusy();
    if (uploading && g_busyCanceller)
        g_busyCanceller();
    const std::string uploadNote = uploading ? "; the running upload stops after the file it is sending" : "";
    // A row that an earlier version left without its settings path gets it now.
    std::shared_ptr<RowMap> marked = markedRow();
    const std::string settingsFile = siteFilePath(to);
    if (marked && getField(*marked, "locale").empty() && updateCell(to, "locale", settingsFile))
        setField(*marked, "locale", settingsFile);
    if (!result.failure.empty())
        showMessage({"site switched to", toName + ", but then:", result.failure + uploadNote});
    else if (uploading)
        showMessage({"site switched to", toName + uploadNote});
}

SiteSwitch switchStore(const std::string& siteId, const std::function<void()>& moveMark)
{
    config::PreferenceStore& global = config::globalStore();
    const std::optional<std::string> oldId =
        global.contains(kLastSiteId) ? std::optional(global.getString(kLastSiteId)) : std::nullopt;
    const std::shared_ptr<config::PreferenceStore> oldStore = config::siteStore();
    const std::string settingsFile = siteFilePath(siteId);
    std::vector<std::string> madeTables;
    bool entered = false;
    bool globalWritten = false;
    std::shared_ptr<config::PreferenceStore> store;
    try {
        // A new site starts with its name from the site table, not with site 1's.
        auto* sites = db::sites::sitesGuiNode();
        config::ensureSiteFile(settingsFile, sites ? getField(sites->idToName(), siteId) : std::string());
        if (auto* general = tarnwick::preference::GeneralPage::current())
            general->performOk();
        // The old site's values reach its file before its store is replaced: one that cannot be
        // written fails the switch, and its values stay in memory for the next save. A file that
        // could not be read is kept as it is (its store held defaults, not the site's settings).
        if (oldStore && oldStore->loadFailure().empty())
            oldStore->save();
        else if (oldStore)
            config::logger().info("{} is not written: it could not be read ({})", oldStore->fileName(),
                                  oldStore->loadFailure());
        store = config::makeSiteStore(settingsFile);
        try {
            store->load();
        } catch (const std::exception& e) {
            // A settings file that is there and cannot be read costs the site its settings, not
            // the switch: the site comes up with defaults, as at a start, and its file is kept.
            if (store->loadFailure().empty())
                throw;
            config::logger().error("preference store load error {}", e.what());
        }
        // The program works on the new site from here (its tables are named by lastSiteId, their
        // default rows take their texts from its settings) until the commit or the undo below.
        entered = true;
        config::setLastSiteId(siteId);
        config::setSiteStore(store);
        for (const auto& table : siteTables(siteId))
            if (!tableExists(table))
                madeTables.push_back(table);
        makeTables(siteId);
        sql::Transaction marks(db::connection());
        if (moveMark)
            moveMark();
        global.save();
        globalWritten = true;
        marks.commit();
    } catch (const std::exception& e) {
        config::logger().error("switchStore catch {}", e.what());
        if (entered)
            undoSwitch(oldId, oldStore, madeTables, globalWritten);
        return {false, e.what()};
    }
    SiteSwitch done{true, {}};
    // The new site's tree, read below, must not pass for an empty one when the read failed.
    db::ReadWatch reads;
    try {
        // The site's output folder is there before any page of the dialog checks it.
        db::sites::prepareOutputFolder(siteId, config::outputFolderFrom(store->getString("outputDirectory"), siteId));
        if (auto* dialog = tarnwick::preference::MainDialog::shared()) {
            dialog->setPreferenceStore(store);
            dialog->initializePage();
            dialog->updateTitle();
        }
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
        done.failure = e.what();
    }
    if (done.failure.empty() && reads.failed())
        done.failure = "its tree could not be read: " + reads.reason();
    // Said on the page, and on the status line, which stays once the dialog is closed.
    if (std::string unread = config::unreadableSettingsMessage(*store); !unread.empty()) {
        showStatusError(unread);
        config::logger().error("{}", unread);
        done.failure = done.failure.empty() ? unread : done.failure + "; " + unread;
    }
    return done;
}

}  // namespace tarnwick::extends::sites
