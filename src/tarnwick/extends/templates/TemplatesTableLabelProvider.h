// The label provider of the template table: each row's values by column, check images in the
// "checked" column (see RowTable.h).
#pragma once

#include "tarnwick/extends/preference/RowTable.h"

namespace tarnwick::extends::templates {

class TemplatesTableLabelProvider : public preference::RowTableLabelProvider {
public:
    explicit TemplatesTableLabelProvider(QTableWidget* table)
        : RowTableLabelProvider(table, "TemplatesLabelProvider.getColumntext catch")
    {
    }
};

}  // namespace tarnwick::extends::templates
