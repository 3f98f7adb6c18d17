// The statements on the shared site table. Failures are logged and answer the rows read so
// far or false; a delete or update that matches no row answers false and logs nothing.
#pragma once

#include "tarnwick/utils/Fields.h"

#include <functional>
#include <optional>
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

// New Site's storage, in one transaction: inserts the row, writes the settings path of its new
// id (siteFilePath) into its `locale` and has `makeSettings` make that file afresh. A failure,
// or a kill at any point, leaves no new row or a whole one: a settings file that a failed call
// wrote is removed again, and one that a kill left just before the commit belongs to no row and
// is replaced by the next new site that gets its id (the ids of rolled-back rows are given
// again). Fills in the row's id and locale. Returns the reason of a failure (logged); none when
// the site was added.
std::optional<std::string> insertSiteWithSettings(RowMap& row,
                                                  const std::function<void(const std::string& path)>& makeSettings);

// The trimmed id of the first marked row of the site table in this database file, read on a
// connection of its own (the start-up asks before the database object exists); "" when the
// file, the table or a marked row is missing. Throws when the file is no database.
std::string markedSiteIdIn(const std::string& databaseFile);

}  // namespace tarnwick::db::sites
