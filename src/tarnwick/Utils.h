// Shared helpers of the site engine: row maps and field access, node tests, ids and paths,
// translation lookups, link lists, dates and the output hooks towards the main window.
#pragma once

#include "tarnwick/utils/Fields.h"
#include "tarnwick/utils/Nodes.h"
#include "tarnwick/utils/Translate.h"
