// Runs SQL texts on a Connection and walks their result rows. Made by Connection::cursor
// for one piece of work and closed at its end; every cursor must be closed (or destroyed)
// before its connection can close, because its own statement counts as a live statement.
//
// Ownership: the cursor owns its own statement (compiled anew by each execute with a text)
// and shares the statements given to execute(statement). It keeps a pointer to its
// Connection, which must outlive it. It is neither copied nor moved.
// Row protocol: execute answers true when a row is current; next moves on. rowCount is the
// number of rows delivered so far for a query, or the engine's change count after a
// statement without result columns. Getters return copies.
// After a step fails (the failure is thrown once, from execute or next), close completes
// quietly and the next execute with a text runs normally; the failed statement's code is
// dropped. reset still reports it, as the engine does.
#pragma once

#include "corvel/database/sqlite/Data.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvel::database::sqlite {

class Connection;
class Script;
class Statement;

class Cursor {
public:
    // Throws SQLiteDException "Connection Not Available" when the connection has no handle.
    explicit Cursor(Connection& connection);
    ~Cursor() = default;
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;
    Cursor(Cursor&&) = delete;
    Cursor& operator=(Cursor&&) = delete;

    using RowCallback = std::function<void(Cursor&)>;
    // Non-zero ends the rows of the current statement of the script.
    using RowCallbackUntil = std::function<int(Cursor&)>;

    Connection& connection() const { return *connection_; }
    // The statement last run; null before the first execute.
    const std::shared_ptr<Statement>& statement() const { return current_; }
    bool isClosed() const { return closed_; }
    // Releases the own statement and marks the cursor closed. Statements given to
    // execute(statement) and those of scripts are not touched.
    void close();
    // SQLiteDException "Cursor Has Already Closed".
    void checkNotClosed() const;
    bool isSelect() const;
    bool hasRow() const;
    int rowCount() const { return rowCount_; }

    // Compile the text into the own statement (binding the values, if any) and run it.
    // A text of only blanks and comments throws SQLiteDException "Statement Not Available".
    bool execute(std::string_view sql);
    bool execute(std::string_view sql, const std::vector<SQLiteData>& values);
    bool execute(std::string_view sql, const NamedValues& values);
    bool executeArgs(std::string_view sql, const std::vector<BindArg>& args);
    // Runs a statement the caller compiled and bound, on this cursor's connection
    // (otherwise SQLiteDException "Same Connection Required"); the cursor shares it.
    bool execute(std::shared_ptr<Statement> statement);

    // Runs each statement of the text in turn, calling back once per result row. A failure
    // leaves at once: earlier statements stay done (an open transaction stays open), later
    // ones are not run, and the failed statement is released.
    void executeScript(std::string_view sql, const RowCallback& callback);
    void executeScript(Script& script, const RowCallback& callback);
    void executeScriptUntil(std::string_view sql, const RowCallbackUntil& callback);
    void executeScriptUntil(Script& script, const RowCallbackUntil& callback);

    bool next();
    void reset();
    void skipRows();
    // The current row read by the tags (missing tags read the storage type), then next;
    // absent when no row is current.
    std::optional<Row> fetchOne(const std::vector<SQLiteDataType>& tags = {});
    std::vector<Row> fetchAll(const std::vector<SQLiteDataType>& tags = {});
    std::vector<Row> fetchMany(int count, const std::vector<SQLiteDataType>& tags = {});

    void checkConnection() const;
    // SQLiteDException "Statement Not Available" without a compiled current statement.
    void checkStatement() const;

    // Passed to the current statement (see Statement.h); before the first execute they
    // throw SQLiteDException "Statement Not Available".
    int columnCount() const;
    int dataCount() const;
    int getInt(int col) const;
    std::int64_t getLong(int col) const;
    double getDouble(int col) const;
    std::string getText(int col) const;
    std::u16string getText16(int col) const;
    Bytes getBlob(int col) const;
    SQLiteData getData(int col, SQLiteDataType tag) const;
    int columnType(int col) const;
    std::optional<std::string> declType(int col) const;
    std::optional<std::u16string> declType16(int col) const;
    std::optional<std::string> columnName(int col) const;
    std::optional<std::u16string> columnName16(int col) const;

private:
    Statement& current() const;
    void prepareOwn(std::string_view sql);
    bool runOwn();
    bool stepResult(int rc);
    void releaseOwn(bool throwOnError);
    template <class Callback>
    void runScript(Script& script, const Callback& perRow);

    Connection* connection_;
    std::shared_ptr<Statement> own_;
    std::shared_ptr<Statement> current_;
    bool closed_ = false;
    // A step of the own statement failed and was thrown to the caller.
    bool ownStepFailed_ = false;
    int rowCount_ = 0;
};

}  // namespace corvel::database::sqlite
