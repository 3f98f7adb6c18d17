/*
 * Gives the loaded configuration object by reference, throwing std::logic_error while
 * config::config() answers null.
 */
#include "tarnwick/db/Settings.h"

#include <stdexcept>

namespace tarnwick::db {

const config::Config& settings()
{
    const config::Config* loaded = config::config();
    if (!loaded)
        throw std::logic_error("the site settings are not loaded");
    return *loaded;
}

}  // namespace tarnwick::db
