/*
 * Turns names and values into SQL text and bound values, reads result rows into RowMap, and scopes
 * a cursor and an optional transaction in Work. Work makes its cursor on first use, and begin
 * makes it before opening the transaction. run records the statement text in sql before executing,
 * so a catch can still report it.
 */
#include "tarnwick/db/Sql.h"

#include "tarnwick/db/DB.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace tarnwick::db {

std::string quoteName(const std::string& name)
{
    // Example: the name a"b becomes "a""b", including the outer quotes.
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

std::string quoteNames(const std::vector<std::string>& names)
{
    std::string joined;
    for (const auto& name : names) {
        if (!joined.empty())
            joined += ',';
        joined += quoteName(name);
    }
    return joined;
}

bool isColumnOf(const std::vector<std::string>& columns, const std::string& name)
{
    return std::find(columns.begin(), columns.end(), name) != columns.end();
}

BoundSql insertSql(const std::string& table, const std::vector<std::pair<std::string, std::string>>& values,
                   bool emptyAsNull)
{
    BoundSql result;
    std::string columns;
    std::string marks;
    for (const auto& [column, value] : values) {
        columns += (columns.empty() ? "" : ",") + quoteName(column);
        marks += marks.empty() ? "?" : ",?";
        // Values are pushed in pair order, so each ? lines up with its column. Two pairs give (
        // "a","b" ) VALUES( ?,? ).
        result.values.push_back(emptyAsNull ? textOrNull(value) : textValue(value));
    }
    result.sql = fmt::format("INSERT INTO {} ( {} ) VALUES( {} );", quoteName(table), columns, marks);
    return result;
}

sql::SQLiteData textValue(const std::string& text) { return sql::SQLiteData::fromText(text); }

sql::SQLiteData textOrNull(const std::string& text)
{
    return text.empty() ? sql::SQLiteData::nullValue() : sql::SQLiteData::fromText(text);
}

sql::SQLiteData idValue(const std::string& id)
{
    // At most 18 digits keeps the number below the int64 maximum, which has 19 digits, so stoll
    // cannot overflow. Signs, blanks and the empty text are rejected.
    if (id.empty() || id.size() > 18 || id.find_first_not_of("0123456789") != std::string::npos)
        throw std::invalid_argument(fmt::format("not a row id: '{}'", id));
    return longValue(std::stoll(id));
}

sql::SQLiteData longValue(std::int64_t value)
{
    sql::SQLiteData data;
    data.setLong(value);
    return data;
}

RowMap readRow(const sql::Cursor& cursor) { return RowReader().read(cursor); }

RowMap RowReader::read(const sql::Cursor& cursor)
{
    int count = cursor.columnCount();
    // Names and positions are learnt once per reader. readRow makes a new reader on each call, so
    // it learns them every time.
    if (!columns_) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
            names.push_back(cursor.columnName(i).value_or(std::string()));
        columns_ = RowColumns::shared(names);
        for (const std::string& name : names)
            positions_.push_back(columns_->indexOf(name));
    }
    RowMap row(columns_);
    // Bounded by positions_ as well, so a cursor reporting more columns than the first row never
    // indexes past the learnt positions.
    for (int i = 0; i < count && static_cast<std::size_t>(i) < positions_.size(); ++i)
        row.setValue(positions_[i], cursor.getText(i));
    return row;
}

sql::Cursor& Work::cursor()
{
    if (!cursor_)
        cursor_.emplace(connection());
    return *cursor_;
}

void Work::begin()
{
    // Makes the cursor before the transaction opens.
    cursor();
    transaction_.emplace(connection());
}

void Work::commit()
{
    // Without begin there is no transaction, and commit does nothing.
    if (transaction_)
        transaction_->commit();
}

bool Work::run(const std::string& text, const Values& values)
{
    // Stored before executing, so a throwing execute still leaves the failing text in sql.
    sql = text;
    return cursor().execute(text, values);
}

void Work::runOneRow(const std::string& text, const Values& values)
{
    run(text, values);
    // Zero or several changed rows both throw, and the message gives the count.
    if (changes() != 1)
        throw std::runtime_error(fmt::format("{} rows changed instead of one", changes()));
}

// Answers 0 while no cursor has been made.
int Work::changes() const { return cursor_ ? cursor_->rowCount() : 0; }

}  // namespace tarnwick::db
