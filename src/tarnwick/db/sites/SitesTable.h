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

}  // namespace tarnwick::db::sites
