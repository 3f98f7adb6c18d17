// What the Site, Author and Template Manager pages share: their list model in an editable
// table (the providers and the cell modifier of the table's family), a button that adds rows
// and one that removes the selected row after a confirmation. A row can be removed only while
// it is not the row with id "1", not the marked row and (authors, templates) named by no entry
// of the active site; the remove button follows the selection, and the removal checks again.
//
// Each page builds a new table viewer whenever its contents are built and publishes it as its
// module's viewer (refresh() of the page class) while the page lives. Messages go to the open
// preference dialog's current page. User-interface thread only.
#pragma once

#include "platform/toolkit/PreferencePage.h"
#include "platform/toolkit/TableViewer.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/RowListModel.h"

#include <QPointer>
#include <QPushButton>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace tarnwick::preference {

class ManagerPage : public platform::toolkit::PreferencePage {
public:
    // The parts joined by one blank as the message of the dialog's current page.
    static void showMessage(std::initializer_list<std::string_view> parts);

    // The row map of the selected row, or null.
    virtual std::shared_ptr<RowMap> getSelectedRow();
    virtual void showInfo(const std::string& message, const std::string& title);
    virtual bool confirm(const std::string& message, const std::string& title);
    // The remove button is enabled for a row that may be removed.
    virtual void updateButtons();
    virtual void handleSelection();

    platform::toolkit::TableViewer* getViewer() const { return viewer_.get(); }
    QPushButton* getAddButton() const { return addButton_; }
    QPushButton* getRemoveButton() const { return removeButton_; }

protected:
    ManagerPage() : PreferencePage(std::string()) {}
    QWidget* createContents(QWidget* parent) override;

    virtual db::RowListModel* model() const = 0;
    virtual const db::Columns& columns() const = 0;
    virtual int gridColumns() const = 0;
    virtual int widthOf(const std::string& key) const = 0;
    virtual const char* addLabelKey() const = 0;
    virtual const char* removeLabelKey() const = 0;
    virtual std::shared_ptr<platform::toolkit::IStructuredContentProvider> makeContentProvider() const = 0;
    virtual std::shared_ptr<platform::toolkit::ITableLabelProvider> makeLabelProvider(QTableWidget* table) const = 0;
    virtual std::shared_ptr<platform::toolkit::ICellModifier> makeCellModifier() const = 0;
    // Publishes the page's viewer as its module's viewer (it stays there while the page
    // holds it).
    virtual void publishViewer(const std::shared_ptr<platform::toolkit::TableViewer>& viewer) = 0;
    virtual void addRows() = 0;
    virtual void decorateAddButton(QPushButton&) {}

    // The entry-table column that names this table's ids (none for sites).
    virtual const char* usageColumn() const { return nullptr; }
    virtual const char* nameColumn() const { return "name"; }
    virtual const char* confirmTitle() const = 0;
    virtual const char* removedText() const = 0;
    virtual const char* failedText() const = 0;
    virtual bool deleteRow(const std::string& id) = 0;
    enum class Answer { Yes, No, Stop };
    // After the first confirmation: go on, cancel, or stop without a word (sites ask once
    // more).
    virtual Answer confirmAgain(const std::string& id, const std::string& name);
    // After the row left the model; true stops before the table is touched (authors).
    virtual bool keepInTable(const std::string& id, const std::string& name);

    // The selected row is asked for confirmation and removed from the model and the table.
    void removeSelected();

private:
    bool mayRemove(const RowMap& row) const;

    std::shared_ptr<platform::toolkit::TableViewer> viewer_;
    QPointer<QPushButton> addButton_;
    QPointer<QPushButton> removeButton_;
};

}  // namespace tarnwick::preference
