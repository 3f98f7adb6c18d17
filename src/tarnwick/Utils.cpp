/*
 * Checks site ids and turns a valid one into its ".site" file path in the data folder; an invalid
 * id throws std::invalid_argument.
 */
#include "tarnwick/Utils.h"

#include "tarnwick/config/Config.h"

#include <stdexcept>

namespace tarnwick {

bool isValidSiteId(const std::string& id)
{
    // Digits only, one to ten of them, with no leading zero: "12" passes, "012" fails.
    if (id.empty() || id.size() > 10 || id[0] < '1' || id[0] > '9')
        return false;
    for (char c : id)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::string siteFilePath(const std::string& siteId)
{
    if (!isValidSiteId(siteId))
        throw std::invalid_argument("invalid site id: " + siteId);
    return config::dataFolder() + siteId + ".site";
}

}  // namespace tarnwick
