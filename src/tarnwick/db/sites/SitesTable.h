// The statements on the shared site table. Failures are logged and answer the rows read so
// far or false; a delete or update that matches no row answers false and logs nothing.
#pragma once

#include "tarnwick/utils/Fields.h"

#include <string>
#include <vector>

namespace tarnwick::db::sites {

// Every row with id, name, locale and checked.
std::vector<RowMap> getSites();
// Inserts the row's columns (an empty value as NULL); the new id is lastInsertId.
bool insertNewSiteRow(const RowMap& row);
// Deletes the site's row and drops its entry, author and template tables, in one
// transaction. The site's settings file and output stay on disk.
bool deleteSiteRow(const std::string& id);
bool updateNewSiteRow(const std::string& id, const std::string& column, const std::string& value);

// The trimmed id of the first marked row of the site table in this database file, read on a
// connection of its own (the start-up asks before the database object exists); "" when the
// file, the table or a marked row is missing. Throws when the file is no database.
std::string markedSiteIdIn(const std::string& databaseFile);

}  // namespace tarnwick::db::sites
