// One SQLite database connection: opens and closes the database file, runs the
// transaction statements, reports the engine's counters and error state, makes the
// statements, scripts and cursors that work on it, and carries the user functions, hooks
// and authorizer registered with it.
//
// A Connection is neither copied nor moved: the engine holds a pointer to it (as the user
// data of its hooks), and statements, scripts and cursors keep a pointer to it, so it must
// outlive every one of them. It is used by one thread and takes no locks.
// It goes through new -> open (or failed open) -> closed once; a closed object cannot be
// opened again. close is refused (SQLiteVMException, code 5) while a statement made on it
// is not finalized: close every cursor first. The destructor never throws; when it finds
// statements still alive it leaves the handle to the engine, which releases it together
// with the last of them.
#pragma once

#include "corvel/database/sqlite/Data.h"
#include "corvel/database/sqlite/Engine.h"
#include "corvel/database/sqlite/Errors.h"
#include "corvel/database/sqlite/_auth.h"
#include "corvel/database/sqlite/_event.h"
#include "corvel/database/sqlite/_ureg.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace corvel::database::sqlite {

class Cursor;
class Script;
class Statement;

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&&) = delete;
    Connection& operator=(Connection&&) = delete;

    sqlite3* handle() const { return handle_; }
    std::string fileName() const { return fileName_; }
    bool isAvailable() const { return handle_ != nullptr; }
    bool isClosed() const { return closed_; }

    // Opens (creating when missing) the database file at the UTF-8 path, for reading and
    // writing. Throws SQLiteDException "Connection Has Already Closed" / "... Opened", or
    // SQLiteVMException "Can't Open Connection" with the engine's code; in that last case the
    // handle stays (errorMessage tells why) and close releases it.
    void open(const std::string& path);
    // Does nothing without a handle; a refusal throws the "Connection Is Still Available"
    // SQLiteVMException and leaves the connection open and usable.
    void close();
    void interrupt();
    void setBusyTimeout(int milliseconds);

    // User functions, aggregates and collations (_ureg.h). A null object throws
    // SQLiteDException "User Function NULL" (Aggregate, Collation); removing what was not
    // registered throws "... Not Exist" after the engine has dropped its registration.
    void createFunction(std::shared_ptr<IUserFunction> function);
    void createFunction(FunctionCode code, const std::string& name, int argCount, int encoding);
    void removeFunction(const IUserFunction& function);
    void removeFunction(const std::string& name, int argCount, int encoding);
    void createAggregate(std::shared_ptr<IUserAggregate> aggregate);
    void createAggregate(AggregateStepCode step, AggregateFinalCode final, const std::string& name,
                         int argCount, int encoding);
    void removeAggregate(const IUserAggregate& aggregate);
    void removeAggregate(const std::string& name, int argCount, int encoding);
    void createCollation(std::shared_ptr<IUserCollation> collation);
    void createCollation(CollationCode code, const std::string& name, int encoding);
    void removeCollation(const IUserCollation& collation);
    void removeCollation(const std::string& name, int encoding);

    // Hooks and handlers (_event.h) and the authorizer (_auth.h). Each setter stores its
    // argument first (so the field holds it even when the setter then throws "Connection
    // Not Available"), then registers it with the engine, or removes the engine's
    // registration when it is empty. The progress handler reaches the engine with the op
    // count stored at that moment; with a count below 1 the engine keeps none.
    const ProgressHandler& progressHandler() const { return progressHandler_; }
    ProgressHandler setProgressHandler(ProgressHandler handler);
    int progressOps() const { return progressOps_; }
    // Only stored: it reaches the engine with the next setProgressHandler.
    int setProgressOps(int ops);
    const CommitHook& commitHook() const { return commitHook_; }
    CommitHook setCommitHook(CommitHook hook);
    const RollbackHook& rollbackHook() const { return rollbackHook_; }
    RollbackHook setRollbackHook(RollbackHook hook);
    const UpdateHook& updateHook() const { return updateHook_; }
    UpdateHook setUpdateHook(UpdateHook hook);
    const BusyHandler& busyHandler() const { return busyHandler_; }
    BusyHandler setBusyHandler(BusyHandler handler);
    const TraceHandler& traceHandler() const { return traceHandler_; }
    TraceHandler setTraceHandler(TraceHandler handler);
    const CollationNeededHandler& collationNeeded() const { return collationNeeded_; }
    CollationNeededHandler setCollationNeeded(CollationNeededHandler handler);
    const std::shared_ptr<IAuthorizer>& authorizer() const { return authorizer_; }
    std::shared_ptr<IAuthorizer> setAuthorizer(std::shared_ptr<IAuthorizer> authorizer);

    // Read or replace; no engine call. Null removes.
    const std::shared_ptr<IUserDataAdapter>& userDataAdapter() const { return userDataAdapter_; }
    void setUserDataAdapter(std::shared_ptr<IUserDataAdapter> adapter) { userDataAdapter_ = std::move(adapter); }
    const std::shared_ptr<IDeclTypeMapper>& declTypeMapper() const { return declTypeMapper_; }
    void setDeclTypeMapper(std::shared_ptr<IDeclTypeMapper> mapper) { declTypeMapper_ = std::move(mapper); }

    // The operations below throw SQLiteDException "Connection Not Available" without a handle.

    // True outside an explicit transaction.
    bool autoCommit() const;
    // Run "begin;", "commit;", "rollback;"; a refusal throws SQLiteVMException with its code.
    void begin();
    void commit();
    void rollback();
    // Rows changed by the most recently finished INSERT, UPDATE or DELETE.
    int changes() const;
    int totalChanges() const;
    std::int64_t lastInsertRowId() const;
    void checkAvailable() const;

    Cursor cursor();
    std::unique_ptr<Statement> statement();
    // Compiles the text; a text that does not compile gives a statement with nothing
    // compiled (isAvailable false), and errorCode/errorMessage tell why.
    std::unique_ptr<Statement> statement(std::string_view sql);
    Script script();
    Script script(std::string sql);

    // The result code and text of the most recent engine call on this connection.
    int errorCode() const;
    std::string errorMessage() const;
    std::u16string errorMessage16() const;
    // Not guarded; the wrapper leaves extended result codes off unless this is called.
    void setExtendedResultCodes(bool on);

private:
    void runTransactionText(const char* sql);
    void detachEngineCallbacks();

    sqlite3* handle_ = nullptr;
    std::string fileName_;
    bool closed_ = false;

    // Registration key (name bytes, then two little-endian 32-bit numbers) to object.
    std::map<std::string, std::shared_ptr<IUserFunction>> functions_;
    std::map<std::string, std::shared_ptr<IUserAggregate>> aggregates_;
    std::map<std::string, std::shared_ptr<IUserCollation>> collations_;

    ProgressHandler progressHandler_;
    int progressOps_ = 0;
    CommitHook commitHook_;
    RollbackHook rollbackHook_;
    UpdateHook updateHook_;
    BusyHandler busyHandler_;
    TraceHandler traceHandler_;
    CollationNeededHandler collationNeeded_;
    std::shared_ptr<IAuthorizer> authorizer_;
    std::shared_ptr<IUserDataAdapter> userDataAdapter_;
    std::shared_ptr<IDeclTypeMapper> declTypeMapper_;
};

}  // namespace corvel::database::sqlite
