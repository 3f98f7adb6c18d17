// The site settings as the content database and the node helpers read them: through the
// accessors of the configuration object, which read the current site store at every call.
#pragma once

#include "tarnwick/config/Config.h"

namespace tarnwick::db {

// The configuration object; std::logic_error before the configuration is loaded.
const config::Config& settings();

}  // namespace tarnwick::db
