/*
 * Checks Statement directly: prepare and compile, zero-based parameters, column metadata, NULL
 * versus empty values, read and bind tags, UTF-16 text, text ownership, binding a list of values,
 * failure reporting, and the declared-type mapper with a user adapter. step returns the engine's
 * codes, 100 for a row and 101 for done. Statements come from the fixture's connection, which must
 * still be open when they run.
 */
#include "SqliteTestSupport.h"

using namespace sqlite_test;

TEST_F(SqliteTest, PrepareKeepsTheFirstStatementAndHandsBackTheRest)
{
    // A statement made without SQL is empty until prepare is called.
    auto st = db.statement();
    std::string rest;
    // prepare returns a result code, keeps the first statement with its semicolon, and hands back
    // the rest with its leading space.
    EXPECT_EQ(st->prepare("SELECT 1; SELECT 2", rest), 0);
    EXPECT_EQ(st->sql(), "SELECT 1;");
    EXPECT_EQ(rest, " SELECT 2");

    // A text without a statement prepares with code 0 but leaves nothing to step.
    for (const char* nothing : {"", "  -- only a comment\n", " ; ;"}) {
        EXPECT_EQ(st->prepare(nothing), 0) << nothing;
        EXPECT_FALSE(st->isAvailable()) << nothing;
        EXPECT_EQ(dMessage([&] { st->step(); }), dText("Statement Not Available")) << nothing;
    }
    // prepare returns the compile error code, while compile throws it.
    EXPECT_EQ(st->prepare("SELEKT"), 1);
    EXPECT_FALSE(st->isAvailable());
    EXPECT_EQ(vmCode([&] { st->compile("SELEKT"); }), 1);
}

TEST_F(SqliteTest, ParametersAreZeroBasedAndNamedWithTheirPrefix)
{
    auto st = db.statement("SELECT ?, ?");
    // Indexes start at 0; index 2 of two parameters is out of range, code 25.
    st->bindInt(0, 10);
    st->bindInt(1, 20);
    EXPECT_EQ(st->parameterCount(), 2);
    // An anonymous ? has no name.
    EXPECT_FALSE(st->parameterName(0).has_value());
    EXPECT_EQ(vmCode([&] { st->bindInt(2, 1); }), 25);
    ASSERT_EQ(st->step(), 100);
    EXPECT_EQ(st->getInt(0), 10);
    EXPECT_EQ(st->getInt(1), 20);

    auto named = db.statement("SELECT :a, @b, $c");
    // Names keep their prefix character, so the bare name is not found and gives -1.
    EXPECT_EQ(named->parameterIndex(":a"), 0);
    EXPECT_EQ(named->parameterIndex("a"), -1);
    EXPECT_EQ(named->parameterName(1), "@b");
    named->bind(NamedValues{{":a", SQLiteData::fromInt(1)},
                            {"@b", SQLiteData::fromText("two")},
                            {"$c", SQLiteData::nullValue()}});
    ASSERT_EQ(named->step(), 100);
    EXPECT_EQ(named->getText(1), "two");
    // Type 5 is NULL, the bound null value.
    EXPECT_EQ(named->columnType(2), 5);
    named->reset();
    // A name that is not in the statement fails with the range code 25.
    EXPECT_EQ(vmCode([&] { named->bind(NamedValues{{":nope", SQLiteData::fromInt(1)}}); }), 25);
}

TEST_F(SqliteTest, ColumnNamesBeforeTheFirstStepValuesOnlyOnARow)
{
    exec("CREATE TABLE t(id INTEGER, name TEXT)");
    auto st = db.statement("SELECT id AS ident, name, 1 + 1 FROM t");
    // Names and declared types are known before the first step; an expression column has no
    // declared type.
    EXPECT_EQ(st->columnName(0), "ident");
    EXPECT_EQ(st->declType(1), "TEXT");
    EXPECT_FALSE(st->declType(2).has_value());
    EXPECT_EQ(st->columnName16(1), u"name");
    // Values need a current row, while names need a valid column index; index 3 and index -1 both
    // fail.
    EXPECT_EQ(dMessage([&] { st->getInt(0); }), dText("Not A Row Or Column Index Out Of Range"));
    EXPECT_EQ(dMessage([&] { st->columnName(3); }), dText("Not <Select> Or Column Index Out Of Range"));
    EXPECT_EQ(dMessage([&] { st->columnName(-1); }), dText("Not <Select> Or Column Index Out Of Range"));
    // The empty table gives done at once, with no data columns.
    EXPECT_EQ(st->step(), 101);
    EXPECT_EQ(st->dataCount(), 0);
}

TEST_F(SqliteTest, NullAndEmptyTextStayApart)
{
    exec("CREATE TABLE t(v)");
    auto insert = db.statement("INSERT INTO t VALUES(?)");
    struct Case {
        std::function<void(Statement&)> bind;
        int storedType;  // 3 TEXT, 4 BLOB, 5 NULL
    };
    // An empty string_view or u"" binds empty text, and empty Bytes binds a zero-length blob; only
    // nullopt binds NULL.
    const Case cases[] = {
        {[](Statement& s) { s.bindText(0, ""); }, 3},
        {[](Statement& s) { s.bindText(0, std::nullopt); }, 5},
        {[](Statement& s) { s.bindText(0, std::string_view()); }, 3},
        {[](Statement& s) { s.bindText16(0, u""); }, 3},
        {[](Statement& s) { s.bindBlob(0, Bytes{}); }, 4},
        {[](Statement& s) { s.bindBlob(0, std::nullopt); }, 5},
        {[](Statement& s) { s.bind(0, SQLiteData::fromText("")); }, 3},
        {[](Statement& s) { s.bind(0, SQLiteData::fromText(std::nullopt)); }, 5},
        {[](Statement& s) { s.bindArgs({std::optional<std::string>()}); }, 5},
        {[](Statement& s) { s.bindArgs({""}); }, 3},
    };
    for (const Case& c : cases) {
        c.bind(*insert);
        ASSERT_EQ(insert->step(), 101);
        insert->reset();
    }
    auto read = db.statement("SELECT v FROM t ORDER BY rowid");
    int i = 0;
    for (const Case& c : cases) {
        ASSERT_EQ(read->step(), 100);
        EXPECT_EQ(read->columnType(0), c.storedType) << "case " << i;
        SQLiteData d = read->getData(0, SQLiteInternalType::StorageType);
        // The expected tags follow the same storage-type mapping as toInternalType: text 3 to 4,
        // blob 4 to 6, NULL 5 to 7.
        SQLiteDataType expected = c.storedType == 3 ? 4 : c.storedType == 4 ? 6 : 7;
        EXPECT_EQ(d.type(), expected) << "case " << i;
        // Only a stored blob carries a blob value.
        EXPECT_EQ(d.blob().has_value(), c.storedType == 4) << "case " << i;
        EXPECT_EQ(read->getText(0), "") << "case " << i;  // (the engine converts the column here)
        // Read as text, NULL stays absent and "" stays present, so it binds back the same.
        SQLiteData asText = read->getData(0, SQLiteInternalType::Text);
        EXPECT_EQ(asText.text().has_value(), c.storedType != 5) << "case " << i;
        ++i;
    }
}

TEST_F(SqliteTest, ReadTagsAndBadTags)
{
    exec("CREATE TABLE t(i INTEGER, r REAL, b BLOB); INSERT INTO t VALUES(5000000000, 1.5, x'0001ff')");
    auto st = db.statement("SELECT i, r, b, NULL FROM t");
    ASSERT_EQ(st->step(), 100);
    // Tag -1 reads by storage type, which gives Long for an integer; 5000000000 would not fit in
    // 32 bits.
    EXPECT_EQ(st->getData(0, -1).type(), SQLiteInternalType::Long);
    EXPECT_EQ(st->getData(0, -1).asLong(), 5000000000LL);
    // An explicit Int tag forces the narrower type.
    EXPECT_EQ(st->getData(0, SQLiteInternalType::Int).type(), SQLiteInternalType::Int);
    EXPECT_DOUBLE_EQ(st->getData(1, -1).asDouble(), 1.5);
    EXPECT_EQ(*st->getData(2, -1).blob(), (Bytes{0, 1, 255}));
    EXPECT_EQ(st->getData(3, -1).type(), SQLiteInternalType::Null);
    // A NULL read as int gives 0.
    EXPECT_EQ(st->getInt(3), 0);
    // Read tags outside the accepted set throw; binding rejects -1 too, the type of a fresh
    // SQLiteData.
    for (SQLiteDataType bad : {-2, 0, 8, 9})
        EXPECT_EQ(dMessage([&] { st->getData(0, bad); }), dText("Invalid Parameter Type")) << bad;
    auto p = db.statement("SELECT ?");
    for (SQLiteDataType bad : {-1, 8, 9}) {
        SQLiteData d;
        d.setType(bad);
        EXPECT_EQ(dMessage([&] { p->bind(0, d); }), dText("Invalid Parameter (SQLiteData)Type")) << bad;
    }
}

TEST_F(SqliteTest, Utf16RoundTripsOutsideTheBasicPlane)
{
    exec("CREATE TABLE t(v TEXT)");
    // Both strings hold the same text; the emoji and the other character outside the basic plane
    // each need a surrogate pair in UTF-16.
    const std::u16string wide = u"G\u00e4ste \U0001F600 \U00010348!";
    const std::string utf8 = "G\xC3\xA4ste \xF0\x9F\x98\x80 \xF0\x90\x8D\x88!";
    auto insert = db.statement("INSERT INTO t VALUES(?)");
    insert->bindText16(0, wide);
    ASSERT_EQ(insert->step(), 101);
    insert->reset();
    insert->bindText(0, utf8);
    ASSERT_EQ(insert->step(), 101);

    auto read = db.statement("SELECT v FROM t");
    // Rows written as UTF-16 and as UTF-8 read back equal in both encodings, owned or as a slice.
    for (int row = 0; row < 2; ++row) {
        ASSERT_EQ(read->step(), 100);
        EXPECT_EQ(read->getText(0), utf8);
        EXPECT_EQ(read->getText16(0), wide);
        EXPECT_EQ(read->getText16Slice(0), wide);
        EXPECT_EQ(*read->getData(0, SQLiteInternalType::Text16).text16(), wide);
    }
    auto three = db.statement("SELECT 'abc'");
    ASSERT_EQ(three->step(), 100);
    // getText16 counts UTF-16 units: 3 for "abc".
    EXPECT_EQ(three->getText16(0).size(), 3u);
}

TEST_F(SqliteTest, BoundTextIsCopiedStaticTextIsNot)
{
    auto st = db.statement("SELECT ?, ?");
    std::string copied = "first";
    std::string kept = "kept";
    // bindText copies the text, so changing the source afterwards does not show.
    st->bindText(0, copied);
    // bindStaticText does not copy, so kept must outlive the step that reads it.
    st->bindStaticText(1, kept);
    copied.assign("changed");
    ASSERT_EQ(st->step(), 100);
    EXPECT_EQ(st->getText(0), "first");
    EXPECT_EQ(st->getTextSlice(1), "kept");
}

TEST_F(SqliteTest, VariadicBindingByAlternative)
{
    auto st = db.statement("SELECT typeof(?1), typeof(?2), typeof(?3), typeof(?4), typeof(?5), typeof(?6), ?7");
    // Each value binds by its kind: both integer sizes as integer, a double as real, narrow and
    // wide strings as text, Bytes as blob, and SQLiteData by its own tag.
    st->bindArgs({7, std::int64_t(1) << 40, 2.5, "text", u"wide", Bytes{1}, SQLiteData::fromInt(3)});
    ASSERT_EQ(st->step(), 100);
    const char* expected[] = {"integer", "integer", "real", "text", "text", "blob"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(st->getText(i), expected[i]) << i;
    EXPECT_EQ(st->getInt(6), 3);
    st->reset();
    // reset alone keeps the bindings; clearBindings turns them all back to NULL.
    st->clearBindings();
    ASSERT_EQ(st->step(), 100);
    EXPECT_EQ(st->getText(0), "null");
}

TEST_F(SqliteTest, FailedStepIsReportedByFinalizeOrCloseOnce)
{
    exec("CREATE TABLE t(a UNIQUE); INSERT INTO t VALUES(1)");
    auto first = db.statement("INSERT INTO t VALUES(1)");
    // A failing step returns 19; finalize reports it once and then returns 0.
    EXPECT_EQ(first->step(), 19);
    EXPECT_EQ(first->finalize(), 19);
    EXPECT_FALSE(first->isAvailable());
    EXPECT_EQ(first->finalize(), 0);

    auto second = db.statement("INSERT INTO t VALUES(1)");
    EXPECT_EQ(second->step(), 19);
    // close throws the pending failure once and still releases the statement.
    EXPECT_EQ(vmCode([&] { second->close(); }), 19);
    EXPECT_FALSE(second->isAvailable());
    EXPECT_EQ(second->finalize(), 0);
    // This close succeeds only because both failed statements were released.
    db.close();  // both released
}

TEST_F(SqliteTest, DeclaredTypeMapperAndUserDataAdapter)
{
    // A user type 9 "flag" stored as the texts "yes"/"no" and read back as an int 1/0.
    struct FlagAdapter : IUserDataAdapter {
        // The adapter turns the user tag into stored text on bind, and turns the text back into an
        // int with the user tag on read.
        SQLiteData toStorable(const SQLiteData& v) override { return SQLiteData::fromText(v.asInt() ? "yes" : "no"); }
        SQLiteDataType storageType(SQLiteDataType) override { return SQLiteInternalType::Text; }
        SQLiteData fromStorable(const SQLiteData& stored, SQLiteDataType tag) override
        {
            SQLiteData d = SQLiteData::fromInt(*stored.text() == "yes" ? 1 : 0);
            d.setType(tag);
            return d;
        }
    };
    exec("CREATE TABLE t(f FLAG, n INTEGER)");
    auto mapper = std::make_shared<RegDeclTypeMapper>();
    // Declared type FLAG maps to the user tag 9, which only the adapter knows how to store and
    // read.
    mapper->registerType("FLAG", 9);
    mapper->registerType("INTEGER", SQLiteInternalType::Int);
    db.setDeclTypeMapper(mapper);
    db.setUserDataAdapter(std::make_shared<FlagAdapter>());

    auto insert = db.statement("INSERT INTO t VALUES(?, 4)");
    SQLiteData flag = SQLiteData::fromInt(1);
    flag.setType(9);
    // Binding the tag 9 value goes through toStorable, so "yes" is stored.
    insert->bind(0, flag);
    ASSERT_EQ(insert->step(), 101);
    EXPECT_EQ(scalar("SELECT f FROM t"), "yes");

    auto read = db.statement("SELECT f, n, n + 1 FROM t");
    ASSERT_EQ(read->step(), 100);
    // A DeclType read looks up the column's declared type, FLAG gives 9, and the adapter turns
    // "yes" back into 1.
    SQLiteData f = read->getData(0, SQLiteInternalType::DeclType);
    EXPECT_EQ(f.type(), 9);
    EXPECT_EQ(f.asInt(), 1);
    EXPECT_EQ(read->getData(1, SQLiteInternalType::DeclType).type(), SQLiteInternalType::Int);
    // An expression has no declared type: the mapper has nothing for it.
    EXPECT_EQ(dMessage([&] { read->getData(2, SQLiteInternalType::DeclType); }), dText("Invalid Parameter Type"));
}
