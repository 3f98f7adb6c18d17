/*
 * Drives statements on one connection. Each cursor owns own_ for SQL text it compiles itself, and
 * current_ holds whichever statement, own or passed in, was executed last. execute resets and
 * steps current_, and stepResult turns each step's result into a row flag, a row count or an
 * exception. The fetch methods read the current row and step on, scripts run each of their
 * statements through execute in turn, and the column readers forward to current_. own_ is
 * finalized before each new compile and by close; ownStepFailed_ keeps a step failure from being
 * thrown a second time at that clean-up.
 */
#include "corvel/database/sqlite/Cursor.h"

#include "corvel/database/sqlite/Connection.h"
#include "corvel/database/sqlite/Script.h"
#include "corvel/database/sqlite/Statement.h"

#include <sqlite3.h>

namespace corvel::database::sqlite {

// own_ is made at once, so the connection must be available when the cursor is built.
Cursor::Cursor(Connection& connection)
    : connection_(&connection), own_(connection.statement())
{
}

void Cursor::releaseOwn(bool throwOnError)
{
    // finalize can return the error of the last failed step, which is why the flag below is
    // checked.
    int rc = own_->finalize();
    // A failed step was already reported by execute or next; reporting it again from the
    // clean-up that follows every failure would only hide the first exception.
    bool reported = ownStepFailed_;
    ownStepFailed_ = false;
    // Every call shown passes throwOnError true.
    if (rc != SQLITE_OK && throwOnError && !reported)
        throw SQLiteVMException(rc);
}

void Cursor::close()
{
    releaseOwn(true);
    // Set only after releaseOwn returns; when finalize throws, the cursor stays open.
    closed_ = true;
}

void Cursor::checkNotClosed() const
{
    if (closed_)
        throw SQLiteDException("Cursor Has Already Closed");
}

bool Cursor::isSelect() const
{
    // False before any execute.
    return current_ && current_->isSelect();
}

bool Cursor::hasRow() const
{
    // dataCount is positive only while a row is current, so this is false after the last row and
    // for statements that return none.
    return current_ && current_->isAvailable() && current_->dataCount() > 0;
}

bool Cursor::stepResult(int rc)
{
    if (rc == SQLITE_ROW) {
        // For a select the count is the rows stepped so far: after three rows it is 3.
        ++rowCount_;
        return true;
    }
    if (rc == SQLITE_DONE) {
        // Other statements take the connection's changes once done: an UPDATE of 4 rows gives 4.
        if (!current_->isSelect())
            rowCount_ = connection_->changes();
        return false;
    }
    // Only own_ is marked, because only own_ is finalized by releaseOwn.
    if (current_ == own_)
        ownStepFailed_ = true;
    throw SQLiteVMException(rc);
}

bool Cursor::execute(std::shared_ptr<Statement> statement)
{
    checkNotClosed();
    if (!statement)
        throw SQLiteDException("Statement Not Available");
    // changes is read from this cursor's connection, so the statement must belong to it.
    if (&statement->connection() != connection_)
        throw SQLiteDException("Same Connection Required");
    current_ = std::move(statement);
    // Reset first, so a statement run before starts again from its first row.
    current_->reset();
    rowCount_ = 0;
    // True when a first row is ready.
    return stepResult(current_->step());
}

void Cursor::prepareOwn(std::string_view sql)
{
    checkNotClosed();
    // Finalizing first lets own_ be compiled again; a step error already thrown is not thrown a
    // second time here.
    releaseOwn(true);
    int rc = own_->prepare(sql);
    // A compile failure throws with the engine's code before anything runs.
    if (rc != SQLITE_OK)
        throw SQLiteVMException(rc);
}

bool Cursor::runOwn()
{
    return execute(own_);
}

bool Cursor::execute(std::string_view sql)
{
    prepareOwn(sql);
    return runOwn();
}

bool Cursor::execute(std::string_view sql, const std::vector<SQLiteData>& values)
{
    prepareOwn(sql);
    // Values are bound after compiling and before the first step.
    own_->bind(values);
    return runOwn();
}

bool Cursor::execute(std::string_view sql, const NamedValues& values)
{
    prepareOwn(sql);
    own_->bind(values);
    return runOwn();
}

bool Cursor::executeArgs(std::string_view sql, const std::vector<BindArg>& args)
{
    prepareOwn(sql);
    own_->bindArgs(args);
    return runOwn();
}

template <class Callback>
void Cursor::runScript(Script& script, const Callback& perRow)
{
    checkNotClosed();
    // script.next gives statements until it returns null; each goes into a shared_ptr so execute
    // can hold it in current_.
    while (std::unique_ptr<Statement> next = script.next()) {
        std::shared_ptr<Statement> st(std::move(next));
        try {
            if (execute(st)) {
                // do-while because execute has already stepped to the first row; perRow returning
                // false ends this statement only, and the script goes on with the next.
                do {
                    if (!perRow(*this))
                        break;
                } while (this->next());
            }
        } catch (...) {
            // Finalized on failure too, so no statement made by the script outlives the exception
            // and keeps Connection::close refused.
            st->finalize();
            throw;
        }
        // current_ still points to this finalized statement afterwards.
        st->finalize();
    }
}

void Cursor::executeScript(std::string_view sql, const RowCallback& callback)
{
    checkNotClosed();
    // The script lives only for this call.
    Script script = connection_->script(std::string(sql));
    executeScript(script, callback);
}

void Cursor::executeScript(Script& script, const RowCallback& callback)
{
    runScript(script, [&](Cursor& c) {
        // A null callback still steps through every row of every statement.
        if (callback)
            callback(c);
        return true;
    });
}

void Cursor::executeScriptUntil(std::string_view sql, const RowCallbackUntil& callback)
{
    checkNotClosed();
    Script script = connection_->script(std::string(sql));
    executeScriptUntil(script, callback);
}

void Cursor::executeScriptUntil(Script& script, const RowCallbackUntil& callback)
{
    // A nonzero result stops this statement's rows: returning 1 after the first row skips the
    // rest, and the next statement runs.
    runScript(script, [&](Cursor& c) { return !callback || callback(c) == 0; });
}

bool Cursor::next()
{
    // Throws "Statement Not Available" before any execute.
    return stepResult(current().step());
}

void Cursor::reset()
{
    int rc = current().reset();
    // The count is cleared even when reset reports an error.
    rowCount_ = 0;
    if (rc != SQLITE_OK)
        throw SQLiteVMException(rc);
}

void Cursor::skipRows()
{
    // Steps to the end only while a row is current, so next is not called after the last row.
    if (hasRow())
        while (next()) {
        }
}

std::optional<Row> Cursor::fetchOne(const std::vector<SQLiteDataType>& tags)
{
    // No row gives nullopt; this is also the case after the last row, since dataCount is then 0.
    int count = dataCount();
    if (count == 0)
        return std::nullopt;
    Row row;
    row.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto index = static_cast<std::size_t>(i);
        // Columns beyond the tags list are read as their storage type; an empty list reads every
        // column that way.
        row.push_back(current_->getData(i, index < tags.size() ? tags[index] : SQLiteInternalType::StorageType));
    }
    // Steps after reading so the next call sees the following row; a step error throws and the row
    // just read is lost.
    next();
    return row;
}

std::vector<Row> Cursor::fetchAll(const std::vector<SQLiteDataType>& tags)
{
    std::vector<Row> rows;
    while (auto row = fetchOne(tags))
        rows.push_back(std::move(*row));
    return rows;
}

std::vector<Row> Cursor::fetchMany(int count, const std::vector<SQLiteDataType>& tags)
{
    std::vector<Row> rows;
    // A count of 0 or less returns no rows without reading.
    for (int i = 0; i < count; ++i) {
        auto row = fetchOne(tags);
        if (!row)
            break;
        rows.push_back(std::move(*row));
    }
    return rows;
}

void Cursor::checkConnection() const
{
    connection_->checkAvailable();
}

void Cursor::checkStatement() const
{
    // Needs a compiled statement, not only one that has been set.
    if (!current_ || !current_->isAvailable())
        throw SQLiteDException("Statement Not Available");
}

Statement& Cursor::current() const
{
    if (!current_)
        throw SQLiteDException("Statement Not Available");
    return *current_;
}

// Each reader throws "Statement Not Available" before any execute, and otherwise reads from the
// statement that ran last.
int Cursor::columnCount() const { return current().columnCount(); }
int Cursor::dataCount() const { return current().dataCount(); }
int Cursor::getInt(int col) const { return current().getInt(col); }
std::int64_t Cursor::getLong(int col) const { return current().getLong(col); }
double Cursor::getDouble(int col) const { return current().getDouble(col); }
std::string Cursor::getText(int col) const { return current().getText(col); }
std::u16string Cursor::getText16(int col) const { return current().getText16(col); }
Bytes Cursor::getBlob(int col) const { return current().getBlob(col); }
SQLiteData Cursor::getData(int col, SQLiteDataType tag) const { return current().getData(col, tag); }
int Cursor::columnType(int col) const { return current().columnType(col); }
std::optional<std::string> Cursor::declType(int col) const { return current().declType(col); }
std::optional<std::u16string> Cursor::declType16(int col) const { return current().declType16(col); }
std::optional<std::string> Cursor::columnName(int col) const { return current().columnName(col); }
std::optional<std::u16string> Cursor::columnName16(int col) const { return current().columnName16(col); }

}  // namespace corvel::database::sqlite
