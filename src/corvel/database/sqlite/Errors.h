// The two failures of the SQLite wrapper. SQLiteVMException carries the engine's result
// code of the call that failed (never 100 or 101, the row and done answers); its message
// never holds the engine's own text: ask Connection::errorMessage right after catching.
// SQLiteDException reports wrong use of the wrapper with one of a fixed set of texts.
// The wrapper throws these and never logs or catches them.
#pragma once

#include "corvel/core/Exception.h"

#include <string>

namespace corvel::database::sqlite {

// An engine result code (SQLite's published codes, passed on unchanged).
using SQLiteVMCode = int;

class SQLiteVMException : public core::Exception {
public:
    // Message "SQLite VM Exception".
    explicit SQLiteVMException(SQLiteVMCode code);
    // Message "SQLite VM Exception: " followed by the text.
    SQLiteVMException(SQLiteVMCode code, const std::string& text);

    virtual SQLiteVMCode code() const { return code_; }

private:
    SQLiteVMCode code_;
};

class SQLiteDException : public core::Exception {
public:
    // Message "SQLite D Exception: " followed by the text.
    explicit SQLiteDException(const std::string& text);
};

}  // namespace corvel::database::sqlite
