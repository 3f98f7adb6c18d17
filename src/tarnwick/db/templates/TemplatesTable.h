// The statements on the active site's page-template table. Failures are reported (log or
// trace line) and answer the rows read so far or false; a delete or update that matches no
// row answers false and reports nothing.
#pragma once

#include "tarnwick/utils/Fields.h"

#include <string>
#include <vector>

namespace tarnwick::db::templates {

// Every row with id, name, locale and checked.
std::vector<RowMap> getTemplates();
// Inserts the row's columns (every value bound as text); the new id is lastInsertId.
bool insertNewTemplateRow(const RowMap& row);
bool deleteTemplateRow(const std::string& id);
bool updateNewTemplateRow(const std::string& id, const std::string& column, const std::string& value);

}  // namespace tarnwick::db::templates
