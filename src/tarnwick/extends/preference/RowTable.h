// What the template, author and site tables of the manager pages have in common: a content
// provider over a list model, a label provider that turns a row map into column texts and the
// check images of the "checked" column, and a cell modifier that edits a cell in the database
// table, in the row map and on the page's message line, and keeps one row of the table marked.
// Each table's classes (tarnwick/extends/{templates,authors,sites}) derive from these and say
// what differs.
//
// Elements are the model's row maps, held by shared pointer (db::RowListModel); the content
// provider keeps
// its viewer refreshed whenever the model's list changes (reload, addRow, removeRow), so a
// viewer never shows a row that the list no longer holds. User-interface thread only.
#pragma once

#include "platform/toolkit/TableViewer.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/RowListModel.h"

#include <QPointer>
#include <QTableWidget>

#include <initializer_list>
#include <string>
#include <string_view>

namespace tarnwick::extends::preference {

class RowListContentProvider : public platform::toolkit::IStructuredContentProvider {
public:
    ~RowListContentProvider() override;
    // The rows of the model (a db::RowListModel).
    std::vector<platform::toolkit::Element> getElements(void* input) override;
    void dispose() override;
    // Follows the new model's changes with refreshes of the viewer.
    void inputChanged(platform::toolkit::TableViewer& viewer, void* oldInput, void* newInput) override;

private:
    db::RowListModel* model_ = nullptr;
    int listenerId_ = 0;
};

class RowTableLabelProvider : public platform::toolkit::ITableLabelProvider {
public:
    // `failureLog` is the log text of a failure to make a cell's text.
    RowTableLabelProvider(QTableWidget* table, std::string failureLog);

    // The row's trimmed value under the column's header text; empty for "checked", for a
    // column index outside the table and after a failure (logged).
    std::string getColumnText(const platform::toolkit::Element& element, int columnIndex) override;
    // The check image of the "checked" column (checked or not), else none.
    QIcon getColumnImage(const platform::toolkit::Element& element, int columnIndex) override;
    bool isLabelProperty(const platform::toolkit::Element&, const std::string&) override { return false; }

private:
    // The header text of the column, or none when the index is outside the table.
    bool columnKey(int columnIndex, std::string& key) const;

    QPointer<QTableWidget> table_;
    std::string failureLog_;
};

class RowCellModifier : public platform::toolkit::ICellModifier {
public:
    // True for every column but the table's read-only ones.
    bool canModify(const platform::toolkit::Element& element, const std::string& property) override;
    // For "checked" whether the row is marked, else the row's trimmed value.
    platform::toolkit::CellValue getValue(const platform::toolkit::Element& element, const std::string& property) override;
    // Writes the edited value to the database table, then to the row map, and tells the page;
    // "checked" keeps one row marked. Failures are logged; nothing is refreshed then.
    void modify(const platform::toolkit::Element& element, const std::string& property,
                const platform::toolkit::CellValue& value) override;

protected:
    // The table's list model (null when there is none).
    virtual db::RowListModel* model() const = 0;
    virtual const db::Columns& readOnlyColumns() const = 0;
    // The database update of one cell of the row with this id.
    virtual bool updateCell(const std::string& id, const std::string& column, const std::string& value) = 0;
    // The page's message line and its table viewer.
    virtual void showMessage(std::initializer_list<std::string_view> parts) = 0;
    virtual void refresh() = 0;
    // The name the messages give the row (read after the row map changed).
    virtual std::string displayName(const RowMap& row) const = 0;
    // Names for the log: the class with its module path, and the class alone.
    virtual const char* className() const = 0;
    virtual const char* shortName() const = 0;

    // Whether the mark of this row may change at all; true.
    virtual bool mayChangeMark(const RowMap& row) const;
    // The page message after the row was marked or unmarked.
    virtual void showMarkMessage(const RowMap& row, const std::string& newValue);
    // Whether a typed text may be written (a page message may say why not); true.
    virtual bool acceptText(const RowMap& row, const std::string& property, const std::string& newValue);
    // Before anything is written for a mark change; true lets it go on.
    virtual bool beforeMarkChange(const RowMap&) { return true; }
    // Marks ("1") or unmarks ("0") the row in the database table, then in its row map, and
    // keeps one row marked: marking clears the row marked before, unmarking the last marked
    // row moves the mark to the row with id "1". A write the database refuses stops there.
    virtual void changeMark(RowMap& row, const std::string& newValue);

    // The first marked row of the model's list, or null.
    std::shared_ptr<RowMap> markedRow() const;
};

}  // namespace tarnwick::extends::preference
