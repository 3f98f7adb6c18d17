/*
 * Wraps each author-table statement from ListTable in a fresh Work and a try block. An exception
 * becomes a log or trace line carrying the engine's lastError, and the answer is false or the rows
 * read so far.
 */
#include "tarnwick/db/authors/AuthorsTable.h"

#include "tarnwick/config/Logger.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/ListTable.h"
#include "tarnwick/Utils.h"

#include <fmt/format.h>

namespace tarnwick::db::authors {

using config::logger;

std::vector<RowMap> getAuthors()
{
    std::vector<RowMap> rows;
    Work work;
    try {
        // Rows read before a throw stay in rows and are returned by the line after the catch.
        readRows(work, authorTable(), authorListColumns, rows);
    } catch (const std::exception& e) {
        traceError(fmt::format("getAuthors catch {} {}", e.what(), lastError()));
    }
    return rows;
}

bool insertNewAuthorRow(const RowMap& row)
{
    Work work;
    try {
        // true makes empty values bind NULL, and the column list limits which keys may reach SQL.
        return insertRow(work, authorTable(), authorColumns, row, true);
    } catch (const std::exception& e) {
        logger().error("insertNewAuthorRow catch {}, {}", e.what(), lastError());
        return false;
    }
}

bool deleteAuthorRow(const std::string& id)
{
    Work work;
    try {
        return deleteRow(work, authorTable(), id);
    } catch (const std::exception& e) {
        logger().error("deleteAuthorRow catch {}, {}", e.what(), lastError());
        return false;
    }
}

bool updateNewAuthorRow(const std::string& id, const std::string& column, const std::string& value)
{
    Work work;
    try {
        // authorColumns is passed so that updateCell can refuse a column name outside the table's
        // list.
        return updateCell(work, authorTable(), authorColumns, id, column, value);
    } catch (const std::exception& e) {
        logger().error("updateNewAuthorRow catch {}, {}", e.what(), lastError());
        return false;
    }
}

}  // namespace tarnwick::db::authors
