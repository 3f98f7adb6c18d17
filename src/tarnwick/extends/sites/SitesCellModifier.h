// The cell modifier of the site table: the name and the mark are edited. The marked site is
// the active one: marking another site (or unmarking the active one, which moves the mark to
// the site with id "1") switches the whole program to it through switchStore. A long operation
// (the upload) that waits below the dialog is stopped first: it completes the file it is
// sending and stops, working meanwhile from its own copy of the old site's settings.
#pragma once

#include "tarnwick/extends/preference/RowTable.h"

#include <functional>
#include <optional>
#include <string>

namespace tarnwick::extends::sites {

class SitesCellModifier : public preference::RowCellModifier {
protected:
    db::RowListModel* model() const override;
    const db::Columns& readOnlyColumns() const override { return db::siteReadOnlyColumns; }
    bool updateCell(const std::string& id, const std::string& column, const std::string& value) override;
    void showMessage(std::initializer_list<std::string_view> parts) override;
    void refresh() override;
    std::string displayName(const RowMap& row) const override { return getField(row, "name"); }
    const char* className() const override { return "tarnwick.extends.sites.SitesCellModifier.SitesCellModifier"; }
    const char* shortName() const override { return "SitesCellModifier"; }
    bool acceptText(const RowMap& row, const std::string& property, const std::string& newValue) override;
    // The node the window's editors hold is stored first when dirty, and a failed store
    // refuses the change (the active site stays).
    bool beforeMarkChange(const RowMap& row) override;
    // Switches to the marked site when it is not the active one, after the open dialog's
    // pages have stored their pending values into the active site's store; a running upload
    // is told to stop. Once the switch has run, the page's message says that it happened (and
    // that the upload stops), or that it failed and why.
    void afterMarkChange() override;
};

// Makes the site whose settings file this is the program's active site (its id is already
// "lastSiteId"): creates the file from the data folder's 1.site when missing, has the open
// General page store its values, writes both stores, loads the new store and hands it to the
// open dialog, which reloads its pages and shows the new name, creates the site's tables when
// missing, reloads the template and author lists, reloads the root's children and refreshes
// the content tree. A failure is logged ("switchStore catch ...") and skips the rest; its
// reason is returned (none when the switch ran to its end).
std::optional<std::string> switchStore(const std::string& settingsFile);

// HOOKS until the main window wires them (the content-tree viewer and a cancel of its busy
// operation are not reachable from here yet):
// - how to refresh the content tree after its root was reloaded (nothing when unset);
void setTreeRefresher(std::function<void()> refresh);
// - how to ask the operation that waits below the dialog (the upload) to stop because the site
//   is switched (nothing when unset).
void setBusyOperationCanceller(std::function<void()> cancel);

}  // namespace tarnwick::extends::sites
