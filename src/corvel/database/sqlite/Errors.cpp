/*
 * Builds the wrapper's two exception types: each message gets a fixed prefix, and the engine
 * exception also keeps the result code that code() answers.
 */
#include "corvel/database/sqlite/Errors.h"

namespace corvel::database::sqlite {

SQLiteVMException::SQLiteVMException(SQLiteVMCode code)
    : core::Exception("SQLite VM Exception"), code_(code)
{
}

SQLiteVMException::SQLiteVMException(SQLiteVMCode code, const std::string& text)
    : core::Exception("SQLite VM Exception: " + text), code_(code)
{
}

SQLiteDException::SQLiteDException(const std::string& text)
    : core::Exception("SQLite D Exception: " + text)
{
}

}  // namespace corvel::database::sqlite
