// Building blocks of the content database's statements: quoted table and column names,
// bound values, row reading and the scope of one storage operation.
//
// Names reach SQL text only through quoteName, and only names made by the program (a table
// name from a validated site id, a column from a fixed column list); every value is bound.
#pragma once

#include "corvel/database/sqlite/Base.h"
#include "tarnwick/utils/Fields.h"

#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace tarnwick::db {

namespace sql = corvel::database::sqlite;
using Values = std::vector<sql::SQLiteData>;

// A statement text with the values for its parameters.
struct BoundSql {
    std::string sql;
    Values values;
};

// "INSERT INTO <table> ( <columns> ) VALUES( ?,... );" for the pairs in their order; with
// emptyAsNull an empty value binds NULL, else the empty text.
BoundSql insertSql(const std::string& table, const std::vector<std::pair<std::string, std::string>>& values,
                   bool emptyAsNull);

// The name as an SQL identifier: in double quotes, inner quotes doubled.
std::string quoteName(const std::string& name);
// The columns quoted and joined with ",".
std::string quoteNames(const std::vector<std::string>& names);
// True when the name is one of the list (used before a caller's column name reaches SQL).
bool isColumnOf(const std::vector<std::string>& columns, const std::string& name);

sql::SQLiteData textValue(const std::string& text);
// NULL for the empty text.
sql::SQLiteData textOrNull(const std::string& text);
// A row id: decimal digits only, else std::invalid_argument.
sql::SQLiteData idValue(const std::string& id);
sql::SQLiteData longValue(std::int64_t value);

// The cursor's current row: every column under its name, NULL as the empty text.
RowMap readRow(const sql::Cursor& cursor);

// Reads the rows of one query: the rows share one list of column names, learnt from the
// first row (a query's columns do not change from row to row).
class RowReader {
public:
    RowMap read(const sql::Cursor& cursor);

private:
    std::shared_ptr<const RowColumns> columns_;
    // Position in the row of each result column (a name repeated in the query: its last).
    std::vector<std::size_t> positions_;
};

// One storage operation: a cursor made on first use and, for a batch, one transaction.
// Declare it before the try block, so that the catch still sees the engine's error text of
// the failed statement (lastError) and the text of that statement (sql); leaving the scope
// then rolls back an uncommitted transaction and closes the cursor.
class Work {
public:
    Work() = default;
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;

    sql::Cursor& cursor();
    void begin();
    void commit();
    // Runs the text with the values; true when a row is current.
    bool run(const std::string& text, const Values& values = {});
    // Runs a changing statement that must change exactly one row; otherwise throws
    // std::runtime_error, so that a batch stops and rolls back.
    void runOneRow(const std::string& text, const Values& values);
    int changes() const;

    // The text of the statement run last.
    std::string sql;

private:
    std::optional<sql::Cursor> cursor_;
    // After the cursor, so that it goes first: the rollback runs before the cursor closes.
    std::optional<sql::Transaction> transaction_;
};

}  // namespace tarnwick::db
