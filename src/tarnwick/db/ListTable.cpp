/*
 * Row operations shared by list tables, each run on the caller's Work; column names are checked
 * against the caller's column list before they reach SQL, and they reach it quoted.
 */
#include "tarnwick/db/ListTable.h"

#include <fmt/format.h>

#include <stdexcept>
#include <utility>

namespace tarnwick::db {

namespace {

void requireColumn(const std::vector<std::string>& columns, const std::string& column)
{
    // Guards every column name taken from the caller, so a name outside the table's list never
    // reaches SQL.
    if (!isColumnOf(columns, column))
        throw std::invalid_argument(fmt::format("no column '{}' in this table", column));
}

}  // namespace

void readRows(Work& work, const std::string& table, const std::vector<std::string>& columns,
              std::vector<RowMap>& rows)
{
    // One reader serves every row; rows are appended to the caller's vector, which is not cleared
    // first.
    RowReader reader;
    for (bool row = work.run(fmt::format("SELECT {} FROM {};", quoteNames(columns), quoteName(table))); row;
         row = work.cursor().next())
        rows.push_back(reader.read(work.cursor()));
}

bool insertRow(Work& work, const std::string& table, const std::vector<std::string>& columns, const RowMap& row,
               bool emptyAsNull)
{
    // Refused here, before insertSql is called with no values.
    if (row.empty())
        throw std::invalid_argument("a new row needs at least one column");
    std::vector<std::pair<std::string, std::string>> values;
    for (const auto& [column, value] : row) {
        requireColumn(columns, column);
        values.emplace_back(column, value);
    }
    BoundSql insert = insertSql(table, values, emptyAsNull);
    work.run(insert.sql, insert.values);
    // True only when the engine reports a changed row.
    return work.changes() > 0;
}

bool deleteRow(Work& work, const std::string& table, const std::string& id)
{
    work.run(fmt::format("DELETE FROM {} WHERE {} = ?;", quoteName(table), quoteName("id")), {idValue(id)});
    // False when no row had that id.
    return work.changes() > 0;
}

bool updateCell(Work& work, const std::string& table, const std::vector<std::string>& columns, const std::string& id,
                const std::string& column, const std::string& value)
{
    requireColumn(columns, column);
    work.run(fmt::format("UPDATE {} SET {} =? WHERE {} = ?;", quoteName(table), quoteName(column), quoteName("id")),
             {textValue(value), idValue(id)});
    return work.changes() > 0;
}

}  // namespace tarnwick::db
