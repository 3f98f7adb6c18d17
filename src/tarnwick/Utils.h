// Shared helpers of the site engine: row maps and field access, node tests, ids and paths,
// translation lookups and the output hooks towards the main window.
#pragma once

#include <string>
#include <unordered_map>

namespace tarnwick {

// One database row or one node's record: column name to the column's value as text.
using RowMap = std::unordered_map<std::string, std::string>;

// True for a site id the program accepts: 1 to 10 decimal digits, no leading zero. Site ids
// name database tables and files, so nothing else may reach those.
bool isValidSiteId(const std::string& id);

// The settings file of a site: data folder + id + ".site". Throws std::invalid_argument for an
// id that isValidSiteId refuses.
std::string siteFilePath(const std::string& siteId);

}  // namespace tarnwick

// After RowMap: the translation helpers use it.
#include "tarnwick/utils/Translate.h"
