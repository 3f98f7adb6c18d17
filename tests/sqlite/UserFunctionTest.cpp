/*
 * Exercises how a connection registers, looks up, runs and removes user-defined scalar functions,
 * aggregates and collations, given both as lambdas and as objects derived from the function base
 * classes. Before each test the fixture fills a five-row table r with groups a, b and c and
 * registers a summing aggregate. query() flattens any result into comma-joined columns with each
 * row ended by a semicolon. Failures are checked through the engine's result code (vmCode) or the
 * wrapper's exception text (dMessage). Each failure case then runs a plain query to show the
 * connection still works.
 */
#include "SqliteTestSupport.h"

#include <stdexcept>

using namespace sqlite_test;

namespace {

// Builds a function body that ignores its arguments and always answers value; the registration
// tests use it where only the key matters.
FunctionCode constant(int value)
{
    // The value is captured by copy, so each returned body keeps its own constant; registering h
    // with 1 and then 2 shows which object answers.
    return [value](const std::vector<SQLiteData>&) { return SQLiteData::fromInt(value); };
}

// Reports, for each argument, the engine type and the tag nextData(-1) gives it.
class Probe : public UserFunctionBase {
public:
    std::string name() const override { return "probe"; }
    // A count of -1 lets probe take any number of arguments, so one call can pass one value of
    // each engine type.
    int argCount() const override { return -1; }
    int encoding() const override { return SQLiteEncoding::UTF8; }
    void execute() override
    {
        std::string out;
        for (int i = 0; i < argumentCount(); ++i) {
            int type = nextType();
            // Type 3 is the engine's text type; text is read through nextText16 and reported by
            // its length in UTF-16 units, so 'abc' gives text16:3.
            if (type == 3) {
                out += "text16:" + std::to_string(nextText16().size()) + " ";
                continue;
            }
            // Each pass reads the next argument's type and then the argument itself; for NULL, 5,
            // 1.5 and x'00' the engine types are 5, 1, 2 and 4, each paired with the tag the
            // expected string shows.
            out += std::to_string(type) + ":" + std::to_string(nextData(-1).type()) + " ";
        }
        resultText(out);
    }
};

class BadTagReader : public UserFunctionBase {
public:
    std::string name() const override { return "badtag"; }
    int argCount() const override { return 1; }
    int encoding() const override { return SQLiteEncoding::UTF8; }
    // Asking for the Invalid tag is expected to fail the query with the wrapper's Bad Data Type
    // message.
    void execute() override { result(nextData(SQLiteInternalType::Invalid)); }
};

// Joins the texts of a group, in row order, through the per-group state.
class Joiner : public UserAggregateBase {
public:
    std::string name() const override { return "joined"; }
    int argCount() const override { return 1; }
    int encoding() const override { return SQLiteEncoding::UTF8; }
    void step() override
    {
        // groupState hands back the string kept for the current group, which is empty on that
        // group's first step; the empty check keeps the separator off the front, so group a's rows
        // 1 and 2 join as 1+2.
        auto& text = groupState<std::string>();
        if (!text.empty())
            text += "+";
        text += nextText();
    }
    // finish reads the same per-group string that step built.
    void finish() override { resultText(groupState<std::string>()); }
};

class FunctionTest : public SqliteTest {
protected:
    void SetUp() override
    {
        SqliteTest::SetUp();
        // Group a holds 1 and 2, b holds 10 and 20, c holds 100; the aggregate tests' expected
        // sums follow from these.
        exec("CREATE TABLE r(g TEXT, v INTEGER);"
             "INSERT INTO r VALUES('a', 1); INSERT INTO r VALUES('b', 10); INSERT INTO r VALUES('a', 2);"
             "INSERT INTO r VALUES('b', 20); INSERT INTO r VALUES('c', 100);");
        db.createAggregate(
            [](std::any& state, const std::vector<SQLiteData>& args) {
                // A group's state starts empty, so the first step seeds it with a 64-bit zero; the
                // cast to a reference then adds in place.
                if (!state.has_value())
                    state = std::int64_t(0);
                std::any_cast<std::int64_t&>(state) += args[0].asLong();
            },
            [](std::any& state) {
                SQLiteData d;
                // finish sees an empty state when no row reached step, as with WHERE v < 0, and
                // answers 0 instead of null.
                d.setLong(state.has_value() ? std::any_cast<std::int64_t>(state) : 0);
                return d;
            },
            "total_of", 1, SQLiteEncoding::UTF8);
    }

    std::string query(const std::string& sql)
    {
        std::string out;
        Cursor c = db.cursor();
        // execute answers whether a first row exists and next whether another does, so an empty
        // result gives an empty string.
        for (bool row = c.execute(sql); row; row = c.next()) {
            for (int i = 0; i < c.columnCount(); ++i)
                out += (i ? "," : "") + c.getText(i);
            out += ";";
        }
        c.close();
        return out;
    }
};

}  // namespace

TEST_F(FunctionTest, ProxyFunctionAndArgumentReaders)
{
    db.createFunction(
        [](const std::vector<SQLiteData>& args) {
            SQLiteData sum;
            sum.setLong(args[0].asLong() + args[1].asLong());
            return sum;
        },
        "plus", 2, SQLiteEncoding::UTF8);
    EXPECT_EQ(scalar("SELECT plus(2, 3)"), "5");

    db.createFunction(std::make_shared<Probe>());
    EXPECT_EQ(scalar("SELECT probe(NULL, 5, 1.5, x'00', 'abc')"), "5:7 1:2 2:3 4:6 text16:3 ");
}

TEST_F(FunctionTest, AFailingFunctionFailsOnlyItsQuery)
{
    // A thrown exception fails the query with the engine's generic error code 1, and its text
    // becomes the connection's error message.
    db.createFunction([](const std::vector<SQLiteData>&) -> SQLiteData { throw std::runtime_error("boom"); },
                      "boom", 0, SQLiteEncoding::UTF8);
    // A default-constructed SQLiteData has no type set, which the wrapper reports as Bad Data
    // Type.
    db.createFunction([](const std::vector<SQLiteData>&) { return SQLiteData(); }, "unset", 0, SQLiteEncoding::UTF8);
    db.createFunction(std::make_shared<BadTagReader>());

    const std::pair<const char*, const char*> cases[] = {
        {"SELECT boom() FROM r", "boom"},
        {"SELECT unset()", "SQLite D Exception: Bad Data Type"},
        {"SELECT badtag(1)", "SQLite D Exception: Bad Data Type"},
    };
    // After each failure the cursor is closed and a plain count still reads all five rows, so a
    // failing function spoils neither the table nor the connection.
    for (auto [sql, message] : cases) {
        Cursor c = db.cursor();
        EXPECT_EQ(vmCode([&] { c.execute(sql); }), 1) << sql;
        EXPECT_EQ(db.errorMessage(), message) << sql;
        c.close();
        EXPECT_EQ(scalar("SELECT count(*) FROM r"), "5");
    }
    db.close();
}

TEST_F(FunctionTest, RegistrationTableRules)
{
    const char* notExist = "SQLite D Exception: User Function Not Exist";
    // Any encoding stands under UTF-8 and both UTF-16 orders.
    db.createFunction(constant(1), "f", 0, SQLiteEncoding::Any);
    // Removing under Any removes all three entries, so a later UTF-8 removal finds nothing.
    db.removeFunction("f", 0, SQLiteEncoding::Any);
    EXPECT_EQ(dMessage([&] { db.removeFunction("f", 0, SQLiteEncoding::UTF8); }), notExist);

    db.createFunction(constant(1), "f", 0, SQLiteEncoding::Any);
    // Each of the three entries made under Any can also be removed on its own.
    for (int e : {SQLiteEncoding::UTF16BE, SQLiteEncoding::UTF8, SQLiteEncoding::UTF16LE})
        EXPECT_NO_THROW(db.removeFunction("f", 0, e)) << e;

    // UTF-16 in the machine's order counts as little-endian.
    db.createFunction(constant(1), "g", 1, SQLiteEncoding::UTF16);
    EXPECT_NO_THROW(db.removeFunction("g", 1, SQLiteEncoding::UTF16LE));

    // The same key twice: the second object answers.
    db.createFunction(constant(1), "h", 0, SQLiteEncoding::UTF8);
    db.createFunction(constant(2), "h", 0, SQLiteEncoding::UTF8);
    EXPECT_EQ(scalar("SELECT h()"), "2");

    // Names differ by case in the table, not in the engine.
    db.createFunction(constant(3), "MyFn", 0, SQLiteEncoding::UTF8);
    // The table keeps "MyFn" and "myfn" apart, so removing by the other case reports Not Exist.
    EXPECT_EQ(dMessage([&] { db.removeFunction("myfn", 0, SQLiteEncoding::UTF8); }), notExist);
    EXPECT_EQ(vmCode([&] { scalar("SELECT MyFn()"); }), 1);

    // Null objects are refused by the wrapper, each kind with its own message.
    EXPECT_EQ(dMessage([&] { db.createFunction(std::shared_ptr<IUserFunction>()); }),
              dText("User Function NULL"));
    EXPECT_EQ(dMessage([&] { db.createAggregate(std::shared_ptr<IUserAggregate>()); }),
              dText("User Aggregate NULL"));
    EXPECT_EQ(dMessage([&] { db.createCollation(std::shared_ptr<IUserCollation>()); }),
              dText("User Collation NULL"));
    // An argument count below -1 reaches the engine, which refuses it with its misuse code 21.
    EXPECT_EQ(vmCode([&] { db.createFunction(constant(1), "bad", -2, SQLiteEncoding::UTF8); }), 21);

    Connection closed;
    // A connection that was never opened refuses registration with Connection Not Available.
    EXPECT_EQ(dMessage([&] { closed.createFunction(constant(1), "x", 0, 1); }), dText("Connection Not Available"));
}

TEST_F(FunctionTest, AggregatesKeepStatePerGroup)
{
    // Each call of total_of in a row keeps its own state: group a gives 1+2=3 and 10+20=30.
    EXPECT_EQ(query("SELECT g, total_of(v), total_of(v * 10) FROM r GROUP BY g ORDER BY g"),
              "a,3,30;b,30,300;c,100,1000;");
    EXPECT_EQ(query("SELECT total_of(v) FROM r WHERE v < 0"), "0;");

    db.createAggregate(std::make_shared<Joiner>());
    // The subquery orders rows by v, so each group's values reach step in ascending order: b gives
    // 10+20.
    EXPECT_EQ(query("SELECT g, joined(v) FROM (SELECT * FROM r ORDER BY v) GROUP BY g ORDER BY g"),
              "a,1+2;b,10+20;c,100;");

    // Leaving a grouped query after its first row releases the other groups' state.
    Cursor c = db.cursor();
    ASSERT_TRUE(c.execute("SELECT g, joined(v) FROM r GROUP BY g"));
    c.close();

    db.removeAggregate("joined", 1, SQLiteEncoding::UTF8);
    EXPECT_EQ(dMessage([&] { db.removeAggregate("joined", 1, SQLiteEncoding::UTF8); }),
              dText("User Aggregate Not Exist"));
}

TEST_F(FunctionTest, AFailingAggregateStepFailsItsQuery)
{
    // picky throws on 20, b's second row, failing the whole query with that text; with v < 20 step
    // never sees it, and the null from finish reads back as an empty column, giving ";".
    db.createAggregate(
        [](std::any&, const std::vector<SQLiteData>& args) {
            if (args[0].asLong() == 20)
                throw std::runtime_error("no twenties");
        },
        [](std::any&) { return SQLiteData::nullValue(); }, "picky", 1, SQLiteEncoding::UTF8);
    Cursor c = db.cursor();
    EXPECT_EQ(vmCode([&] { c.execute("SELECT picky(v) FROM r"); }), 1);
    EXPECT_EQ(db.errorMessage(), "no twenties");
    c.close();
    EXPECT_EQ(query("SELECT picky(v) FROM r WHERE v < 20"), ";");
}

TEST_F(FunctionTest, Collations)
{
    // The comparator swaps its operands, so ORDER BY with it sorts descending: c;b;a.
    db.createCollation([](std::string_view a, std::string_view b) { return b.compare(a); }, "backwards",
                       SQLiteEncoding::UTF8);
    EXPECT_EQ(query("SELECT DISTINCT g FROM r ORDER BY g COLLATE backwards"), "c;b;a;");

    db.createCollation([](std::string_view, std::string_view) -> int { throw std::runtime_error("cannot"); },
                       "broken", SQLiteEncoding::UTF8);
    Cursor c = db.cursor();
    // A throwing comparator ends the query with the interrupt code instead of the generic error,
    // and the table still counts five rows afterwards.
    EXPECT_EQ(vmCode([&] {
                  for (bool row = c.execute("SELECT g FROM r ORDER BY g COLLATE broken"); row; row = c.next()) {
                  }
              }),
              9);  // interrupted
    c.close();
    EXPECT_EQ(query("SELECT count(*) FROM r"), "5;");

    db.removeCollation("backwards", SQLiteEncoding::UTF8);
    // Once removed, naming the collation fails the query with code 1, and a second removal reports
    // Not Exist.
    EXPECT_EQ(vmCode([&] { query("SELECT g FROM r ORDER BY g COLLATE backwards"); }), 1);
    EXPECT_EQ(dMessage([&] { db.removeCollation("backwards", SQLiteEncoding::UTF8); }),
              dText("User Collation Not Exist"));
    // Unlike functions, collations cannot be registered under Any: the engine answers with its
    // misuse code 21.
    EXPECT_EQ(vmCode([&] { db.createCollation([](std::string_view, std::string_view) { return 0; }, "any",
                                              SQLiteEncoding::Any); }),
              21);
}
