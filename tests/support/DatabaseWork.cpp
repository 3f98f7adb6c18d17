#include "support/DatabaseWork.h"

#include "tarnwick/db/DB.h"

#include <sqlite3.h>

#include <stdexcept>

namespace tarnwick::test {

namespace {

// The count in progress; the hooks left on a connection after its count ended find none here
// and do nothing.
DatabaseWork* counting = nullptr;

int countStatement(unsigned type, void*, void* statement, void*)
{
    if (type != SQLITE_TRACE_PROFILE || !counting)
        return 0;
    auto* stmt = static_cast<sqlite3_stmt*>(statement);
    ++counting->statements;
    counting->steps += sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_VM_STEP, 1);
    if (int scanned = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1))
        counting->fullScans[sqlite3_sql(stmt)] += scanned;
    return 0;
}

void countOn(sqlite3* connection) { sqlite3_trace_v2(connection, SQLITE_TRACE_PROFILE, countStatement, nullptr); }

// Run by the engine for every connection it opens, before the connection's first statement.
int countOnOpened(sqlite3* connection, const char**, const struct sqlite3_api_routines*)
{
    countOn(connection);
    return SQLITE_OK;
}

// The engine keeps entry points as functions without parameters and calls them with these.
using EntryPoint = void (*)();
EntryPoint entryPoint() { return reinterpret_cast<EntryPoint>(&countOnOpened); }

// The content database's connection, or null when none is open.
sqlite3* contentConnection()
{
    try {
        return db::database() ? db::connection().handle() : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

long long DatabaseWork::fullScanSteps() const
{
    long long steps = 0;
    for (const auto& [statement, scanned] : fullScans)
        steps += scanned;
    return steps;
}

WorkCount::WorkCount(DatabaseWork& work)
{
    if (counting)
        throw std::logic_error("one database work count at a time");
    counting = &work;
    if (sqlite3* connection = contentConnection())
        countOn(connection);
    sqlite3_auto_extension(entryPoint());
}

WorkCount::~WorkCount()
{
    sqlite3_cancel_auto_extension(entryPoint());
    if (sqlite3* connection = contentConnection())
        sqlite3_trace_v2(connection, 0, nullptr, nullptr);
    counting = nullptr;
}

}  // namespace tarnwick::test
