#include "tarnwick/Utils.h"

namespace tarnwick {

std::string tr(const std::string& key) { return key; }
std::string trSite(const std::string& key) { return key; }

}  // namespace tarnwick
