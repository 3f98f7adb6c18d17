// The content provider of the template table: the rows of the template list model (see RowTable.h).
#pragma once

#include "tarnwick/extends/preference/RowTable.h"

namespace tarnwick::extends::templates {

class TemplatesStructuredContentProvider : public preference::RowListContentProvider {};

}  // namespace tarnwick::extends::templates
