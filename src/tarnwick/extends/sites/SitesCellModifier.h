// The cell modifier of the site table: the name and the mark are edited. The marked site is
// the active one: marking another site (or unmarking the active one, which moves the mark to
// the site with id "1") switches the whole program to it through switchStore, whole or not at
// all. A long operation (the upload) that waits below the dialog is stopped once the switch has
// happened: it completes the file it is sending and stops, working meanwhile from its own copy
// of the old site's settings.
#pragma once

#include "tarnwick/extends/preference/RowTable.h"

#include <functional>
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
    // Marking another site (or unmarking the active one) switches to the site that then holds
    // the mark, whole or not at all: the open dialog's pages first store their pending values
    // into the active site's store, then switchStore moves the mark inside its transaction.
    // When the switch does not happen, the row maps keep their marks and the page's message
    // says so and why; once it has happened, a running upload is told to stop and the page's
    // message says so, or what failed after the switch.
    void changeMark(RowMap& row, const std::string& newValue) override;

private:
    // The id of the site that holds the mark once this change is made as the table's rules
    // make it ("" when none does).
    std::string siteMarkedAfter(const RowMap& row, const std::string& newValue) const;
};

// What a site switch came to.
struct SiteSwitch {
    // The site is the active one: lastSiteId, the site table's mark, the settings store and the
    // content tables in use are all its own.
    bool switched = false;
    // Why the switch did not happen; or, when it happened, what failed after it (the lists, the
    // tree or the style sheets) and that its settings file could not be read; empty when all
    // went well.
    std::string failure;
};

// Makes the site with this id the program's active site, whole or not at all. First what can
// fail while the active site stays as it is: the open General page stores its values, the
// active site's settings are written (not when its file could not be read: that file is kept),
// the new site's settings file (siteFilePath) is made from the data folder's 1.site when missing
// and loaded (a file that is there but cannot be read gives the site its default settings, keeps
// the file, and is named with the reason in `failure`), and the new site's tables are made when
// missing. Then, in one transaction of the database, `moveMark` (when given) moves the site
// table's mark to the site and throws when it cannot, and the global store is written with the
// new lastSiteId. A failure up to there is logged ("switchStore catch ...") and leaves the
// active site whole: lastSiteId, the marks (rolled back), the settings store, the content
// tables (tables made for the new site are dropped again). After the commit: the new store
// goes to the program and the open dialog (pages reloaded, title), the site's output folder is
// made, the template and author lists and the root's children are reloaded, the content tree
// is refreshed and the style sheets deployed.
SiteSwitch switchStore(const std::string& siteId, const std::function<void()>& moveMark);

// HOOKS until the main window wires them (the content-tree viewer and a cancel of its busy
// operation are not reachable from here yet):
// - how to refresh the content tree after its root was reloaded (nothing when unset);
void setTreeRefresher(std::function<void()> refresh);
// - how to ask the operation that waits below the dialog (the upload) to stop because the site
//   is switched (nothing when unset).
void setBusyOperationCanceller(std::function<void()> cancel);

}  // namespace tarnwick::extends::sites
