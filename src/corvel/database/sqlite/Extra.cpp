/*
 * Answers whether a named object of a given type appears in a schema table, by running one
 * parameterised query on a short-lived cursor.
 */
#include "corvel/database/sqlite/Extra.h"

#include "corvel/database/sqlite/Connection.h"
#include "corvel/database/sqlite/Cursor.h"

namespace corvel::database::sqlite {

namespace {

// Wraps the name in double quotes and doubles any quote inside it, so my"db becomes "my""db".
std::string quoteIdentifier(const std::string& name)
{
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    quoted += '"';
    return quoted;
}

}  // namespace

bool schemaObjectExists(Connection& connection, const std::string& name,
                        const std::optional<std::string>& database, bool temp, const std::string& type)
{
    if (name.empty())
        return false;
    if (connection.isClosed())
        return false;
    std::string table;
    // An attached database name wins over temp, which is only consulted for the default schema.
    if (database)
        table = quoteIdentifier(*database) + ".sqlite_master";
    else
        table = temp ? "sqlite_temp_master" : "sqlite_master";
    Cursor cursor = connection.cursor();  // released by its destructor if execute throws
    // Type and name are bound as values, not spliced into the text; execute answering true means
    // at least one row matched.
    bool found = cursor.execute("SELECT * FROM " + table + " WHERE type = ? AND name = ?",
                                std::vector<SQLiteData>{SQLiteData::fromText(type), SQLiteData::fromText(name)});
    cursor.close();
    return found;
}

bool tableExists(Connection& connection, const std::string& name, const std::optional<std::string>& database,
                 bool temp)
{
    return schemaObjectExists(connection, name, database, temp, "table");
}

}  // namespace corvel::database::sqlite
