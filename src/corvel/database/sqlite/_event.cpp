// Hook and handler callbacks, and the Connection's setters that register them. Each
// callback takes the connection from the engine's user data and calls a copy of the field
// as it is at that moment (a hook may replace itself while it runs).
#include "corvel/database/sqlite/_event.h"

#include "corvel/database/sqlite/Connection.h"

#include <sqlite3.h>

namespace corvel::database::sqlite {

namespace {

Connection& connectionOf(void* user)
{
    return *static_cast<Connection*>(user);
}

std::string engineText(const char* text)
{
    return std::string(text, cStringLength(text));
}

int progressCallback(void* user) noexcept
{
    try {
        Connection& c = connectionOf(user);
        ProgressHandler handler = c.progressHandler();
        return handler ? handler(c) : 0;
    } catch (...) {
        return 1;  // interrupt
    }
}

int commitCallback(void* user) noexcept
{
    try {
        Connection& c = connectionOf(user);
        CommitHook hook = c.commitHook();
        return hook ? hook(c) : 0;
    } catch (...) {
        return 1;  // roll back instead
    }
}

void rollbackCallback(void* user) noexcept
{
    try {
        Connection& c = connectionOf(user);
        if (RollbackHook hook = c.rollbackHook())
            hook(c);
    } catch (...) {
        // the engine takes no answer
    }
}

void updateCallback(void* user, int action, const char* database, const char* table, sqlite3_int64 rowId) noexcept
{
    try {
        Connection& c = connectionOf(user);
        if (UpdateHook hook = c.updateHook())
            hook(c, action, engineText(database), engineText(table), rowId);
    } catch (...) {
        // the engine takes no answer
    }
}

int busyCallback(void* user, int count) noexcept
{
    try {
        Connection& c = connectionOf(user);
        BusyHandler handler = c.busyHandler();
        return handler ? handler(c, count) : 0;
    } catch (...) {
        return 0;  // give up with the busy code
    }
}

void traceCallback(void* user, const char* sql) noexcept
{
    try {
        Connection& c = connectionOf(user);
        if (TraceHandler handler = c.traceHandler())
            handler(c, engineText(sql));
    } catch (...) {
        // the engine takes no answer
    }
}

void collationNeededCallback(void* user, sqlite3*, int encoding, const char* name) noexcept
{
    try {
        Connection& c = connectionOf(user);
        if (CollationNeededHandler handler = c.collationNeeded())
            handler(c, engineText(name), encoding);
    } catch (...) {
        // the statement then fails for want of the collation
    }
}

}  // namespace

ProgressHandler Connection::setProgressHandler(ProgressHandler handler)
{
    progressHandler_ = handler;
    checkAvailable();
    sqlite3_progress_handler(handle_, progressOps_, handler ? progressCallback : nullptr, handler ? this : nullptr);
    return handler;
}

int Connection::setProgressOps(int ops)
{
    progressOps_ = ops;
    return ops;
}

CommitHook Connection::setCommitHook(CommitHook hook)
{
    commitHook_ = hook;
    checkAvailable();
    sqlite3_commit_hook(handle_, hook ? commitCallback : nullptr, hook ? this : nullptr);
    return hook;
}

RollbackHook Connection::setRollbackHook(RollbackHook hook)
{
    rollbackHook_ = hook;
    checkAvailable();
    sqlite3_rollback_hook(handle_, hook ? rollbackCallback : nullptr, hook ? this : nullptr);
    return hook;
}

UpdateHook Connection::setUpdateHook(UpdateHook hook)
{
    updateHook_ = hook;
    checkAvailable();
    sqlite3_update_hook(handle_, hook ? updateCallback : nullptr, hook ? this : nullptr);
    return hook;
}

BusyHandler Connection::setBusyHandler(BusyHandler handler)
{
    busyHandler_ = handler;
    checkAvailable();
    sqlite3_busy_handler(handle_, handler ? busyCallback : nullptr, handler ? this : nullptr);
    return handler;
}

TraceHandler Connection::setTraceHandler(TraceHandler handler)
{
    traceHandler_ = handler;
    checkAvailable();
    sqlite3_trace(handle_, handler ? traceCallback : nullptr, handler ? this : nullptr);
    return handler;
}

CollationNeededHandler Connection::setCollationNeeded(CollationNeededHandler handler)
{
    collationNeeded_ = handler;
    checkAvailable();
    sqlite3_collation_needed(handle_, handler ? this : nullptr, handler ? collationNeededCallback : nullptr);
    return handler;
}

}  // namespace corvel::database::sqlite
