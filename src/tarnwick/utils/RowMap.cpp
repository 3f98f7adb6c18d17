/*
 * Keeps column names once in a RowColumns and each row's values in a vector indexed by column
 * position. RowColumns pairs a name vector with a hash index from name to position, and shared()
 * hands out cached column objects so rows read over the same names share one. RowMap looks up a
 * name's position through its columns and then indexes values_. operator[] appends an unknown
 * name, first copying the columns when anything else holds them, so values_ keeps one slot per
 * column.
 */
#include "tarnwick/utils/RowMap.h"

#include <stdexcept>

namespace tarnwick {

RowColumns::RowColumns(std::vector<std::string> names)
{
    names_.reserve(names.size());
    // Duplicate names are dropped and the first occurrence wins: {"a", "b", "a"} gives two
    // columns, a at 0 and b at 1.
    for (std::string& name : names)
        if (indexOf(name) == size())
            add(std::move(name));
}

std::size_t RowColumns::indexOf(std::string_view name) const
{
    auto it = index_.find(name);
    return it == index_.end() ? names_.size() : it->second;
}

std::size_t RowColumns::add(std::string name)
{
    std::size_t at = names_.size();
    // Positions are stored as 32-bit values; a miss in indexOf answers size(), which is one past
    // the last position.
    index_.emplace(name, static_cast<std::uint32_t>(at));
    names_.push_back(std::move(name));
    return at;
}

std::shared_ptr<const RowColumns> RowColumns::shared(const std::vector<std::string>& names)
{
    // The few column lists of a run (the entry table, the list tables) are kept for good;
    // a list is looked up by its names, which costs far less than a row's values.
    static std::vector<std::shared_ptr<const RowColumns>> known;
    for (const auto& columns : known)
        if (columns->names() == names)
            return columns;
    std::shared_ptr<const RowColumns> made = std::make_shared<RowColumns>(names);
    // At most 16 lists stay cached, and the oldest is dropped first; rows that already hold a
    // dropped list keep it alive through their own shared_ptr.
    if (known.size() >= 16)
        known.erase(known.begin());
    known.push_back(made);
    return made;
}

// For a repeated key in the list, the later value overwrites the earlier one through operator[].
RowMap::RowMap(std::initializer_list<std::pair<const std::string, std::string>> entries)
{
    for (const auto& [key, value] : entries)
        (*this)[key] = value;
}

RowMap::RowMap(std::shared_ptr<const RowColumns> columns) : columns_(std::move(columns))
{
    values_.resize(columns_ ? columns_->size() : 0);
}

const std::string& RowMap::at(std::string_view key) const
{
    std::size_t i = position(key);
    if (i >= size())
        throw std::out_of_range("no column " + std::string(key));
    return values_[i];
}

std::string& RowMap::at(std::string_view key)
{
    // Reuses the const lookup and its out_of_range throw; the reference points into values_ of
    // this non-const row.
    return const_cast<std::string&>(static_cast<const RowMap&>(*this).at(key));
}

std::string& RowMap::operator[](std::string_view key)
{
    std::size_t i = position(key);
    if (i < size())
        return values_[i];
    // A new name: this row's own columns from now on, unless no other row shares them.
    std::shared_ptr<RowColumns> own;
    // Columns from shared() are also held by its cache, so their use_count is at least 2; they are
    // copied before a name is added, never changed in place.
    if (columns_ && columns_.use_count() == 1)
        own = std::const_pointer_cast<RowColumns>(columns_);
    else
        own = columns_ ? std::make_shared<RowColumns>(*columns_) : std::make_shared<RowColumns>();
    i = own->add(std::string(key));
    columns_ = std::move(own);
    values_.resize(columns_->size());
    return values_[i];
}

bool operator==(const RowMap& a, const RowMap& b)
{
    if (a.size() != b.size())
        return false;
    // Rows that share one columns object have the same order, so their values compare directly.
    // Otherwise each name of a is looked up in b; with equal sizes and unique names, that check is
    // enough.
    if (a.columns_ == b.columns_)
        return a.values_ == b.values_;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto found = b.find(a.nameAt(i));
        if (found == b.end() || found->second != a.values_[i])
            return false;
    }
    return true;
}

}  // namespace tarnwick
