// Shared helpers of the site engine: row maps and field access, node tests, ids and paths,
// translation lookups and the output hooks towards the main window.
#pragma once

#include "tarnwick/utils/Fields.h"
#include "tarnwick/utils/Nodes.h"

#include <string>

namespace tarnwick {

// Translation lookups in the dictionaries of the site's locale; the key itself when missing.
std::string tr(const std::string& key);
std::string trSite(const std::string& key);

}  // namespace tarnwick
