// Tests whether a schema object exists, through a cursor of its own that is closed before
// the answer (or the exception) leaves. Names and types are compared exactly (case and
// all). An empty name or a closed connection answers false; a connection never opened
// throws SQLiteDException "Connection Not Available".
#pragma once

#include <optional>
#include <string>

namespace corvel::database::sqlite {

class Connection;

// database: an attached database's name (quoted as an identifier), or none for the main
// one (the temporary one when temp is true).
bool schemaObjectExists(Connection& connection, const std::string& name,
                        const std::optional<std::string>& database, bool temp, const std::string& type);
bool tableExists(Connection& connection, const std::string& name,
                 const std::optional<std::string>& database = std::nullopt, bool temp = false);

}  // namespace corvel::database::sqlite
