// The label provider of the author table: each row's values by column, check images in the
// "checked" column (see RowTable.h).
#pragma once

#include "tarnwick/extends/preference/RowTable.h"

namespace tarnwick::extends::authors {

class AuthorsTableLabelProvider : public preference::RowTableLabelProvider {
public:
    explicit AuthorsTableLabelProvider(QTableWidget* table)
        : RowTableLabelProvider(table, "AuthorsLabelProvider.getColumntext catch")
    {
    }
};

}  // namespace tarnwick::extends::authors
