#include "SqliteTestSupport.h"

#include <sqlite3.h>

#include <filesystem>

using namespace sqlite_test;

namespace {
const char* kStillAvailable =
    "SQLite VM Exception: Connection Is Still Available, Close All Cursors And Statements Created By It And Try Again";
}

TEST(Connection, LifecycleRules)
{
    tarnwick::test::TempDir dir("conn");
    std::string file = (dir.path() / "a.db").string();

    Connection c;
    c.close();  // nothing to close: stays new
    EXPECT_FALSE(c.isClosed());
    EXPECT_EQ(dMessage([&] { c.errorMessage(); }), dText("Connection Not Available"));
    EXPECT_EQ(dMessage([&] { c.cursor(); }), dText("Connection Not Available"));

    c.open(file);
    EXPECT_TRUE(c.isAvailable());
    EXPECT_EQ(c.fileName(), file);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(dMessage([&] { c.open(file); }), dText("Connection Has Already Opened"));

    c.close();
    c.close();  // second close does nothing
    EXPECT_TRUE(c.isClosed());
    EXPECT_FALSE(c.isAvailable());
    EXPECT_EQ(dMessage([&] { c.open(file); }), dText("Connection Has Already Closed"));
}

TEST(Connection, OpenInMissingFolderKeepsTheHandleForTheReason)
{
    tarnwick::test::TempDir dir("conn");
    Connection c;
    std::string message;
    int code = vmCode([&] { c.open((dir.path() / "no" / "such" / "x.db").string()); }, &message);
    EXPECT_EQ(code, 14);  // cannot open
    EXPECT_EQ(message, "SQLite VM Exception: Can't Open Connection");
    EXPECT_TRUE(c.isAvailable());
    EXPECT_FALSE(c.errorMessage().empty());
    EXPECT_EQ(dMessage([&] { c.open("other.db"); }), dText("Connection Has Already Opened"));
    c.close();
    EXPECT_TRUE(c.isClosed());
}

TEST_F(SqliteTest, CloseIsRefusedWhileACursorLives)
{
    exec("CREATE TABLE t(a); INSERT INTO t VALUES(1);");
    Cursor cursor = db.cursor();
    ASSERT_TRUE(cursor.execute("SELECT a FROM t"));

    std::string message;
    EXPECT_EQ(vmCode([&] { db.close(); }, &message), 5);
    EXPECT_EQ(message, kStillAvailable);
    // Still open and usable.
    EXPECT_TRUE(db.isAvailable());
    EXPECT_EQ(cursor.getInt(0), 1);

    cursor.close();
    db.close();
    EXPECT_TRUE(db.isClosed());
}

TEST_F(SqliteTest, CloseIsRefusedWhileAStatementLives)
{
    auto st = db.statement("SELECT 1");
    ASSERT_TRUE(st->isAvailable());
    EXPECT_EQ(vmCode([&] { db.close(); }), 5);
    st->close();
    db.close();
    EXPECT_TRUE(db.isClosed());
}

// A connection destroyed while a statement of it lives cannot close: the engine keeps the
// handle until the statement goes, then frees it with everything the connection held (its
// hooks too, which the sanitizer build would report if they leaked).
TEST(Connection, DestroyedWithALiveStatementLeavesNothingBehind)
{
    tarnwick::test::TempDir dir("conn");
    const sqlite3_int64 before = sqlite3_memory_used();
    std::unique_ptr<Statement> st;
    {
        Connection c;
        c.open((dir.path() / "a.db").string());
        c.setCommitHook([](Connection&) { return 0; });
        st = c.statement("SELECT 1");
    }
    EXPECT_GT(sqlite3_memory_used(), before);  // the handle lives on with the statement
    st.reset();
    EXPECT_EQ(sqlite3_memory_used(), before);
}

TEST_F(SqliteTest, StatementThatDoesNotCompileComesBackEmpty)
{
    auto st = db.statement("SELEKT 1");
    EXPECT_FALSE(st->isAvailable());
    EXPECT_EQ(db.errorCode(), 1);
    EXPECT_NE(db.errorMessage().find("SELEKT"), std::string::npos);
    EXPECT_FALSE(db.errorMessage16().empty());
}

TEST_F(SqliteTest, TransactionStatementsAndCounters)
{
    exec("CREATE TABLE t(a)");
    EXPECT_TRUE(db.autoCommit());
    db.begin();
    EXPECT_FALSE(db.autoCommit());
    EXPECT_EQ(vmCode([&] { db.begin(); }), 1);  // nested begin refused, message without text
    exec("INSERT INTO t VALUES(1); INSERT INTO t VALUES(2);");
    EXPECT_EQ(db.lastInsertRowId(), 2);
    db.commit();
    EXPECT_TRUE(db.autoCommit());
    db.begin();
    exec("UPDATE t SET a = a + 1");
    EXPECT_EQ(db.changes(), 2);
    db.rollback();
    EXPECT_TRUE(db.autoCommit());
    EXPECT_EQ(scalar("SELECT sum(a) FROM t"), "3");
    EXPECT_EQ(db.totalChanges(), 4);
    EXPECT_EQ(vmCode([&] { db.commit(); }), 1);  // nothing to commit
}

TEST_F(SqliteTest, TransactionGuardCommitsOrRollsBack)
{
    exec("CREATE TABLE t(a)");
    {
        Transaction tx(db);
        exec("INSERT INTO t VALUES(1)");
        tx.commit();
    }
    try {
        Transaction tx(db);
        exec("INSERT INTO t VALUES(2)");
        exec("INSERT INTO nowhere VALUES(3)");  // fails: the guard undoes the batch
        tx.commit();
        FAIL() << "the insert into a missing table should throw";
    } catch (const SQLiteVMException&) {
    }
    EXPECT_TRUE(db.autoCommit());
    EXPECT_EQ(scalar("SELECT group_concat(a) FROM t"), "1");

    // A guard whose begin is refused started nothing: the outer transaction survives it.
    db.begin();
    EXPECT_EQ(vmCode([&] { Transaction inner(db); }), 1);
    EXPECT_FALSE(db.autoCommit());
    db.rollback();
}

TEST_F(SqliteTest, TransactionGuardAfterAVetoedCommit)
{
    exec("CREATE TABLE t(a)");
    db.setCommitHook([](Connection&) { return 1; });
    {
        Transaction tx(db);
        exec("INSERT INTO t VALUES(1)");
        EXPECT_EQ(vmCode([&] { tx.commit(); }), 19);
    }  // already rolled back by the engine; the guard does not fail
    EXPECT_TRUE(db.autoCommit());
    db.setCommitHook(nullptr);
    EXPECT_EQ(scalar("SELECT count(*) FROM t"), "0");
}
