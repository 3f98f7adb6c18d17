// The Site Manager page: the shared site table. "New Site" adds a site named "[default name]"
// with its own settings file (1.site without its output folder and server target, see
// config::ensureSiteFile), row, path and file together or not at all (a failure is the page's
// message); "Remove Site" deletes a site's row and drops its tables after two confirmations
// (its settings file stays). Marking a site in the table switches the program to it
// (SitesCellModifier).
#pragma once

#include "tarnwick/preference/ManagerPage.h"

namespace tarnwick::preference {

class SitesPage : public ManagerPage {
public:
    // The width of the column of this key.
    static int columnWidth(const std::string& key);
    // Refreshes the page's table viewer, when the page is built.
    static void refresh();
    // The page's table viewer, or null.
    static std::shared_ptr<platform::toolkit::TableViewer> viewer();

    virtual void addSite();
    virtual void removeSite() { removeSelected(); }

protected:
    db::RowListModel* model() const override;
    const db::Columns& columns() const override { return db::siteListColumns; }
    int gridColumns() const override { return 2; }
    int widthOf(const std::string& key) const override { return columnWidth(key); }
    const char* addLabelKey() const override { return "New Site"; }
    const char* removeLabelKey() const override { return "Remove Site"; }
    std::shared_ptr<platform::toolkit::IStructuredContentProvider> makeContentProvider() const override;
    std::shared_ptr<platform::toolkit::ITableLabelProvider> makeLabelProvider(QTableWidget* table) const override;
    std::shared_ptr<platform::toolkit::ICellModifier> makeCellModifier() const override;
    void publishViewer(const std::shared_ptr<platform::toolkit::TableViewer>& viewer) override;
    void addRows() override { addSite(); }
    const char* confirmTitle() const override { return "Confirm Site Delete"; }
    const char* removedText() const override { return "removed site, id:"; }
    const char* failedText() const override { return "remove site failed, id:"; }
    bool deleteRow(const std::string& id) override;
    Answer confirmAgain(const std::string& id, const std::string& name) override;
};

}  // namespace tarnwick::preference
