// The content provider of the author table: the rows of the author list model (see RowTable.h).
#pragma once

#include "tarnwick/extends/preference/RowTable.h"

namespace tarnwick::extends::authors {

class AuthorsStructuredContentProvider : public preference::RowListContentProvider {};

}  // namespace tarnwick::extends::authors
