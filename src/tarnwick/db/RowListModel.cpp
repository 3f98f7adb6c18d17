/*
 * Holds the rows of a list table as shared row maps and runs registered callbacks after each
 * change. Rows come in through the constructor or replaceRows, and both wrap the maps via owned.
 * addRow, removeRow and replaceRows change the vector first and then call notifyChanged, so
 * listeners see the new list. Queries scan the rows in order and return copies of the matching
 * maps.
 */
#include "tarnwick/db/RowListModel.h"

#include "tarnwick/utils/Nodes.h"

#include <algorithm>

namespace tarnwick::db {

namespace {

// Takes the vector by value so a caller passing std::move gives up its maps, which are then moved
// into their own shared pointers.
std::vector<RowListModel::RowPtr> owned(std::vector<RowMap> rows)
{
    std::vector<RowListModel::RowPtr> result;
    result.reserve(rows.size());
    for (RowMap& row : rows)
        result.push_back(std::make_shared<RowMap>(std::move(row)));
    return result;
}

}  // namespace

RowListModel::RowListModel(std::vector<RowMap> initial) : rows_(owned(std::move(initial))) {}

bool RowListModel::operator==(const RowListModel& other) const
{
    // The four-iterator form also compares lengths, so a model whose rows are a prefix of
    // another's is unequal. It compares the maps' contents, not the pointers.
    return std::equal(rows_.begin(), rows_.end(), other.rows_.begin(), other.rows_.end(),
                      [](const RowPtr& a, const RowPtr& b) { return *a == *b; });
}

std::size_t RowListModel::hash() const
{
    std::hash<std::string> h;
    std::size_t result = rows_.size();
    for (const auto& row : rows_) {
        // Equal maps may iterate in different orders: combine their entries without order.
        std::size_t rowHash = 0;
        for (const auto& [key, value] : *row)
            rowHash += h(key) * 31 + h(value);
        // Multiplying the running result before the xor makes row order count. Rows A then B
        // usually hash differently from B then A, which matches operator==, where order matters
        // too.
        result = result * 1000003 ^ rowHash;
    }
    return result;
}

int RowListModel::addListener(Listener listener)
{
    // Ids count up from 1 and are never handed out twice. A stale id passed to removeListener
    // therefore cannot remove a newer listener.
    listeners_.emplace(nextListenerId_, std::move(listener));
    return nextListenerId_++;
}

void RowListModel::removeListener(int id) { listeners_.erase(id); }

void RowListModel::notifyChanged()
{
    // A listener may remove itself while it runs.
    auto current = listeners_;
    // A listener added during this pass is not called until the next change. One removed by
    // another listener still runs once, because the copy holds it.
    for (auto& [id, listener] : current)
        listener();
}

bool RowListModel::hasRow(const std::string& column, const std::string& value) const
{
    return std::any_of(rows_.begin(), rows_.end(), [&](const RowPtr& row) {
        auto it = row->find(column);
        return it != row->end() && it->second == value;
    });
}

std::optional<RowMap> RowListModel::checkedRow() const
{
    auto it = std::find_if(rows_.begin(), rows_.end(), [](const RowPtr& row) { return isChecked(*row); });
    // Returns a copy, so later writes into the model's row do not show in it.
    return it == rows_.end() ? std::nullopt : std::optional<RowMap>(**it);
}

std::optional<RowMap> RowListModel::firstRow() const
{
    // Looks for the row whose id is "1", not the first row in order. Answers none when no row has
    // that id.
    auto it = std::find_if(rows_.begin(), rows_.end(), [](const RowPtr& row) { return rowId(*row) == "1"; });
    return it == rows_.end() ? std::nullopt : std::optional<RowMap>(**it);
}

std::string RowListModel::checkedId() const { return checkedField("id"); }

void RowListModel::addRow(RowMap row)
{
    rows_.push_back(std::make_shared<RowMap>(std::move(row)));
    notifyChanged();
}

void RowListModel::removeRow(const std::string& id)
{
    // Only the first match goes; a duplicate id stays. When nothing matches, listeners are not
    // told.
    auto it = std::find_if(rows_.begin(), rows_.end(), [&id](const RowPtr& row) { return rowId(*row) == id; });
    if (it == rows_.end())
        return;
    rows_.erase(it);
    notifyChanged();
}

RowMap RowListModel::idTo(const std::string& column) const
{
    RowMap map;
    for (const auto& row : rows_)
        map[rowId(*row)] = getField(*row, column);
    return map;
}

std::string RowListModel::checkedField(const std::string& column) const
{
    auto row = checkedRow();
    // Reads from the copied row, so an absent checked row gives the empty text for any column.
    return row ? getField(*row, column) : std::string();
}

void RowListModel::replaceRows(std::vector<RowMap> fresh)
{
    // The old pointers are released; views still holding them keep those rows alive until they let
    // go.
    rows_ = owned(std::move(fresh));
    notifyChanged();
}

}  // namespace tarnwick::db
