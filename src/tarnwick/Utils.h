// Shared helpers of the site engine: row maps and field access, node tests, ids and paths,
// translation lookups and the output hooks towards the main window.
#pragma once

#include "tarnwick/utils/Fields.h"
#include "tarnwick/utils/Nodes.h"

// After RowMap: the translation helpers use it.
#include "tarnwick/utils/Translate.h"
