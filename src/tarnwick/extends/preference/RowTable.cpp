/*
 * Generic row-table pieces. A content provider lists a RowListModel's rows and refreshes the
 * viewer when the model notifies. A label provider reads cells by header text and shows check
 * images in the "checked" column. A cell modifier writes each edit through updateCell before
 * changing the row in memory. Marking a row clears the previously marked one, and unmarking leaves
 * the row with id "1" marked when no other row is.
 */
#include "tarnwick/extends/preference/RowTable.h"

#include "tarnwick/Utils.h"
#include "tarnwick/config/Logger.h"
#include "tarnwick/ui/ImageManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>

namespace tarnwick::extends::preference {

using platform::toolkit::CellValue;
using platform::toolkit::Element;

namespace {

constexpr const char* kChecked = "checked";

// Only "1" counts as marked; any other value is unmarked.
bool isMarked(const RowMap& row) { return getField(row, kChecked) == "1"; }

}  // namespace

// Removes the model listener so a destroyed provider is never called back.
RowListContentProvider::~RowListContentProvider() { dispose(); }

std::vector<Element> RowListContentProvider::getElements(void* input)
{
    std::vector<Element> elements;
    // A null input gives no elements; each element holds a row's shared pointer.
    if (auto* model = static_cast<db::RowListModel*>(input))
        elements.assign(model->rows().begin(), model->rows().end());
    return elements;
}

void RowListContentProvider::dispose()
{
    if (model_)
        model_->removeListener(listenerId_);
    model_ = nullptr;
}

void RowListContentProvider::inputChanged(platform::toolkit::TableViewer& viewer, void*, void* newInput)
{
    // Unregisters from the previous model first, or that model would keep refreshing this viewer.
    // The listener captures the viewer by reference, so dispose must run before the viewer goes
    // away.
    dispose();
    model_ = static_cast<db::RowListModel*>(newInput);
    if (model_)
        listenerId_ = model_->addListener([&viewer] { viewer.refresh(); });
}

RowTableLabelProvider::RowTableLabelProvider(QTableWidget* table, std::string failureLog)
    : table_(table), failureLog_(std::move(failureLog))
{
}

bool RowTableLabelProvider::columnKey(int columnIndex, std::string& key) const
{
    // Columns are matched by header text; with no table, or an index outside it, there is no key.
    if (!table_ || columnIndex < 0 || columnIndex >= table_->columnCount())
        return false;
    QTableWidgetItem* header = table_->horizontalHeaderItem(columnIndex);
    key = header ? header->text().toStdString() : std::string();
    return true;
}

std::string RowTableLabelProvider::getColumnText(const Element& element, int columnIndex)
{
    try {
        std::string key;
        auto row = element.as<RowMap>();
        // The checked column shows no text, only getColumnImage's icon.
        if (!row || !columnKey(columnIndex, key) || key == kChecked)
            return {};
        return getField(*row, key);
    } catch (const std::exception&) {
        // Logs only the fixed text given at construction, without the exception's message.
        config::logger().error("{}", failureLog_);
        return {};
    }
}

QIcon RowTableLabelProvider::getColumnImage(const Element& element, int columnIndex)
{
    std::string key;
    auto row = element.as<RowMap>();
    if (!row || !columnKey(columnIndex, key) || key != kChecked)
        return {};
    return ui::ImageManager::getInstance().getImage(isMarked(*row) ? "checked16.gif" : "unchecked16.gif");
}

bool RowCellModifier::canModify(const Element&, const std::string& property)
{
    const db::Columns& readOnly = readOnlyColumns();
    // Any column not listed as read-only is editable, including checked.
    return std::find(readOnly.begin(), readOnly.end(), property) == readOnly.end();
}

CellValue RowCellModifier::getValue(const Element& element, const std::string& property)
{
    try {
        auto row = element.as<RowMap>();
        if (!row)
            return {};
        if (property == kChecked)
            return isMarked(*row);
        return getField(*row, property);
    } catch (const std::exception& e) {
        config::logger().error("{}.getValue catch {}, property {}", shortName(), e.what(), property);
        return {};
    }
}

std::shared_ptr<RowMap> RowCellModifier::markedRow() const
{
    db::RowListModel* list = model();
    if (!list)
        return nullptr;
    // The first marked row in list order; null with no model or no mark.
    auto it = std::find_if(list->rows().begin(), list->rows().end(), [](const auto& row) { return isMarked(*row); });
    return it == list->rows().end() ? nullptr : *it;
}

bool RowCellModifier::mayChangeMark(const RowMap&) const { return true; }

void RowCellModifier::showMarkMessage(const RowMap& row, const std::string& newValue)
{
    showMessage({displayName(row), kChecked, "updated to:", newValue});
}

bool RowCellModifier::acceptText(const RowMap&, const std::string&, const std::string&) { return true; }

void RowCellModifier::modify(const Element& element, const std::string& property, const CellValue& value)
{
    std::string newValue;
    try {
        setStatus();
        // Held for the whole change: the messages and the mark's road may reload the list.
        std::shared_ptr<RowMap> held = element.as<RowMap>();
        if (!held) {
            setStatus(fmt::format("modify property {}, elem is null", property));
            return;
        }
        RowMap& row = *held;
        std::string oldValue = getField(row, property);
        if (property == kChecked) {
            // Any non-bool value counts as unmarking and gives "0".
            bool marking = std::holds_alternative<bool>(value) && std::get<bool>(value);
            newValue.assign(1, marking ? '1' : '0');
            // beforeMarkChange runs only after the value has changed and mayChangeMark allows the
            // change.
            if (newValue == oldValue || !mayChangeMark(row) || !beforeMarkChange(row))
                return;
            changeMark(row, newValue);
        } else {
            newValue = std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : std::string();
            if (newValue == oldValue || !acceptText(row, property, newValue))
                return;
            // The store is written first; the row in memory and the message change only when
            // updateCell succeeds.
            if (updateCell(getField(row, "id"), property, newValue)) {
                setField(row, property, newValue);
                showMessage({displayName(row), property, "updated to:", newValue});
            }
        }
        // Runs after any accepted edit, even when updateCell failed, but not after the early
        // returns.
        refresh();
    } catch (const std::exception& e) {
        config::logger().error("{} modify catch {}, property {}, new value {}", className(), e.what(), property,
                               newValue);
    }
}

void RowCellModifier::changeMark(RowMap& row, const std::string& newValue)
{
    if (newValue == "1") {
        // Looked up before the new row is marked, since afterwards markedRow could return the new
        // row itself.
        std::shared_ptr<RowMap> previous = markedRow();
        if (!updateCell(getField(row, "id"), kChecked, "1"))
            return;
        setField(row, kChecked, "1");
        showMarkMessage(row, newValue);
        if (previous && updateCell(getField(*previous, "id"), kChecked, "0"))
            setField(*previous, kChecked, "0");
        return;
    }
    if (!updateCell(getField(row, "id"), kChecked, "0"))
        return;
    setField(row, kChecked, "0");
    showMarkMessage(row, newValue);
    // Another row still marked ends the change.
    if (markedRow())
        return;
    // No row is marked any more: the first row (id "1") takes the mark.
    db::RowListModel* list = model();
    // With rows 1, 2 and 3 and row 2 marked, unmarking 2 stores "0", finds no mark and marks row
    // 1. Unmarking row 1 itself clears it and then marks it again.
    auto first = std::find_if(list->rows().begin(), list->rows().end(),
                              [](const auto& r) { return getField(*r, "id") == "1"; });
    if (first != list->rows().end() && updateCell("1", kChecked, "1"))
        setField(**first, kChecked, "1");
}

}  // namespace tarnwick::extends::preference
