/*
 * Checks connection callbacks: progress, commit, rollback, update, authorizer, trace,
 * collation-needed and busy. The test connection runs queries while they are installed, and
 * setting a callback to nullptr removes it. An exception thrown inside a callback becomes the same
 * failure code as a refusal. Setters keep their value even when there is no open handle to
 * register it with.
 */
#include "SqliteTestSupport.h"

#include <stdexcept>
#include <tuple>

using namespace sqlite_test;

namespace {

// Counting to 2,000,000 runs long enough for a handler called every 100 operations to fire.
const char* kLongQuery =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000000) SELECT count(*) FROM n";

// Denies reads of one named table and allows everything else, counting each call.
class DenyReadsOf : public IAuthorizer {
public:
    explicit DenyReadsOf(std::string table) : table_(std::move(table)) {}
    int authorize(int action, const std::string& text1, const std::string&, const std::string&,
                  const std::string&) override
    {
        ++calls;
        if (action == SQLiteAuthAction::Read && text1 == table_)
            return SQLiteAuthCode::Deny;
        return SQLiteAuthCode::Allow;
    }
    int calls = 0;

private:
    std::string table_;
};

}  // namespace

TEST_F(SqliteTest, ProgressHandlerNeedsAnOpCount)
{
    int calls = 0;
    db.setProgressHandler([&](Connection&) {
        ++calls;
        // Returning nonzero asks the engine to interrupt the running statement.
        return 1;
    });
    EXPECT_EQ(scalar("SELECT count(*) FROM (SELECT 1 UNION ALL SELECT 2)"), "2");
    EXPECT_EQ(calls, 0);  // op count 0: the engine keeps no handler

    EXPECT_EQ(db.setProgressOps(100), 100);
    // The handler is set again after the count changes; the interruption that follows shows it is
    // then active.
    db.setProgressHandler(db.progressHandler());
    // Code 9 is the engine's interrupt result.
    EXPECT_EQ(vmCode([&] { scalar(kLongQuery); }), 9);  // interrupted
    EXPECT_GT(calls, 0);

    // An exception from the handler stops the query just as a nonzero return does.
    db.setProgressHandler([](Connection&) -> int { throw std::runtime_error("stop"); });
    EXPECT_EQ(vmCode([&] { scalar(kLongQuery); }), 9);
    db.setProgressHandler(nullptr);
    EXPECT_EQ(scalar("SELECT 1"), "1");
}

TEST_F(SqliteTest, CommitVetoRollsBackAndCallsTheRollbackHook)
{
    exec("CREATE TABLE t(a)");
    int rollbacks = 0;
    db.setRollbackHook([&](Connection&) { ++rollbacks; });
    // A nonzero return from the commit hook turns the commit into a rollback, reported as code 19,
    // and the rollback hook runs once.
    db.setCommitHook([](Connection&) { return 1; });
    db.begin();
    exec("INSERT INTO t VALUES(1)");
    EXPECT_EQ(vmCode([&] { db.commit(); }), 19);
    EXPECT_EQ(rollbacks, 1);
    EXPECT_TRUE(db.autoCommit());

    // A throwing hook also vetoes, here the implicit commit of an autocommit insert, so nothing
    // stays stored.
    db.setCommitHook([](Connection&) -> int { throw std::runtime_error("veto"); });
    EXPECT_EQ(vmCode([&] { exec("INSERT INTO t VALUES(2)"); }), 19);
    db.setCommitHook(nullptr);
    EXPECT_EQ(scalar("SELECT count(*) FROM t"), "0");
}

TEST_F(SqliteTest, UpdateHookSeesEveryRowUntilRemoved)
{
    exec("CREATE TABLE t(a)");
    std::vector<std::tuple<int, std::string, std::string, std::int64_t>> seen;
    db.setUpdateHook([&](Connection&, int action, const std::string& database, const std::string& table,
                         std::int64_t rowId) { seen.emplace_back(action, database, table, rowId); });
    exec("INSERT INTO t VALUES(1); INSERT INTO t VALUES(2); UPDATE t SET a = 3 WHERE rowid = 2;"
         "DELETE FROM t WHERE a > 0;");
    using E = std::tuple<int, std::string, std::string, std::int64_t>;
    // Each change fires once with its action, schema, table and rowid; the DELETE fires per row,
    // for rowids 1 then 2.
    EXPECT_EQ(seen, (std::vector<E>{{SQLiteUpdateAction::Insert, "main", "t", 1},
                                    {SQLiteUpdateAction::Insert, "main", "t", 2},
                                    {SQLiteUpdateAction::Update, "main", "t", 2},
                                    {SQLiteUpdateAction::Delete, "main", "t", 1},
                                    {SQLiteUpdateAction::Delete, "main", "t", 2}}));
    // With the hook removed, the later insert adds nothing to seen.
    db.setUpdateHook(nullptr);
    exec("INSERT INTO t VALUES(4)");
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(SqliteTest, AuthorizerDenialFailsTheCompile)
{
    exec("CREATE TABLE secret(x); CREATE TABLE open(x);");
    auto auth = std::make_shared<DenyReadsOf>("secret");
    db.setAuthorizer(auth);
    // A denied read fails the compile with code 23; the other table is still allowed.
    EXPECT_EQ(vmCode([&] { scalar("SELECT x FROM secret"); }), 23);
    EXPECT_EQ(scalar("SELECT count(*) FROM open"), "0");
    EXPECT_GT(auth->calls, 0);

    // An authorizer that throws is treated as a denial.
    struct Throwing : IAuthorizer {
        int authorize(int, const std::string&, const std::string&, const std::string&, const std::string&) override
        {
            throw std::runtime_error("no");
        }
    };
    db.setAuthorizer(std::make_shared<Throwing>());
    EXPECT_EQ(vmCode([&] { scalar("SELECT count(*) FROM open"); }), 23);
    db.setAuthorizer(nullptr);
    EXPECT_EQ(scalar("SELECT count(*) FROM secret"), "0");
}

TEST_F(SqliteTest, TraceBusyAndCollationNeeded)
{
    std::vector<std::string> traced;
    db.setTraceHandler([&](Connection&, const std::string& sql) { traced.push_back(sql); });
    Cursor c = db.cursor();
    c.execute("SELECT ?", {SQLiteData::fromText("filled")});
    c.close();
    ASSERT_FALSE(traced.empty());
    // The traced text has the bound value put in place of the ?.
    EXPECT_EQ(traced.back(), "SELECT 'filled'");  // values filled in: never for a log
    db.setTraceHandler(nullptr);

    std::vector<std::string> wanted;
    // The callback registers the missing collation while the query compiles, and it is asked once,
    // with the name used in the SQL.
    db.setCollationNeeded([&](Connection& conn, const std::string& name, int) {
        wanted.push_back(name);
        conn.createCollation([](std::string_view a, std::string_view b) { return a.compare(b); }, name,
                             SQLiteEncoding::UTF8);
    });
    EXPECT_EQ(scalar("SELECT 'a' < 'b' COLLATE late"), "1");
    EXPECT_EQ(wanted, std::vector<std::string>{"late"});

    // A second connection holds a write lock: the busy handler is asked, then gives up.
    exec("CREATE TABLE t(a)");
    Connection other;
    other.open(path());
    // The open transaction on the second connection holds the write lock after its insert.
    other.begin();
    {
        Cursor o = other.cursor();
        o.execute("INSERT INTO t VALUES(1)");
        o.close();
    }
    std::vector<int> attempts;
    db.setBusyHandler([&](Connection&, int count) {
        attempts.push_back(count);
        // The count starts at 0; returning 1 retries while the count is under 2, then 0 gives up,
        // so the insert fails busy (code 5) after three calls.
        return count < 2 ? 1 : 0;
    });
    EXPECT_EQ(vmCode([&] { exec("INSERT INTO t VALUES(2)"); }), 5);
    EXPECT_EQ(attempts, (std::vector<int>{0, 1, 2}));
    // Rolling back releases the lock before both connections are closed.
    other.rollback();
    other.close();
}

TEST(Hooks, SetterWithoutHandleKeepsTheValueAndThrows)
{
    Connection c;
    // The hook is stored before the missing handle is reported, so the getter still returns it.
    EXPECT_EQ(dMessage([&] { c.setCommitHook([](Connection&) { return 0; }); }), dText("Connection Not Available"));
    EXPECT_TRUE(static_cast<bool>(c.commitHook()));
    EXPECT_EQ(dMessage([&] { c.setAuthorizer(std::make_shared<DenyReadsOf>("x")); }),
              dText("Connection Not Available"));
    EXPECT_TRUE(c.authorizer() != nullptr);
    // setProgressOps does not check for a handle, so it neither throws nor loses the value.
    c.setProgressOps(5);  // no guard
    EXPECT_EQ(c.progressOps(), 5);
}
