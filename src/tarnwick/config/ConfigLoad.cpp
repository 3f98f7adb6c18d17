// Loading of what the program folder holds besides the stores: cultures, page templates and
// the two sets of dictionaries.
#include "tarnwick/config/Config.h"

namespace tarnwick::config {

void Config::cultureMap() {}
void Config::loadTemplates() {}
void Config::loadSiteTexts() {}
void Config::loadUiTexts() {}

}  // namespace tarnwick::config
