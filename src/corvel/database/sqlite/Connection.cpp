/*
 * Wraps one sqlite3 handle: open creates it, close releases it, and most other operations first
 * check through checkAvailable that a handle exists. closed_ is set only by a successful close, so
 * a failed open leaves a handle for close to release, while a closed connection refuses to open
 * again. The transaction statements go through runTransactionText. When close is refused, the
 * destructor detaches every engine callback and falls back to sqlite3_close_v2.
 */
#include "corvel/database/sqlite/Connection.h"

#include "corvel/database/sqlite/Cursor.h"
#include "corvel/database/sqlite/Script.h"
#include "corvel/database/sqlite/Statement.h"

#include <sqlite3.h>

namespace corvel::database::sqlite {

Connection::~Connection()
{
    // Nothing to release when never opened or already closed.
    if (!handle_)
        return;
    // close throws while statements are unfinalized; the destructor must not let that escape.
    try {
        close();
    } catch (...) {
        // Statements outlive us: nothing may call back into this object any more, and the
        // engine frees the handle when the last of them is finalized.
        detachEngineCallbacks();
        sqlite3_close_v2(handle_);
        handle_ = nullptr;
    }
}

// Passing null for each callback removes the engine's registration; the stored fields keep their
// values.
void Connection::detachEngineCallbacks()
{
    sqlite3_progress_handler(handle_, 0, nullptr, nullptr);
    sqlite3_commit_hook(handle_, nullptr, nullptr);
    sqlite3_rollback_hook(handle_, nullptr, nullptr);
    sqlite3_update_hook(handle_, nullptr, nullptr);
    sqlite3_busy_handler(handle_, nullptr, nullptr);
    sqlite3_trace(handle_, nullptr, nullptr);
    sqlite3_collation_needed(handle_, nullptr, nullptr);
    sqlite3_set_authorizer(handle_, nullptr, nullptr);
}

void Connection::open(const std::string& path)
{
    // Checked before handle_, since a closed connection also has a null handle and must report
    // "Already Closed".
    if (closed_)
        throw SQLiteDException("Connection Has Already Closed");
    if (handle_)
        throw SQLiteDException("Connection Has Already Opened");
    // The name is kept even when the open fails.
    fileName_ = path;
    int rc = sqlite3_open(path.c_str(), &handle_);
    if (rc != SQLITE_OK)
        throw SQLiteVMException(rc, "Can't Open Connection");
}

void Connection::close()
{
    if (!handle_)
        return;
    // handle_ and closed_ change only after success, so a refusal leaves the connection open and
    // usable.
    int rc = sqlite3_close(handle_);
    if (rc != SQLITE_OK)
        throw SQLiteVMException(
            rc, "Connection Is Still Available, Close All Cursors And Statements Created By It And Try Again");
    handle_ = nullptr;
    // The one-way end of the life cycle; open refuses from here on.
    closed_ = true;
}

void Connection::checkAvailable() const
{
    if (!handle_)
        throw SQLiteDException("Connection Not Available");
}

void Connection::interrupt()
{
    checkAvailable();
    // Running statements on this connection stop with SQLITE_INTERRUPT.
    sqlite3_interrupt(handle_);
}

void Connection::setBusyTimeout(int milliseconds)
{
    checkAvailable();
    // The engine's timeout replaces any busy handler registered with it; busyHandler_ still holds
    // the old one.
    sqlite3_busy_timeout(handle_, milliseconds);
}

bool Connection::autoCommit() const
{
    checkAvailable();
    // The engine reports nonzero when no explicit transaction is open.
    return sqlite3_get_autocommit(handle_) != 0;
}

void Connection::runTransactionText(const char* sql)
{
    checkAvailable();
    // No row callback: any rows are dropped, and the engine's error text stays on the handle for
    // errorMessage.
    int rc = sqlite3_exec(handle_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw SQLiteVMException(rc);
}

void Connection::begin()
{
    runTransactionText("begin;");
}

void Connection::commit()
{
    runTransactionText("commit;");
}

void Connection::rollback()
{
    runTransactionText("rollback;");
}

int Connection::changes() const
{
    checkAvailable();
    return sqlite3_changes(handle_);
}

int Connection::totalChanges() const
{
    checkAvailable();
    // Rows changed by every INSERT, UPDATE or DELETE since the connection was opened.
    return sqlite3_total_changes(handle_);
}

std::int64_t Connection::lastInsertRowId() const
{
    checkAvailable();
    // 0 when no row has been inserted through this connection.
    return sqlite3_last_insert_rowid(handle_);
}

Cursor Connection::cursor()
{
    checkAvailable();
    // The cursor keeps a pointer to this connection and makes its own statement on it.
    return Cursor(*this);
}

std::unique_ptr<Statement> Connection::statement()
{
    checkAvailable();
    return std::make_unique<Statement>(*this);
}

std::unique_ptr<Statement> Connection::statement(std::string_view sql)
{
    auto st = statement();
    st->prepare(sql);
    return st;
}

Script Connection::script()
{
    checkAvailable();
    return Script(*this);
}

Script Connection::script(std::string sql)
{
    Script s = script();
    s.setSql(std::move(sql));
    return s;
}

int Connection::errorCode() const
{
    checkAvailable();
    return sqlite3_errcode(handle_);
}

std::string Connection::errorMessage() const
{
    checkAvailable();
    const char* text = sqlite3_errmsg(handle_);
    return std::string(text, cStringLength(text));
}

std::u16string Connection::errorMessage16() const
{
    checkAvailable();
    // The engine returns its UTF-16 text untyped; it is read as char16_t and measured by
    // wStringLength.
    auto text = static_cast<const char16_t*>(sqlite3_errmsg16(handle_));
    return std::u16string(text, wStringLength(text));
}

void Connection::setExtendedResultCodes(bool on)
{
    if (!handle_)
        return;  // the engine would refuse; nothing to report
    // Switches the result codes that errorCode returns between primary and extended.
    sqlite3_extended_result_codes(handle_, on ? 1 : 0);
}

}  // namespace corvel::database::sqlite
