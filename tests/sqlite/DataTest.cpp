/*
 * Checks the value type SQLiteData, the mapping from engine storage types to tags, the two
 * exception kinds' messages, RegDeclTypeMapper, and the zero-terminated length helpers.
 */
#include "SqliteTestSupport.h"

using namespace sqlite_test;

TEST(SQLiteData, FreshValueAndConstructors)
{
    // A default value has type -1 and reads as 0.
    SQLiteData fresh;
    EXPECT_EQ(fresh.type(), -1);
    EXPECT_EQ(fresh.asLong(), 0);

    EXPECT_EQ(SQLiteData::fromInt(-7).type(), SQLiteInternalType::Int);
    EXPECT_EQ(SQLiteData::fromInt(-7).asInt(), -7);
    EXPECT_EQ(SQLiteData::nullValue().type(), SQLiteInternalType::Null);

    // Empty text and absent text both carry the Text tag; only the optional tells them apart.
    SQLiteData empty = SQLiteData::fromText("");
    EXPECT_EQ(empty.type(), SQLiteInternalType::Text);
    ASSERT_TRUE(empty.text().has_value());
    EXPECT_EQ(*empty.text(), "");
    SQLiteData absent = SQLiteData::fromText(std::nullopt);
    EXPECT_EQ(absent.type(), SQLiteInternalType::Text);
    EXPECT_FALSE(absent.text().has_value());
}

TEST(SQLiteData, SetIntKeepsTheUpperHalfOfALong)
{
    SQLiteData d;
    // setInt replaces just the low 32 bits: 0x123456789ABCDEF0 with 5 reads back as a long of
    // 0x1234567800000005.
    d.setLong(0x123456789ABCDEF0LL);
    d.setInt(5);
    EXPECT_EQ(d.type(), SQLiteInternalType::Int);
    EXPECT_EQ(d.asInt(), 5);
    EXPECT_EQ(d.asLong(), 0x1234567800000005LL);
}

TEST(SQLiteData, OwnsItsTextAfterTheSourceIsGone)
{
    SQLiteData d;
    {
        std::string source = "temporary text";
        // fromText keeps its own copy, so later changes to the source do not reach it.
        d = SQLiteData::fromText(source);
        source.assign("changed");
    }
    EXPECT_EQ(*d.text(), "temporary text");
}

TEST(SQLiteData, StorageTypeMapping)
{
    // Engine types 1 to 5 map to tags 2, 3, 4, 6 and 7; any other value throws.
    const std::pair<int, SQLiteDataType> cases[] = {{1, 2}, {2, 3}, {3, 4}, {4, 6}, {5, 7}};
    for (auto [engineType, tag] : cases)
        EXPECT_EQ(toInternalType(engineType), tag) << engineType;
    for (int bad : {0, 6, -1})
        EXPECT_EQ(dMessage([&] { toInternalType(bad); }), dText("Bad Internal Type")) << bad;
}

TEST(SQLiteExceptions, MessagesAndCode)
{
    // Without text, what() is the bare prefix; the code is kept either way.
    SQLiteVMException plain(19);
    EXPECT_STREQ(plain.what(), "SQLite VM Exception");
    EXPECT_EQ(plain.code(), 19);
    SQLiteVMException withText(14, "Can't Open Connection");
    EXPECT_STREQ(withText.what(), "SQLite VM Exception: Can't Open Connection");
    SQLiteDException d("Statement Not Available");
    EXPECT_STREQ(d.what(), "SQLite D Exception: Statement Not Available");
    // The D exception is also a library root exception, with the same message.
    const corvel::core::Exception& base = d;  // caught by the library's root class
    EXPECT_EQ(base.message(), "SQLite D Exception: Statement Not Available");
}

TEST(RegDeclTypeMapper, RegisterReplaceUnregister)
{
    RegDeclTypeMapper m;
    m.registerType("INTEGER", SQLiteInternalType::Int);
    // Registering a name again replaces its tag, unknown or differently cased names give DeclType,
    // and removing a missing name does nothing.
    m.registerType("INTEGER", SQLiteInternalType::Long);
    EXPECT_EQ(m.lookup("INTEGER"), SQLiteInternalType::Long);
    EXPECT_EQ(m.lookup("integer"), SQLiteInternalType::DeclType);  // exact bytes only
    m.unregisterType("missing");
    m.unregisterType("INTEGER");
    EXPECT_EQ(m.lookup("INTEGER"), SQLiteInternalType::DeclType);
}

TEST(StringLength, ZeroTerminatedTexts)
{
    // Lengths count code units: the accented letter takes 2 bytes and the emoji 2 UTF-16 units,
    // and null gives 0.
    EXPECT_EQ(cStringLength("h\xC3\xA9"), 3u);
    EXPECT_EQ(cStringLength(nullptr), 0u);
    EXPECT_EQ(wStringLength(u"h\U0001F600"), 3u);
    EXPECT_EQ(wStringLength(nullptr), 0u);
}
