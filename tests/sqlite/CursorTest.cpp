/*
 * Exercises Cursor on the fixture's connection, over a table t that holds rows 1 and 2. execute
 * steps to the first row, and rowCount counts rows seen for a query or rows changed otherwise.
 * Further tests cover recovery after a failed step, running a statement the caller owns, the fetch
 * helpers, multi-statement scripts and tableExists. Many tests end with db.close(), which succeeds
 * only when no statement is left alive, so it also proves that every cursor, script and failure
 * path released what it prepared.
 */
#include "SqliteTestSupport.h"

#include "corvel/database/sqlite/Extra.h"

using namespace sqlite_test;

namespace {

// The UNIQUE column lets a second insert of a = 1 fail with the constraint code 19 while the
// statement runs, which the failure tests depend on.
class CursorTest : public SqliteTest {
protected:
    void SetUp() override
    {
        // The base SetUp opens db, so it must run before exec, which needs an open connection.
        SqliteTest::SetUp();
        exec("CREATE TABLE t(a INTEGER UNIQUE, b TEXT);"
             "INSERT INTO t VALUES(1, 'one'); INSERT INTO t VALUES(2, 'two');");
    }
};

}  // namespace

TEST_F(CursorTest, RowProtocolCountsRowsAndChanges)
{
    // A fresh cursor holds no statement yet, so moving or reading throws the "not available" error
    // rather than returning a default.
    Cursor c = db.cursor();
    EXPECT_FALSE(c.hasRow());
    EXPECT_EQ(dMessage([&] { c.next(); }), dText("Statement Not Available"));
    EXPECT_EQ(dMessage([&] { c.getText(0); }), dText("Statement Not Available"));

    // execute returns true when the first step yields a row, and that row already counts, so
    // rowCount is 1 before any next.
    EXPECT_TRUE(c.execute("SELECT a, b FROM t ORDER BY a"));
    EXPECT_EQ(c.rowCount(), 1);
    EXPECT_EQ(c.columnName(1), "b");
    EXPECT_TRUE(c.next());
    EXPECT_EQ(c.rowCount(), 2);
    EXPECT_EQ(c.getText(1), "two");
    // At the end, next returns false and leaves rowCount at the number of rows seen.
    EXPECT_FALSE(c.next());
    EXPECT_EQ(c.rowCount(), 2);
    EXPECT_FALSE(c.hasRow());

    // A query with no rows returns false and a count of 0, but isSelect still reports a query.
    EXPECT_FALSE(c.execute("SELECT a FROM t WHERE a > 5"));
    EXPECT_EQ(c.rowCount(), 0);
    EXPECT_TRUE(c.isSelect());

    exec("INSERT INTO t VALUES(3, 'three')");
    // For a statement that is not a query, rowCount is the number of changed rows: rows 1, 2 and
    // the new 3 were all updated, giving 3.
    EXPECT_FALSE(c.execute("UPDATE t SET b = upper(b)"));
    EXPECT_EQ(c.rowCount(), 3);
    EXPECT_FALSE(c.isSelect());
    EXPECT_FALSE(c.execute("UPDATE t SET b = 'x' WHERE a = 99"));
    EXPECT_EQ(c.rowCount(), 0);

    // Positional values are bound in list order; the text reads "TWO" because the earlier UPDATE
    // uppercased it.
    EXPECT_TRUE(c.execute("SELECT b FROM t WHERE a = ?", {SQLiteData::fromInt(2)}));
    EXPECT_EQ(c.getText(0), "TWO");
    EXPECT_TRUE(c.execute("SELECT b FROM t WHERE a = :id", NamedValues{{":id", SQLiteData::fromInt(3)}}));
    EXPECT_EQ(c.getText(0), "THREE");
    // executeArgs takes plain values: rows 2 and 3 pass a >= 2 and b <> 'x', giving 2.
    EXPECT_TRUE(c.executeArgs("SELECT count(*) FROM t WHERE a >= ? AND b <> ?", {std::int64_t(2), "x"}));
    EXPECT_EQ(c.getLong(0), 2);

    // A text with only a comment compiles to no statement, so execute throws instead of returning
    // false.
    EXPECT_EQ(dMessage([&] { c.execute("  -- nothing here\n"); }), dText("Statement Not Available"));
    c.close();
    EXPECT_TRUE(c.isClosed());
    // Once the cursor is closed, both execute paths report the closed state, not a missing
    // statement.
    EXPECT_EQ(dMessage([&] { c.execute("SELECT 1"); }), dText("Cursor Has Already Closed"));
    EXPECT_EQ(dMessage([&] { c.executeScript("SELECT 1", nullptr); }), dText("Cursor Has Already Closed"));
}

// After a step fails, the failure is thrown once; whatever the caller does next works.
TEST_F(CursorTest, FailedStepSequences)
{
    // Each case makes a cursor fail once, then runs then to check the cursor's next use.
    struct Case {
        const char* name;
        const char* sql;  // fails at its first step, or at its second row when viaNext
        bool viaNext;
        int code;
        std::function<void(Cursor&)> then;
    };
    // abs of the smallest integer overflows: only the row with a = 2 reaches it.
    const char* overflowOnSecondRow = "SELECT abs(-9223372036854775806 - a) FROM t ORDER BY a";
    // The first three fail at the first step on the duplicate a = 1 (code 19); the last two get a
    // first row, then fail with code 1 when next reaches the second row.
    const Case cases[] = {
        {"close", "INSERT INTO t VALUES(1, 'dup')", false, 19,
         [](Cursor& c) {
             c.close();  // quiet: the failure was already reported
             EXPECT_TRUE(c.isClosed());
         }},
        {"reset", "INSERT INTO t VALUES(1, 'dup')", false, 19,
         [](Cursor& c) {
             // The first reset after a failed step reports the same code again; the second is
             // quiet and leaves rowCount at 0.
             EXPECT_EQ(vmCode([&] { c.reset(); }), 19);  // the engine's reset reports it
             c.reset();
             EXPECT_EQ(c.rowCount(), 0);
             c.close();
         }},
        {"execute next", "INSERT INTO t VALUES(1, 'dup')", false, 19,
         [](Cursor& c) {
             // The new insert succeeds, with one changed row, which adds the 5 checked after the
             // loop.
             EXPECT_FALSE(c.execute("INSERT INTO t VALUES(5, 'five')"));
             EXPECT_EQ(c.rowCount(), 1);
             c.close();
         }},
        {"close after next", overflowOnSecondRow, true, 1, [](Cursor& c) { c.close(); }},
        {"execute after next", overflowOnSecondRow, true, 1,
         [](Cursor& c) {
             EXPECT_TRUE(c.execute("SELECT count(*) FROM t"));
             c.close();
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Cursor c = db.cursor();
        if (k.viaNext) {
            ASSERT_TRUE(c.execute(k.sql));
            // For a = 1 the value is -9223372036854775807, whose abs fits; for a = 2 it is the
            // smallest 64-bit integer, so the second step fails.
            EXPECT_EQ(vmCode([&] { c.next(); }), k.code);
        } else {
            EXPECT_EQ(vmCode([&] { c.execute(k.sql); }), k.code);
        }
        // After any failure the cursor holds no current row.
        EXPECT_FALSE(c.hasRow());
        k.then(c);
        // Each failing statement ran in autocommit mode, so no transaction is left open between
        // cases.
        EXPECT_TRUE(db.autoCommit());
    }
    // Only the "execute next" case added a row; every duplicate insert left nothing stored.
    EXPECT_EQ(scalar("SELECT group_concat(a) FROM t"), "1,2,5");
    db.close();  // every statement was released
    EXPECT_TRUE(db.isClosed());
}

TEST_F(CursorTest, ExecuteOnACallersStatement)
{
    // The statement is shared with the caller, so the cursor runs it but may not release it.
    auto st = std::shared_ptr<Statement>(db.statement("SELECT b FROM t WHERE a = ?"));
    st->bindInt(0, 1);
    Cursor c = db.cursor();
    EXPECT_TRUE(c.execute(st));
    EXPECT_EQ(c.getText(0), "one");
    EXPECT_TRUE(c.execute(st));  // run again from the start, bindings kept
    EXPECT_EQ(c.getText(0), "one");
    c.close();
    EXPECT_TRUE(st->isAvailable());  // not the cursor's to release

    tarnwick::test::TempDir otherDir("other");
    Connection other;
    other.open((otherDir.path() / "o.db").string());
    std::shared_ptr<Statement> foreign = other.statement("SELECT 1");
    Cursor c2 = db.cursor();
    // A statement prepared on a different connection is refused before it runs.
    EXPECT_EQ(dMessage([&] { c2.execute(foreign); }), dText("Same Connection Required"));
}

TEST_F(CursorTest, FetchOneManyAll)
{
    exec("INSERT INTO t VALUES(3, 'c'); INSERT INTO t VALUES(4, 'd'); INSERT INTO t VALUES(5, NULL);");
    Cursor c = db.cursor();
    ASSERT_TRUE(c.execute("SELECT a, b FROM t ORDER BY a"));
    // Two rows come back and the cursor is left on the third; integer columns come back with the
    // Long tag by default.
    std::vector<Row> two = c.fetchMany(2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1][1].text(), "two");
    EXPECT_EQ(two[0][0].type(), SQLiteInternalType::Long);
    EXPECT_EQ(c.getInt(0), 3);  // the third row is current

    // Given a tag list, the first column is read as Int, and columns past the list's end come back
    // with their storage type.
    std::optional<Row> third = c.fetchOne({SQLiteInternalType::Int});  // second column: storage type
    ASSERT_TRUE(third);
    EXPECT_EQ((*third)[0].type(), SQLiteInternalType::Int);
    EXPECT_EQ((*third)[1].type(), SQLiteInternalType::Text);

    // fetchAll returns the two remaining rows, 4 and 5; row 5's NULL b carries the Null tag.
    std::vector<Row> rest = c.fetchAll();
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(rest[1][1].type(), SQLiteInternalType::Null);
    // At the end fetchOne gives no row, and fetchMany(0) gives an empty list.
    EXPECT_FALSE(c.fetchOne());
    EXPECT_TRUE(c.fetchMany(0).empty());
    c.close();
}

TEST_F(CursorTest, ScriptsWithCommentsBlankTailsAndRows)
{
    Cursor c = db.cursor();
    // Comments between statements and the blank tail compile to nothing, so only six statements
    // run.
    Script script = db.script("-- set-up\nCREATE TABLE s(x); /* between */ INSERT INTO s VALUES(1);\n"
                              "BEGIN; INSERT INTO s VALUES(2); INSERT INTO s VALUES(3);\nCOMMIT;\n\n  -- done\n  ");
    int calls = 0;
    c.executeScript(script, [&](Cursor&) { ++calls; });
    // count gives the statements run: CREATE, INSERT, BEGIN, INSERT, INSERT, COMMIT, which is 6.
    EXPECT_EQ(script.count(), 6);
    // The callback fires only for rows, and none of these statements yields one.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(db.autoCommit());
    EXPECT_FALSE(c.hasRow());

    std::vector<std::string> seen;
    const char* queries = "SELECT x FROM s ORDER BY x; SELECT 'last';";
    // The callback fires once per row of every statement, in order: three rows from the first
    // query, then one from the second.
    c.executeScript(queries, [&](Cursor& cur) { seen.push_back(cur.getText(0)); });
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3", "last"}));

    seen.clear();
    // A nonzero return from the callback ends only the current statement's rows; the script goes
    // on with the next statement, which is why "last" is still seen.
    c.executeScriptUntil(queries, [&](Cursor& cur) {
        seen.push_back(cur.getText(0));
        return 1;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "last"}));
    EXPECT_FALSE(c.hasRow());

    Script three = db.script("SELECT 1; SELECT 2; SELECT 3;");
    int handedOut = 0;
    // forEach stops at the first nonzero return and hands it back; only two statements were handed
    // out by then.
    EXPECT_EQ(three.forEach([&](Statement&) { return ++handedOut == 2 ? 7 : 0; }), 7);
    EXPECT_EQ(three.count(), 2);
    // After reset, the script starts over from its first statement and runs all three.
    three.reset();
    EXPECT_EQ(three.forEach([](Statement&) { return 0; }), 0);
    EXPECT_EQ(three.count(), 3);
    c.close();
    // This close succeeds only because the script's statements are all released.
    db.close();  // the script statements were all released
}

// A failing statement in the middle of a batch leaves it at once: what ran stays done, the
// transaction it opened stays open, and the caller rolls it back.
TEST_F(CursorTest, ScriptFailingInTheMiddle)
{
    // One middle statement fails to compile (code 1); the other compiles and then fails on the
    // duplicate key (code 19).
    struct Case {
        const char* middle;
        int code;
    };
    const Case cases[] = {
        {"INSERT INTO nowhere VALUES(1);", 1},      // does not compile
        {"INSERT INTO t VALUES(1, 'dup');", 19},    // fails while running
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.middle);
        Cursor c = db.cursor();
        std::string sql = std::string("BEGIN; INSERT INTO t VALUES(10, 'ten'); ") + k.middle +
                          " INSERT INTO t VALUES(11, 'eleven'); COMMIT;";
        // executeScript throws with the failing statement's code and runs nothing after it.
        EXPECT_EQ(vmCode([&] { c.executeScript(sql, nullptr); }), k.code);
        // BEGIN ran and COMMIT never did, so the transaction is still open.
        EXPECT_FALSE(db.autoCommit());
        // Row 10 is visible on the same connection inside the open transaction; row 11 never ran.
        EXPECT_EQ(scalar("SELECT group_concat(a) FROM t"), "1,2,10");
        // The rollback removes row 10, so the next case starts again from "1,2".
        db.rollback();
        EXPECT_EQ(scalar("SELECT group_concat(a) FROM t"), "1,2");
        c.close();
    }
    db.close();
}

TEST_F(CursorTest, TableExists)
{
    // A temp table and an index show that lookups are limited by schema and by object type.
    exec("CREATE TEMP TABLE scratch(x); CREATE INDEX t_b ON t(b);");
    std::string attached = (dir.path() / "side.db").string();
    // The attached schema's name contains a quote, written doubled inside the SQL identifier.
    exec("ATTACH DATABASE '" + attached + "' AS \"we\"\"ird\"; CREATE TABLE \"we\"\"ird\".side(x);");

    EXPECT_TRUE(tableExists(db, "t"));
    // The name match is case-sensitive, and an empty name finds nothing.
    EXPECT_FALSE(tableExists(db, "T"));
    EXPECT_FALSE(tableExists(db, ""));
    // A temp table is found only when the fourth argument asks for the temp schema.
    EXPECT_FALSE(tableExists(db, "scratch"));
    EXPECT_TRUE(tableExists(db, "scratch", std::nullopt, true));
    // The schema name is passed unquoted; the lookup must quote it itself to reach the attached
    // file.
    EXPECT_TRUE(tableExists(db, "side", std::string("we\"ird")));
    // An index is not a table; schemaObjectExists with the type "index" finds it.
    EXPECT_FALSE(tableExists(db, "t_b"));
    EXPECT_TRUE(schemaObjectExists(db, "t_b", std::nullopt, false, "index"));
    // The database name is an identifier, never SQL.
    EXPECT_EQ(vmCode([&] { tableExists(db, "t", std::string("main.sqlite_master; --")); }), 1);
    EXPECT_TRUE(tableExists(db, "t"));

    db.close();
    // On a closed connection the lookup returns false, but on one that was never opened it throws.
    EXPECT_FALSE(tableExists(db, "t"));
    Connection never;
    EXPECT_EQ(dMessage([&] { tableExists(never, "t"); }), dText("Connection Not Available"));
}
