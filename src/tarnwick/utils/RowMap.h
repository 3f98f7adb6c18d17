// RowMap: one database row or one node's record, column name to the column's value as text.
//
// The column names live once per table in a RowColumns that every row read by one query
// (and every later query over the same columns) shares; a row holds only its values, in
// column order. A table of 10,000 rows thus keeps its 52 names once, not 10,000 times, and a
// row is one vector instead of 52 hash-map nodes.
//
// It reads like the map it replaces: find/at/count/operator[] by name, iteration over
// (name, value) pairs in column order, equality regardless of order. A name that the row's
// columns lack is added by operator[] (a row whose columns other rows share gets a copy of
// them first, so no other row ever changes). Names are never removed.
// Copyable; not for use by two threads at once (the shared columns are only ever read).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tarnwick {

class RowColumns {
public:
    RowColumns() = default;
    explicit RowColumns(std::vector<std::string> names);

    const std::vector<std::string>& names() const { return names_; }
    std::size_t size() const { return names_.size(); }
    // The column's position; size() when there is no such column.
    std::size_t indexOf(std::string_view name) const;
    // Appends a name (the caller makes sure it is new) and returns its position.
    std::size_t add(std::string name);

    // The columns of these names, shared with every earlier caller that asked for the same
    // names in the same order (the few tables of a site each get one object).
    static std::shared_ptr<const RowColumns> shared(const std::vector<std::string>& names);

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::vector<std::string> names_;
    std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>> index_;
};

class RowMap {
    template <bool Const>
    class Iter;

public:
    using key_type = std::string;
    using mapped_type = std::string;
    using size_type = std::size_t;
    using iterator = Iter<false>;
    using const_iterator = Iter<true>;

    RowMap() = default;
    RowMap(std::initializer_list<std::pair<const std::string, std::string>> entries);
    // A row of these columns, every value empty; setValue fills them by position.
    explicit RowMap(std::shared_ptr<const RowColumns> columns);

    void setValue(std::size_t position, std::string value) { values_[position] = std::move(value); }

    size_type size() const { return values_.size(); }
    bool empty() const { return values_.empty(); }
    size_type count(std::string_view key) const { return position(key) < size() ? 1 : 0; }
    iterator find(std::string_view key) { return iterator(this, position(key)); }
    const_iterator find(std::string_view key) const { return const_iterator(this, position(key)); }
    // Throws std::out_of_range for a name the row does not hold.
    const std::string& at(std::string_view key) const;
    std::string& at(std::string_view key);
    // The value of the name, added (empty) when the row does not hold it yet.
    std::string& operator[](std::string_view key);

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, size()); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    // Same names with the same values, in whatever order.
    friend bool operator==(const RowMap& a, const RowMap& b);

private:
    std::size_t position(std::string_view key) const { return columns_ ? columns_->indexOf(key) : 0; }
    const std::string& nameAt(std::size_t i) const { return columns_->names()[i]; }

    template <bool Const>
    class Iter {
        using Owner = std::conditional_t<Const, const RowMap, RowMap>;
        using Value = std::conditional_t<Const, const std::string, std::string>;

    public:
        // A (name, value) pair of references, as the map's pairs read.
        struct Entry {
            const std::string& first;
            Value& second;
        };
        struct Arrow {
            Entry entry;
            const Entry* operator->() const { return &entry; }
        };
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using reference = Entry;
        using pointer = Arrow;

        Iter() = default;
        Iter(Owner* row, std::size_t i) : row_(row), i_(i) {}
        template <bool C = Const, typename = std::enable_if_t<C>>
        Iter(const Iter<false>& other) : row_(other.row_), i_(other.i_)
        {
        }

        Entry operator*() const { return Entry{row_->nameAt(i_), row_->values_[i_]}; }
        Arrow operator->() const { return Arrow{**this}; }
        Iter& operator++()
        {
            ++i_;
            return *this;
        }
        Iter operator++(int)
        {
            Iter before = *this;
            ++i_;
            return before;
        }
        friend bool operator==(const Iter& a, const Iter& b) { return a.i_ == b.i_; }
        friend bool operator!=(const Iter& a, const Iter& b) { return a.i_ != b.i_; }

    private:
        friend class Iter<true>;
        Owner* row_ = nullptr;
        std::size_t i_ = 0;
    };

    std::shared_ptr<const RowColumns> columns_;
    std::vector<std::string> values_;
};

}  // namespace tarnwick
