// The label provider of the site table: each row's values by column, check images in the
// "checked" column (see RowTable.h).
#pragma once

#include "tarnwick/extends/preference/RowTable.h"

namespace tarnwick::extends::sites {

class SitesTableLabelProvider : public preference::RowTableLabelProvider {
public:
    explicit SitesTableLabelProvider(QTableWidget* table)
        : RowTableLabelProvider(table, "SitesLabelProvider.getColumntext catch")
    {
    }
};

}  // namespace tarnwick::extends::sites
