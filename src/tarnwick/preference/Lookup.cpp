/*
 * Runs a one-row SELECT with the table and column quoted and the value bound; a thrown exception
 * is logged with the engine's last error and the SQL, and answers false.
 */
#include "tarnwick/preference/Lookup.h"

#include "tarnwick/config/Logger.h"
#include "tarnwick/db/DB.h"

#include <fmt/format.h>

#include <exception>

namespace tarnwick::preference {

bool rowExists(const std::string& table, const std::string& column, const db::sql::SQLiteData& value)
{
    db::Work work;
    try {
        return work.run(fmt::format("SELECT * FROM {} WHERE {} =? LIMIT 1;", db::quoteName(table), db::quoteName(column)),
                        {value});
    } catch (const std::exception&) {
        config::logger().error("exists catch {}\r\nsql: {}", db::lastError(), work.sql);
        return false;
    }
}

}  // namespace tarnwick::preference
