// The in-memory rows of a template, author or site table, shown by a table view and asked
// by the rest of the program which row is marked and how ids map to names. The model and its
// table are kept in step by the code that changes either; a model reads its table only when
// asked to reload.
//
// Each row map is owned by shared pointer: the model holds its rows, and a view that shows a row
// (a table viewer's element) keeps it alive, so a row removed from the model is never a dangling
// reference. Only the model changes its list of rows. Views follow the model through its
// listeners: reload, addRow and removeRow tell them, and code that writes into a row map itself
// calls notifyChanged afterwards. Listeners run on the
// user-interface thread, inside the changing call. The model is not copied.
#pragma once

#include "tarnwick/utils/Fields.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::db {

class RowListModel {
public:
    using Listener = std::function<void()>;
    using RowPtr = std::shared_ptr<RowMap>;

    explicit RowListModel(std::vector<RowMap> rows);
    virtual ~RowListModel() = default;
    RowListModel(const RowListModel&) = delete;
    RowListModel& operator=(const RowListModel&) = delete;

    // The rows in order. The list itself changes only through the model; the row maps may be
    // written (then call notifyChanged).
    const std::vector<RowPtr>& rows() const { return rows_; }
    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }

    // Computed from the rows' contents; equal rows give equal hashes.
    std::size_t hash() const;
    // The rows' contents are equal, in the same order.
    bool operator==(const RowListModel& other) const;

    // Returns an id for removeListener.
    int addListener(Listener listener);
    void removeListener(int id);
    void notifyChanged();

    // Some row holds exactly this value under the column (no trimming).
    virtual bool hasRow(const std::string& column, const std::string& value) const;
    // The first row whose trimmed "checked" is "1", or none.
    virtual std::optional<RowMap> checkedRow() const;
    // The first row whose trimmed "id" is "1", or none.
    virtual std::optional<RowMap> firstRow() const;
    // The trimmed "id" of checkedRow; "" when no row is marked.
    virtual std::string checkedId() const;
    virtual void addRow(RowMap row);
    // Removes the first row whose trimmed "id" is the id; nothing when none is.
    virtual void removeRow(const std::string& id);

protected:
    // Each row's trimmed "id" to its trimmed column; a later row with the same id wins.
    RowMap idTo(const std::string& column) const;
    std::string checkedField(const std::string& column) const;
    void replaceRows(std::vector<RowMap> fresh);

private:
    std::vector<RowPtr> rows_;
    std::map<int, Listener> listeners_;
    int nextListenerId_ = 1;
};

}  // namespace tarnwick::db
