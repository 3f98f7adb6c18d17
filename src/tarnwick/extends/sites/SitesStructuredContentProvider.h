// The content provider of the site table: the rows of the site list model (see RowTable.h).
#pragma once

#include "tarnwick/extends/preference/RowTable.h"

namespace tarnwick::extends::sites {

class SitesStructuredContentProvider : public preference::RowListContentProvider {};

}  // namespace tarnwick::extends::sites
