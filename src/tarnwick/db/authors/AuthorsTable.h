// The statements on the active site's author table. Failures are reported (log or trace
// line) and answer the rows read so far or false; a delete or update that matches no row
// answers false and reports nothing.
#pragma once

#include "tarnwick/utils/Fields.h"

#include <string>
#include <vector>

namespace tarnwick::db::authors {

// Every row with id, nickname, full_name, email and checked.
std::vector<RowMap> getAuthors();
// Inserts the row's columns (an empty value as NULL); the new id is lastInsertId.
bool insertNewAuthorRow(const RowMap& row);
bool deleteAuthorRow(const std::string& id);
bool updateNewAuthorRow(const std::string& id, const std::string& column, const std::string& value);

}  // namespace tarnwick::db::authors
