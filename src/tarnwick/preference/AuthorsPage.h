// The Author Manager page: the active site's author table. "New Author" adds an author
// nicknamed "[default name]" (one at a time); "Remove Author" deletes an author that no entry
// names. Marking an author makes it the site's default author.
#pragma once

#include "tarnwick/preference/ManagerPage.h"

namespace tarnwick::preference {

class AuthorsPage : public ManagerPage {
public:
    static int columnWidth(const std::string& key);
    static void refresh();
    static std::shared_ptr<platform::toolkit::TableViewer> viewer();
    // True when the table has a row whose column holds the value (bound as text).
    static bool exists(const std::string& table, const std::string& column, const std::string& value);

    virtual void addAuthor();
    virtual void removeAuthor() { removeSelected(); }

protected:
    db::RowListModel* model() const override;
    const db::Columns& columns() const override { return db::authorListColumns; }
    int gridColumns() const override { return 3; }
    int widthOf(const std::string& key) const override { return columnWidth(key); }
    const char* addLabelKey() const override { return "New Author"; }
    const char* removeLabelKey() const override { return "Remove Author"; }
    std::shared_ptr<platform::toolkit::IStructuredContentProvider> makeContentProvider() const override;
    std::shared_ptr<platform::toolkit::ITableLabelProvider> makeLabelProvider(QTableWidget* table) const override;
    std::shared_ptr<platform::toolkit::ICellModifier> makeCellModifier() const override;
    void publishViewer(const std::shared_ptr<platform::toolkit::TableViewer>& viewer) override;
    void addRows() override { addAuthor(); }
    const char* usageColumn() const override { return "author"; }
    const char* nameColumn() const override { return "nickname"; }
    const char* confirmTitle() const override { return "Confirm Author Delete"; }
    const char* removedText() const override { return "removed author, id:"; }
    const char* failedText() const override { return "remove author failed, id:"; }
    bool deleteRow(const std::string& id) override;
    // An author without a real nickname ("[default name]") only leaves the list.
    bool keepInTable(const std::string& id, const std::string& name) override;
};

}  // namespace tarnwick::preference
