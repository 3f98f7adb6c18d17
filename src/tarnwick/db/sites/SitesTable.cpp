/*
 * Wraps each statement on the site table in its own Work and turns any exception into a log line
 * with the engine's last error and the failing SQL, so callers get plain results. Deleting and
 * adding a site open an explicit transaction because they touch more than the row, while
 * markedSiteIdIn skips Work and reads a given file on a connection of its own.
 */
#include "tarnwick/db/sites/SitesTable.h"

#include "tarnwick/config/Logger.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/ListTable.h"
#include "tarnwick/db/RowListModel.h"

#include "corvel/database/sqlite/Extra.h"
#include "platform/io/AtomicFile.h"
#include "tarnwick/utils/Nodes.h"

#include <fmt/format.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace tarnwick::db::sites {

using config::logger;

std::vector<RowMap> getSites()
{
    std::vector<RowMap> rows;
    Work work;
    try {
        readRows(work, siteTable(), siteListColumns, rows);
    } catch (const std::exception& e) {
        logger().error("getSites catch {}, {}, sql: {}", e.what(), lastError(), work.sql);
    }
    return rows;
}

bool insertNewSiteRow(const RowMap& row)
{
    Work work;
    try {
        return insertRow(work, siteTable(), siteColumns, row, true);
    } catch (const std::exception& e) {
        logger().error("insertNewSiteRow catch {}, {} sql: {}", e.what(), lastError(), work.sql);
        return false;
    }
}

bool deleteSiteRow(const std::string& id)
{
    Work work;
    try {
        work.begin();
        // A missing row returns before any site table is dropped or the transaction is committed.
        if (!deleteRow(work, siteTable(), id))
            return false;
        // A throw from dropping the tables skips the commit and the success log, so the deletion
        // is reported as failed.
        dropSiteTables(id);
        work.commit();
    } catch (const std::exception& e) {
        logger().error("deleteSiteRow catch {}, {}, sql: {}", e.what(), lastError(), work.sql);
        return false;
    }
    logger().info("site id: {} has been deleted", id);
    return true;
}

bool updateNewSiteRow(const std::string& id, const std::string& column, const std::string& value)
{
    Work work;
    try {
        return updateCell(work, siteTable(), siteColumns, id, column, value);
    } catch (const std::exception& e) {
        logger().error("updateNewSiteRow catch {}, {}, sql: {} ", e.what(), lastError(), work.sql);
        return false;
    }
}

std::optional<std::string> insertSiteWithSettings(RowMap& row,
                                                  const std::function<void(const std::string& path)>& makeSettings)
{
    namespace fs = std::filesystem;
    Work work;
    std::string path;
    bool written = false;
    try {
        work.begin();
        if (!insertRow(work, siteTable(), siteColumns, row, true))
            throw std::runtime_error("no site row was inserted");
        // Read inside the open transaction right after the insert, so the id and the settings path
        // are those of this row.
        std::string id = std::to_string(lastInsertId());
        path = siteFilePath(id);
        platform::io::crashPoint("site row inserted", path);
        // A false here means the row just inserted matched nothing, so it throws to reach the
        // common failure path.
        if (!updateCell(work, siteTable(), siteColumns, id, "locale", path))
            throw std::runtime_error("the new site row " + id + " is gone");
        // The settings are made before the commit, so a throw from makeSettings leaves the row
        // uncommitted.
        makeSettings(path);
        // Set only once makeSettings has returned, so the catch removes only a finished file,
        // including when the commit itself throws.
        written = true;
        platform::io::crashPoint("site settings written", path);
        work.commit();
        // The caller's row gets its id and locale only after a successful commit and stays
        // unchanged on any failure.
        setField(row, "id", id);
        setField(row, "locale", path);
        return std::nullopt;
    } catch (const std::exception& e) {
        logger().error("insertSiteWithSettings catch {}, {}, sql: {}", e.what(), lastError(), work.sql);
        if (written) {
            std::error_code ec;
            fs::remove(path, ec);
        }
        // The exception text is the failure reason handed back to the caller.
        return std::string(e.what());
    }
}

std::string markedSiteIdIn(const std::string& databaseFile)
{
    std::error_code ec;
    // A missing file answers empty before any connection is opened.
    if (!std::filesystem::exists(databaseFile, ec))
        return {};
    sql::Connection connection;
    connection.open(databaseFile);
    std::vector<RowMap> rows;
    {
        sql::Cursor cursor(connection);
        // Without the table, rows stay empty and the answer is that of an empty model.
        if (sql::tableExists(connection, siteTable()))
            for (bool row = cursor.execute(fmt::format("SELECT {} FROM {};", quoteNames(siteListColumns),
                                                       quoteName(siteTable())));
                 row; row = cursor.next())
                rows.push_back(readRow(cursor));
    }
    connection.close();
    // A temporary model is built only to reuse its rule for which row counts as marked.
    return RowListModel(std::move(rows)).checkedId();
}

}  // namespace tarnwick::db::sites
