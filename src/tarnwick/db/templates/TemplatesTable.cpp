/*
 * Runs single statements on the active site's template table, each in its own Work, turning
 * exceptions into a message and a false or partial result. Reads and inserts report to the logger
 * while deletes and updates go through traceError, and none of these messages include the SQL
 * text.
 */
#include "tarnwick/db/templates/TemplatesTable.h"

#include "tarnwick/config/Logger.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/ListTable.h"
#include "tarnwick/Utils.h"

#include <fmt/format.h>

namespace tarnwick::db::templates {

using config::logger;

std::vector<RowMap> getTemplates()
{
    std::vector<RowMap> rows;
    Work work;
    try {
        readRows(work, templateTable(), templateListColumns, rows);
    } catch (const std::exception& e) {
        logger().error("getTemplates catch {} {}", e.what(), lastError());
    }
    return rows;
}

bool insertNewTemplateRow(const RowMap& row)
{
    Work work;
    try {
        return insertRow(work, templateTable(), templateColumns, row, false);
    } catch (const std::exception& e) {
        logger().error("insertNewTemplateRow catch {} {}", e.what(), lastError());
        return false;
    }
}

bool deleteTemplateRow(const std::string& id)
{
    Work work;
    try {
        // A false from deleteRow for an unmatched id passes straight through, so only a thrown
        // exception is reported.
        return deleteRow(work, templateTable(), id);
    } catch (const std::exception& e) {
        traceError(fmt::format("deleteTemplateRow catch {} {}", e.what(), lastError()));
        return false;
    }
}

bool updateNewTemplateRow(const std::string& id, const std::string& column, const std::string& value)
{
    Work work;
    try {
        return updateCell(work, templateTable(), templateColumns, id, column, value);
    } catch (const std::exception& e) {
        traceError(fmt::format("updateNewTemplateRow catch {} {}", e.what(), lastError()));
        return false;
    }
}

}  // namespace tarnwick::db::templates
