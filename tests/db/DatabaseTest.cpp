/*
 * Tests the content database through the DbTest fixture: the schema and default rows of a first
 * start, a second start and a second site's own tables, refusal of a file that is not a database,
 * and the lookups by basename, id and type code along with dropping a site's tables. The tests
 * read and change the data with raw SQL through the fixture's query, scalar and exec, and each
 * test that changes rows ends with expectInvariant.
 */
#include "DbTestSupport.h"

#include "corvel/database/sqlite/Extra.h"
#include "tarnwick/utils/Nodes.h"

using namespace db_test;
namespace sql = corvel::database::sqlite;

namespace {

// An index past the end gives "<no row>" instead of indexing out of range, so a short result fails
// the check with a readable value.
std::string column(const std::vector<RowMap>& rows, std::size_t i, const std::string& name)
{
    return i < rows.size() ? getField(rows[i], name) : "<no row>";
}

}  // namespace

TEST_F(DbTest, FirstStartCreatesTheSchemaAndTheDefaultRows)
{
    auto entries = query("SELECT * FROM entry_1 ORDER BY id");
    ASSERT_EQ(entries.size(), 2u);
    // The table has as many columns as db::entryColumns lists.
    EXPECT_EQ(entries[0].size(), db::entryColumns.size());
    // The default category is id 1 below the root (parent 0) and the default entry is id 2 below
    // it; belongto is the root's 000000 followed by each six-digit order id down the path, so the
    // entry's is "000000 000001 000002".
    std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"id", {"1", "2"}},
        {"order_id", {"1", "2"}},
        {"parent", {"0", "1"}},
        {"type", {"0", "1"}},
        {"child_type", {"1", "4"}},
        {"status", {"0", "0"}},
        {"belongto", {"000000 000001", "000000 000001 000002"}},
        {"basename", {trSite("install default category basename"), trSite("install default entry basename")}},
        {"title", {trSite("install default category title"), trSite("install default entry title")}},
        {"body", {"", trSite("install default entry body")}},
    };
    for (const auto& [name, values] : expected)
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ(column(entries, i, name), values[i]) << name << " of row " << i;
    // The creation time is stored as a 19-character text.
    EXPECT_EQ(rowCreatedOn(entries[0]).size(), 19u);

    auto authors = query("SELECT * FROM author_1");
    ASSERT_EQ(authors.size(), 1u);
    EXPECT_EQ(column(authors, 0, "nickname"), "My Nickname");
    EXPECT_EQ(column(authors, 0, "checked"), "1");
    EXPECT_EQ(scalar("SELECT typeof(email) FROM author_1"), "text");  // empty text, not NULL

    auto templates = query("SELECT * FROM template_1");
    ASSERT_EQ(templates.size(), 1u);
    EXPECT_EQ(column(templates, 0, "name"), "Default");
    EXPECT_EQ(column(templates, 0, "locale"), config::defaultTemplateFolder());
    EXPECT_EQ(column(templates, 0, "checked"), "1");

    auto sites = query("SELECT * FROM site");
    ASSERT_EQ(sites.size(), 1u);
    EXPECT_EQ(column(sites, 0, "id"), "1");
    EXPECT_EQ(column(sites, 0, "name"), "Default");
    EXPECT_EQ(column(sites, 0, "locale"), config::firstSitePath());
    EXPECT_EQ(column(sites, 0, "checked"), "1");
    // Unlike the author's email, the site's notes are stored as NULL.
    EXPECT_EQ(scalar("SELECT typeof(notes) FROM site"), "null");

    auto versions = query("SELECT * FROM version");
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(column(versions, 0, "name"), "Tarnwick");
    EXPECT_EQ(column(versions, 0, "version"), TARNWICK_VERSION);

    // Each of the four indexes on the entry table exists exactly once.
    for (const char* index : {"entry_1_index_basename", "entry_1_index_belongto", "entry_1_index_order_id",
                              "entry_1_index_parent_order_id"})
        EXPECT_EQ(scalar("SELECT count(*) FROM sqlite_master WHERE type='index' AND name=?", {db::textValue(index)}),
                  "1")
            << index;
    // The engine refuses a second row with an existing basename.
    EXPECT_THROW(exec("INSERT INTO entry_1 (basename,title,status,parent,type,created_on,modified_on) "
                      "VALUES ('welcome','t','0','0','1','x','x')"),
                 sql::SQLiteVMException);
    expectInvariant();
}

TEST_F(DbTest, SecondStartAddsNothingAndASecondSiteGetsItsOwnTables)
{
    exec("UPDATE entry_1 SET title='Kept' WHERE id=2");
    // After the reopen the edited title survives, and no second version row or default author is
    // added.
    reopen();
    EXPECT_EQ(scalar("SELECT count(*) FROM version"), "1");
    EXPECT_EQ(scalar("SELECT title FROM entry_1 WHERE id=2"), "Kept");
    EXPECT_EQ(scalar("SELECT count(*) FROM author_1"), "1");

    // Texts from the site's dictionary lose their single quotes on the way into the rows.
    config::config()->siteTexts["en-US"]["install default category title"] = "Ann's Blog";
    config::setLastSiteId("2");
    db_->createTables();
    // The apostrophe set in the dictionary on the line above is missing from the stored title.
    EXPECT_EQ(scalar("SELECT title FROM entry_2 WHERE id=1"), "Anns Blog");
    for (const char* table : {"entry_2", "author_2", "template_2"})
        EXPECT_TRUE(sql::tableExists(db::connection(), table)) << table;
    EXPECT_EQ(scalar("SELECT count(*) FROM entry_2"), "2");
    // One version row for the database, however many sites it holds.
    EXPECT_EQ(scalar("SELECT count(*) FROM version"), "1");
    EXPECT_EQ(scalar("SELECT count(*) FROM site"), "1");
    // The active entry table follows the last site id, now "2".
    EXPECT_EQ(db::entryTable(), "entry_2");
    expectInvariant();

    // An existing author table of a site whose entry table went missing keeps its rows and
    // gets no second default author.
    exec("UPDATE author_2 SET nickname='Ann'");
    exec("DROP TABLE entry_2");
    db_->createTables();
    EXPECT_EQ(scalar("SELECT group_concat(nickname) FROM author_2"), "Ann");
    // The entry table is rebuilt with its two default rows.
    EXPECT_EQ(scalar("SELECT count(*) FROM entry_2"), "2");
    EXPECT_EQ(scalar("SELECT count(*) FROM version"), "1");
    expectInvariant();
}

TEST_F(DbTest, AFileThatIsNoDatabaseIsRefusedAndLeftAlone)
{
    // The fixture's database is closed first so that its file can be replaced by one that is not a
    // database.
    db_.reset();
    std::string path = (dataFolder() / "Tarnwick.db").string();
    std::filesystem::remove(path);
    tarnwick::test::writeFile(path, "these are my notes, not a database\n");
    try {
        db::DB second;
        FAIL() << "opened a file that is no database";
    } catch (const db::DatabaseOpenError& e) {
        // The error message names both the file's path and the reason "not a database".
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("not a database"), std::string::npos) << e.what();
    }
    // The refused file keeps its contents byte for byte.
    EXPECT_EQ(tarnwick::test::readFile(path), "these are my notes, not a database\n");
    EXPECT_EQ(db::database(), nullptr);
    // No database object is left registered, and asking for the connection throws.
    EXPECT_THROW(db::connection(), sql::SQLiteDException);
}

TEST_F(DbTest, Lookups)
{
    exec("UPDATE entry_1 SET basename='my first post' WHERE id=2");
    EXPECT_TRUE(db::basenameExists("my first post"));
    // With id "2" the row that holds the basename is itself left out, so nothing else uses it;
    // with id "1" that row is another one and counts.
    EXPECT_FALSE(db::basenameExists("2", "my first post"));
    EXPECT_TRUE(db::basenameExists("1", "my first post"));
    // The comparison is case-sensitive.
    EXPECT_FALSE(db::basenameExists("My First Post"));
    // Blanks become hyphens in folder names: these two would share a folder.
    EXPECT_TRUE(db::basenameExists("my-first-post"));
    EXPECT_TRUE(db::basenameExists("5", "my-first post"));
    // A quote in a basename is data, not SQL.
    EXPECT_FALSE(db::basenameExists("x' OR '1'='1"));

    // maxId gives the highest id in the table: 2 for the two default rows.
    EXPECT_EQ(db::maxId("entry_1"), 2);
    struct Case {
        long long code;
        const char* name;
    } names[] = {{0, "category"}, {2, "page"}, {4, "none"}, {5, ""}, {-1, ""}};
    for (const auto& c : names)
        EXPECT_EQ(db::typeName(c.code), c.name) << c.code;
    EXPECT_EQ(db::typeNameOfCode("1"), "entry");
    // A code that is not wholly digits is rejected, and so is a site id, which keeps text like
    // this out of the table name.
    EXPECT_THROW(db::typeNameOfCode("1a"), std::invalid_argument);
    EXPECT_THROW(db::entryTableOf("1; DROP TABLE site"), std::invalid_argument);

    // Dropping the tables of a site that never existed raises nothing.
    db::dropSiteTables("7");  // never existed
    db::dropSiteTables("1");
    EXPECT_FALSE(sql::tableExists(db::connection(), "entry_1"));
    EXPECT_TRUE(sql::tableExists(db::connection(), "site"));
    // The site row is kept, and the active table name still follows the last site id even though
    // that table is gone.
    EXPECT_EQ(db::entryTable(), "entry_1");
    // A check that cannot run never answers "not in use": the save must not go ahead on it.
    EXPECT_THROW(db::basenameExists("anything"), std::runtime_error);
    EXPECT_THROW(db::basenameExists("1", "anything"), std::runtime_error);
}
