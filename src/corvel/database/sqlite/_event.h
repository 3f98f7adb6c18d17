// The hooks and handlers a Connection can carry (Connection::setProgressHandler and the
// others). Each receives the connection first. An empty callable removes the registration.
//
// Failures: an exception thrown by a hook never crosses the engine's frames. It is answered
// as a refusal where the engine takes an answer (progress: interrupt; commit: turn the
// commit into a rollback; busy: give up) and is dropped where it takes none (rollback,
// update, trace, collation needed).
// The trace handler receives the SQL with the bound values filled in: it may hold user
// data or secrets and must not be written to the log.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace corvel::database::sqlite {

class Connection;

// The action of a changed row, as given to the update hook.
struct SQLiteUpdateAction {
    static constexpr int Delete = 9;
    static constexpr int Insert = 18;
    static constexpr int Update = 23;
};

// Non-zero interrupts the running statement.
using ProgressHandler = std::function<int(Connection&)>;
// Non-zero turns the commit into a rollback.
using CommitHook = std::function<int(Connection&)>;
using RollbackHook = std::function<void(Connection&)>;
using UpdateHook = std::function<void(Connection&, int action, const std::string& database,
                                      const std::string& table, std::int64_t rowId)>;
// Given the count of earlier attempts; non-zero makes the engine try again.
using BusyHandler = std::function<int(Connection&, int count)>;
using TraceHandler = std::function<void(Connection&, const std::string& sql)>;
using CollationNeededHandler = std::function<void(Connection&, const std::string& name, int encoding)>;

}  // namespace corvel::database::sqlite
