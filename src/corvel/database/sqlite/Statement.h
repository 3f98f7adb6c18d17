// One compiled SQL statement of a Connection: compiles a text, binds parameter values,
// steps, reads the columns of the current row and releases the engine statement.
//
// Ownership: the Statement is the one owner of its engine statement and finalizes it in
// its destructor. It keeps a pointer to its Connection, which must outlive it. It is
// neither copied nor moved; Connection::statement and Script::next hand it out by pointer.
// Indexes are zero-based: parameter i is the engine's i + 1, column i is the engine's i.
// Texts and bytes from the getters are copies, except the *Slice getters, whose views are
// valid only until the statement is stepped, reset or finalized (or the column is read
// again as another type). bindText/bindText16/bindBlob/bind hand the engine a copy;
// the bindStatic* forms do not, and the caller keeps that memory unchanged until the
// statement is finalized or the parameter is bound again.
// prepare, step, reset, finalize and transferBindings answer with the engine's code and
// throw only for the guards; the other operations throw SQLiteVMException on a refusal.
#pragma once

#include "corvel/database/sqlite/Data.h"
#include "corvel/database/sqlite/Engine.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvel::database::sqlite {

class Connection;

class Statement {
public:
    explicit Statement(Connection& connection);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&&) = delete;
    Statement& operator=(Statement&&) = delete;

    Connection& connection() const { return *connection_; }
    sqlite3* dbHandle() const;
    sqlite3* connectionHandle() const { return dbHandle(); }
    sqlite3_stmt* handle() const { return handle_; }
    // The part of the input the engine read for the compiled statement; empty when none.
    std::string sql() const { return sql_; }
    bool isAvailable() const { return handle_ != nullptr; }
    // SQLiteDException "Statement Not Available" when nothing is compiled.
    void checkAvailable() const;
    // SQLiteDException "Connection Not Available" when the connection has no handle.
    void checkConnection() const;

    // Releases any statement held, then compiles the first statement of the text. A text of
    // only blanks, comments or semicolons compiles nothing and answers 0.
    int prepare(std::string_view sql);
    // The same; rest becomes the text after the compiled statement.
    int prepare(std::string_view sql, std::string& rest);
    // prepare; a non-zero code throws SQLiteVMException.
    Statement& compile(std::string_view sql);
    Statement& compile(std::string_view sql, std::string& rest);

    // Element i to parameter i.
    void bind(const std::vector<SQLiteData>& values);
    // Each entry to the parameter of its name (prefix included); an unknown name throws
    // SQLiteVMException 25.
    void bind(const NamedValues& values);
    // Argument i to parameter i, bound by its alternative.
    void bindArgs(const std::vector<BindArg>& args);
    // By the value's tag (after the connection's user-data adapter for tags 9 and above);
    // a tag outside 1..7 throws SQLiteDException "Invalid Parameter (SQLiteData)Type".
    void bind(int index, const SQLiteData& value);
    void bindInt(int index, int value);
    void bindLong(int index, std::int64_t value);
    void bindDouble(int index, double value);
    // An absent text or blob binds NULL; an empty one binds an empty value.
    void bindText(int index, std::optional<std::string_view> text);
    void bindText16(int index, std::optional<std::u16string_view> text);
    void bindBlob(int index, std::optional<std::span<const std::uint8_t>> bytes);
    void bindStaticText(int index, std::optional<std::string_view> text);
    void bindStaticText16(int index, std::optional<std::u16string_view> text);
    void bindStaticBlob(int index, std::optional<std::span<const std::uint8_t>> bytes);
    void bindNull(int index);

    int parameterCount() const;
    // Zero-based index of the name (prefix included), -1 when no parameter has it.
    int parameterIndex(const std::string& name) const;
    // Absent for a nameless (question-mark) parameter.
    std::optional<std::string> parameterName(int index) const;
    void clearBindings();
    int transferBindings(Statement& to);

    // 100 a row is ready, 101 finished, anything else an error.
    int step();
    // Answers the error of the last step when it failed.
    int reset();
    // Releases the engine statement whatever the answer; answers the error of the last step
    // when it failed, 0 when nothing was held.
    int finalize();
    // finalize; a non-zero code throws SQLiteVMException after the statement is released.
    void close();
    bool expired() const;
    // The statement has result columns.
    bool isSelect() const;
    int columnCount() const;
    // Columns of the current row; 0 when no row is current.
    int dataCount() const;

    // SQLiteDException "Not A Row Or Column Index Out Of Range" unless a row is current and
    // 0 <= col < dataCount.
    void checkRowIndex(int col) const;
    // SQLiteDException "Not <Select> Or Column Index Out Of Range" unless 0 <= col < columnCount.
    void checkColumnIndex(int col) const;

    int getInt(int col) const;
    std::int64_t getLong(int col) const;
    double getDouble(int col) const;
    // NULL and the empty text both read as ""; columnType tells them apart.
    std::string getText(int col) const;
    std::u16string getText16(int col) const;
    Bytes getBlob(int col) const;
    std::string_view getTextSlice(int col) const;
    std::u16string_view getText16Slice(int col) const;
    std::span<const std::uint8_t> getBlobSlice(int col) const;
    // Tag -1: the storage type; -2: the declared-type mapper's tag; 9 and above: through the
    // user-data adapter. A tag that maps to nothing readable throws SQLiteDException
    // "Invalid Parameter Type". A NULL read as text gives an absent text, so the value binds
    // back as NULL; an empty text gives "".
    SQLiteData getData(int col, SQLiteDataType tag) const;
    // The engine's fundamental type: 1 INTEGER, 2 FLOAT, 3 TEXT, 4 BLOB, 5 NULL.
    int columnType(int col) const;
    // Absent for an expression column.
    std::optional<std::string> declType(int col) const;
    std::optional<std::u16string> declType16(int col) const;
    std::optional<std::string> columnName(int col) const;
    std::optional<std::u16string> columnName16(int col) const;

private:
    void check(int rc) const;
    // copy false: the engine reads the caller's memory (the Static binders).
    void bindTextAs(int index, std::optional<std::string_view> text, bool copy);
    void bindText16As(int index, std::optional<std::u16string_view> text, bool copy);
    void bindBlobAs(int index, std::optional<std::span<const std::uint8_t>> bytes, bool copy);

    Connection* connection_;
    sqlite3_stmt* handle_ = nullptr;
    std::string sql_;
};

}  // namespace corvel::database::sqlite
