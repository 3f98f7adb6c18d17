// The statements shared by the template, author and site tables: read the listed columns of
// every row, insert a row, delete a row by id, change one cell. They throw; the table modules
// catch and report. Column names are accepted only from the table's own column list.
#pragma once

#include "tarnwick/db/Sql.h"

#include <string>
#include <vector>

namespace tarnwick::db {

// Every row with the listed columns, NULL read as the empty text. Rows read before a failure
// are in `rows` when the failure leaves.
void readRows(Work& work, const std::string& table, const std::vector<std::string>& columns,
              std::vector<RowMap>& rows);
// Inserts the row's keys (in the map's order); with emptyAsNull an empty value binds NULL.
bool insertRow(Work& work, const std::string& table, const std::vector<std::string>& columns, const RowMap& row,
               bool emptyAsNull);
bool deleteRow(Work& work, const std::string& table, const std::string& id);
bool updateCell(Work& work, const std::string& table, const std::vector<std::string>& columns, const std::string& id,
                const std::string& column, const std::string& value);

}  // namespace tarnwick::db
