/*
 * Keeps the run's one connection and DB pointer in a single lazily built State, opens the database
 * file, and makes whichever site or shared tables are missing together with their default rows.
 * open first probes the file with a query, then stores the connection, counts the open and calls
 * createTables. createTables asks sqlite_master once for all five table names and makes the
 * missing ones through member-function pointers inside one Work transaction. Table names come from
 * the active site id at each call. ReadWatch objects register themselves in a static list so that
 * noteReadFailure reaches every watch alive at that moment.
 */
#include "tarnwick/db/DB.h"

#include "corvel/database/sqlite/Extra.h"
#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/config/Logger.h"
#include "tarnwick/db/Settings.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <set>
#include <stdexcept>

namespace tarnwick::db {

using config::logger;
using Pairs = std::vector<std::pair<std::string, std::string>>;

namespace {

// The database pointer is set by the DB constructor and the connection is owned here; opens only
// grows (each successful probe adds one), so openCount never goes back.
struct State {
    DB* database = nullptr;
    std::unique_ptr<sql::Connection> connection;
    std::uint64_t opens = 0;
};

// A function-local static is built at its first use, so the state does not depend on the order in
// which other files' statics are initialised.
State& state()
{
    static State s;
    return s;
}

// Drops every single quote from the translated text, for example "Tom's" becomes "Toms", before it
// goes into a default row.
std::string withoutQuotes(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\''), text.end());
    return text;
}

// "<column> <type>, ..." of a table whose first column is the row id.
std::string columnDefinitions(const Columns& columns, const Columns& unique, const std::string& uniqueType)
{
    // The first matching test picks the type: the first column, then the unique list, then the
    // integer list. "parent" is in both entryNotNullColumns and entryIntegerColumns and takes
    // uniqueType, because that test comes first.
    std::string defs;
    for (const auto& column : columns) {
        std::string type = " TEXT";
        // Compares addresses, so only the first element itself becomes the primary key, even if a
        // later column had the same name.
        if (&column == &columns.front())
            type = " INTEGER PRIMARY KEY AUTOINCREMENT";
        else if (isColumnOf(unique, column))
            type = uniqueType;
        else if (&columns == &entryColumns && isColumnOf(entryIntegerColumns, column))
            type = " INTEGER";
        // Each name is quoted, with a comma only between items.
        defs += (defs.empty() ? "" : ", ") + quoteName(column) + type;
    }
    return defs;
}

// Without "IF NOT EXISTS": a table is made only where none is, so that its default rows go
// into the new table and never next to rows that are there already.
std::string createTableSql(const std::string& table, const std::string& definitions)
{
    return fmt::format("CREATE TABLE {} ( {} );", quoteName(table), definitions);
}

// The indexes of the entry table. Besides those on basename, belongto and order_id, one on
// parent and order id (the last statement): the children of a node are loaded by their parent
// id in order-id order, and must neither scan the table nor have the database sort their
// whole rows (a category of 10,000 entries would be copied aside, and to disk, first).
std::vector<std::string> entryIndexSql(const std::string& table)
{
    // Only basename gets a UNIQUE index; the names are the table plus "_index_" plus the column,
    // for example "entry_5_index_basename".
    std::vector<std::string> statements;
    for (const auto& column : entryIndexColumns)
        statements.push_back(fmt::format("CREATE {}INDEX IF NOT EXISTS {} ON {}( {} );",
                                         column == "basename" ? "UNIQUE " : "",
                                         quoteName(table + "_index_" + column), quoteName(table), quoteName(column)));
    // Must stay last: ensureParentIndex runs only the back() of this list.
    statements.push_back(fmt::format("CREATE INDEX IF NOT EXISTS {} ON {}( {}, {} );",
                                     quoteName(table + "_index_parent_order_id"), quoteName(table),
                                     quoteName("parent"), quoteName("order_id")));
    return statements;
}

// A list table (authors, templates, sites) with its one default row.
void createListTable(Work& work, const std::string& table, const Columns& columns, const Columns& unique,
                     const std::string& uniqueType, const Pairs& row, bool emptyAsNull)
{
    // The first column is skipped so the row id is left to AUTOINCREMENT; a column the default row
    // does not name gets an empty string.
    work.run(createTableSql(table, columnDefinitions(columns, unique, uniqueType)));
    Pairs values;
    for (const auto& column : columns) {
        if (column == columns.front())
            continue;
        auto it = std::find_if(row.begin(), row.end(), [&](const auto& p) { return p.first == column; });
        values.emplace_back(column, it == row.end() ? std::string() : it->second);
    }
    BoundSql insert = insertSql(table, values, emptyAsNull);
    work.run(insert.sql, insert.values);
}

}  // namespace

DB* database() { return state().database; }

std::uint64_t openCount() { return state().opens; }

sql::Connection& connection()
{
    // After close, or before any open, every caller of connection() gets this exception instead of
    // a null dereference.
    if (!state().connection)
        throw sql::SQLiteDException("Connection Not Available");
    return *state().connection;
}

DB::DB()
{
    // Set before opening and cleared again in the catch: a constructor that throws runs no
    // destructor, so without this database() would keep pointing at a dead object.
    state().database = this;
    try {
        openDefault();
    } catch (...) {
        close();
        state().database = nullptr;
        throw;
    }
}

DB::~DB()
{
    close();
    // Only cleared when still this object, so a newer DB that took over is left in place.
    if (state().database == this)
        state().database = nullptr;
}

void DB::close()
{
    auto& conn = state().connection;
    if (!conn)
        return;
    try {
        // A failing close is only logged; the connection is reset anyway, so afterwards
        // connection() throws either way.
        conn->close();
    } catch (const std::exception& e) {
        logger().error("DB close catch {}, {}", e.what(), conn->errorMessage());
    }
    conn.reset();
}

void DB::open(const std::string& path)
{
    // The old connection is closed before the new one is tried, so a failed open leaves no
    // connection at all.
    close();
    // Kept local until the probe passes, so state() never holds a connection to a file that is not
    // a database.
    auto conn = std::make_unique<sql::Connection>();
    try {
        conn->open(path);
        // The engine reads a file only at the first statement: ask now, so that a file that
        // is not a database is refused here and never written to.
        sql::Cursor probe(*conn);
        probe.execute("SELECT count(*) FROM sqlite_master;");
    } catch (const std::exception& e) {
        // The engine's own message is preferred while the connection can give one; otherwise the
        // exception text is used.
        std::string reason = conn->isAvailable() ? conn->errorMessage() : std::string(e.what());
        throw DatabaseOpenError(fmt::format("The content database {} cannot be opened: {}", path, reason));
    }
    state().connection = std::move(conn);
    // Counted before createTables, so an open whose table creation then fails still raises
    // openCount.
    ++state().opens;
    try {
        createTables();
    } catch (const SchemaError& e) {
        close();
        throw DatabaseOpenError(fmt::format("The content database {} cannot be opened: {}", path, e.what()));
    }
}

void DB::openDefault() { open(databasePath()); }

// Plain concatenation: the data folder text must end with a separator for this to name a file
// inside it.
std::string DB::databasePath() { return config::dataFolder() + "Tarnwick.db"; }

std::string DB::now() { return formatTime(std::chrono::system_clock::now()); }

BoundSql DB::installDefaultCategory()
{
    std::string stamp = now();
    // The category's belongto "0/1" form and the entry's parent "1" assume the category becomes
    // row 1 of the just-made table, which holds because createTableEntry inserts it first.
    return insertSql(entryTable(),
                     {{"basename", withoutQuotes(trSite("install default category basename"))},
                      {"title", withoutQuotes(trSite("install default category title"))},
                      {"status", statusPublished},
                      {"parent", "0"},
                      {"type", typeCategory},
                      {"created_on", stamp},
                      {"modified_on", stamp},
                      {"order_id", "1"},
                      {"belongto", formatIdPath({"0", "1"})},
                      {"child_type", typeEntry}},
                     false);
}

BoundSql DB::installDefaultEntry()
{
    std::string stamp = now();
    return insertSql(entryTable(),
                     {{"basename", withoutQuotes(trSite("install default entry basename"))},
                      {"title", withoutQuotes(trSite("install default entry title"))},
                      {"body", withoutQuotes(trSite("install default entry body"))},
                      {"status", statusPublished},
                      {"parent", "1"},
                      {"type", typeEntry},
                      {"created_on", stamp},
                      {"modified_on", stamp},
                      {"order_id", "2"},
                      {"belongto", formatIdPath({"0", "1", "2"})},
                      {"child_type", childTypeNone}},
                     false);
}

void DB::createTables()
{
    using Make = void (DB::*)(Work&, const std::string&);
    struct Table {
        std::string name;
        Make make;
    };
    // The order in which they are made; the site's tables first, as a switch to a new site
    // needs only those.
    const std::string entry = entryTable();
    // The order matters: missing keeps it, and the newSite test below relies on the template table
    // being third.
    const std::vector<Table> tables = {
        {entry, &DB::createTableEntry},
        {authorTable(), &DB::createTableAuthor},
        {templateTable(), &DB::createTableTemplate},
        {versionTable(), &DB::createTableVersion},
        {siteTable(), &DB::createTableSite},
    };
    std::vector<const Table*> missing;
    std::string names;
    Work work;
    try {
        // One question for all of them: every opening asks it.
        Values values;
        std::string placeholders;
        // One placeholder per table, so with five tables the list is "?,?,?,?,?".
        for (const Table& table : tables) {
            values.push_back(textValue(table.name));
            placeholders += placeholders.empty() ? "?" : ",?";
        }
        std::set<std::string> present;
        for (bool row = work.run(fmt::format("SELECT name FROM sqlite_master WHERE type = 'table' AND name IN ( {} );",
                                             placeholders),
                                 values);
             row; row = work.cursor().next())
            present.insert(work.cursor().getText(0));
        for (const Table& table : tables)
            if (!present.count(table.name)) {
                missing.push_back(&table);
                names += (names.empty() ? "" : ", ") + table.name;
            }
        // Nothing is begun when nothing is missing; every table made in one run shares the same
        // stamp.
        if (!missing.empty()) {
            const std::string stamp = now();
            work.begin();
            for (const Table* table : missing)
                (this->*table->make)(work, stamp);
            work.commit();
        }
    } catch (const std::exception& e) {
        // The engine's own words where it refused; they say what the user can do about it
        // ("database or disk is full").
        std::string engine = dynamic_cast<const sql::SQLiteVMException*>(&e) ? lastError() : std::string();
        logger().error("createTables catch {}, {}, \r\nsql: {}", e.what(), lastError(), work.sql);
        std::string reason = engine.empty() ? std::string(e.what()) : engine;
        // An empty missing list means the lookup itself failed. Otherwise the message names the
        // tables, for example "its tables entry_3, author_3 could not be made: database or disk is
        // full".
        throw SchemaError(missing.empty() ? "its tables could not be looked up: " + reason
                                          : fmt::format("its table{} {} could not be made: {}",
                                                        missing.size() > 1 ? "s" : "", names, reason));
    }
    // A site's first tables, or the whole schema at the first start, are no news; a table
    // missing next to others is (an earlier fault, an older program).
    const bool newSite = missing.size() == 3 && missing.back()->name == templateTable();
    if (!missing.empty() && missing.size() != tables.size() && !newSite)
        logger().info("createTables made the missing table{} {}", missing.size() > 1 ? "s" : "", names);
    // A just-made entry table already got this index from entryIndexSql; an entry table that
    // existed before may lack it.
    if (missing.empty() || missing.front()->name != entry)
        ensureParentIndex();
}

void DB::createTableEntry(Work& work, const std::string&)
{
    // The default category and entry take their own time stamps.
    std::string table = entryTable();
    work.run(createTableSql(table, columnDefinitions(entryColumns, entryNotNullColumns, " TEXT NOT NULL")));
    for (const auto& statement : entryIndexSql(table))
        work.run(statement);
    // The category is inserted before the entry, so it takes the lower id that the entry's parent
    // refers to.
    for (const BoundSql& insert : {installDefaultCategory(), installDefaultEntry()})
        work.run(insert.sql, insert.values);
}

void DB::createTableAuthor(Work& work, const std::string&)
{
    // Only nickname and checked are given; the other columns receive empty strings from
    // createListTable.
    createListTable(work, authorTable(), authorColumns, authorUniqueColumns, " TEXT UNIQUE NOT NULL",
                    {{"nickname", "My Nickname"}, {"checked", "1"}}, false);
}

void DB::createTableTemplate(Work& work, const std::string& now)
{
    createListTable(work, templateTable(), templateColumns, templateUniqueColumns, " TEXT UNIQUE NOT NULL",
                    {{"name", "Default"}, {"locale", config::defaultTemplateFolder()}, {"created_on", now},
                     {"checked", "1"}},
                    false);
}

void DB::createTableVersion(Work& work, const std::string& now)
{
    // Built here rather than by columnDefinitions, which would turn the first column into an
    // integer key; this table has no id column, and every column is TEXT NOT NULL.
    std::string defs;
    for (const auto& column : versionColumns)
        defs += (defs.empty() ? "" : ", ") + quoteName(column) + " TEXT NOT NULL";
    work.run(createTableSql(versionTable(), defs));
    BoundSql insert = insertSql(versionTable(),
                                {{"name", settings().productName()}, {"version", settings().productVersion()},
                                 {"created_on", now}, {"modified_on", now}},
                                false);
    work.run(insert.sql, insert.values);
}

void DB::createTableSite(Work& work, const std::string& now)
{
    // Unlike the other list tables, locale is UNIQUE without NOT NULL, and emptyAsNull is true.
    createListTable(work, siteTable(), siteColumns, siteUniqueColumns, " TEXT UNIQUE",
                    {{"name", "Default"}, {"locale", config::firstSitePath()}, {"created_on", now}, {"checked", "1"}},
                    true);
}

void DB::ensureParentIndex()
{
    // Runs on its own Work, outside createTables' transaction; a failure is logged under the
    // createTables prefix and never thrown.
    Work work;
    try {
        work.run(entryIndexSql(entryTable()).back());
    } catch (const std::exception& e) {
        logger().error("createTables catch {}, {}, \r\nsql: {}", e.what(), lastError(), work.sql);
    }
}

std::string typeName(long long code)
{
    // Bounds-checked lookup: 2 gives "page", while -1 or 5 give "".
    return code >= 0 && code < static_cast<long long>(typeNames.size()) ? typeNames[static_cast<std::size_t>(code)]
                                                                          : std::string();
}

std::string typeNameOfCode(const std::string& code)
{
    long long value = 0;
    // from_chars accepts no leading blank or '+', and it reports a value out of range, so " 1",
    // "+1", "12a" and an overlong number all throw; "7" parses and gives "".
    auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), value);
    if (code.empty() || ec != std::errc() || end != code.data() + code.size())
        throw std::invalid_argument(fmt::format("not a type code: '{}'", code));
    return typeName(value);
}

std::string currentSiteId() { return config::getLastSiteId(); }

namespace {
std::string siteTableName(const char* prefix, const std::string& siteId)
{
    // Every table name built from a site id passes this check before it can reach quoteName and
    // SQL.
    if (!isValidSiteId(siteId))
        throw std::invalid_argument(fmt::format("invalid site id: '{}'", siteId));
    return prefix + siteId;
}
}  // namespace

std::string entryTableOf(const std::string& siteId) { return siteTableName("entry_", siteId); }
std::string authorTableOf(const std::string& siteId) { return siteTableName("author_", siteId); }
std::string templateTableOf(const std::string& siteId) { return siteTableName("template_", siteId); }
std::string entryTable() { return entryTableOf(currentSiteId()); }
std::string authorTable() { return authorTableOf(currentSiteId()); }
std::string templateTable() { return templateTableOf(currentSiteId()); }
std::string siteTable() { return "site"; }
std::string versionTable() { return "version"; }

namespace {
// Basenames name folders, where a blank becomes a hyphen: compare them in that form.
bool basenameQuery(const std::string& basename, const std::string* exceptId)
{
    Work work;
    try {
        // Both sides are compared with blanks turned into hyphens, so "my page" is found when
        // "my-page" is stored, and the other way round.
        std::string text = fmt::format("SELECT 1 FROM {} WHERE replace({}, ' ', '-') = ?", quoteName(entryTable()),
                                       quoteName("basename"));
        Values values{textValue(spacesToDashes(basename))};
        if (exceptId) {
            text += fmt::format(" AND {} <> ?", quoteName("id"));
            values.push_back(idValue(*exceptId));
        }
        // LIMIT 1 stops at the first match; the result is whether run produced a row.
        return work.run(text + " LIMIT 1;", values);
    } catch (const std::exception& e) {
        // "Not in use" would let a save through that may take another node's folder.
        std::string error = lastError();
        traceError(fmt::format("basenameExists catch {} {} \r\nsql: {}", e.what(), error, work.sql));
        throw std::runtime_error("the basename could not be checked: " + (error.empty() ? std::string(e.what()) : error));
    }
}
}  // namespace

bool basenameExists(const std::string& basename) { return basenameQuery(basename, nullptr); }
bool basenameExists(const std::string& id, const std::string& basename) { return basenameQuery(basename, &id); }

std::int64_t maxId(const std::string& table)
{
    Work work;
    // The max() aggregate yields one row even on an empty table, so the value comes from
    // getLong(0).
    return work.run(fmt::format("SELECT max({}) FROM {};", quoteName("id"), quoteName(table)))
               ? work.cursor().getLong(0)
               : 0;
}

bool dropTable(const std::string& table)
{
    Work work;
    work.run(fmt::format("DROP TABLE IF EXISTS {};", quoteName(table)));
    // Always true; a failure throws from run instead of returning false.
    return true;
}

void dropSiteTables(const std::string& siteId)
{
    // Dropped one by one without a transaction, so a failure midway leaves the later tables in
    // place.
    dropTable(entryTableOf(siteId));
    dropTable(authorTableOf(siteId));
    dropTable(templateTableOf(siteId));
}

namespace {
std::vector<ReadWatch*>& readWatches()
{
    // Raw pointers: each watch adds itself in its constructor and removes itself in its
    // destructor, so the list holds only live watches.
    static std::vector<ReadWatch*> watches;
    return watches;
}
}  // namespace

ReadWatch::ReadWatch() { readWatches().push_back(this); }

ReadWatch::~ReadWatch()
{
    auto& watches = readWatches();
    watches.erase(std::remove(watches.begin(), watches.end(), this), watches.end());
}

void noteReadFailure(const std::string& reason)
{
    for (ReadWatch* watch : readWatches())
        if (watch->failures_++ == 0)
            watch->reason_ = reason;
}

std::string lastError()
{
    auto& conn = state().connection;
    // Empty both with no connection and with one that cannot report.
    return conn && conn->isAvailable() ? conn->errorMessage() : std::string();
}

std::int64_t lastInsertId() { return connection().lastInsertRowId(); }

long long selectCount(sql::Cursor& cursor, const std::string& statement)
{
    try {
        return cursor.execute(statement) ? cursor.getLong(0) : 0;
    } catch (const std::exception& e) {
        // The log shows lastError and the statement, not e.what(); the 0 returned cannot be told
        // apart from an empty count.
        traceError(fmt::format("selectCount catch {} \r\nsql: {}", lastError(), statement));
        return 0;
    }
}

}  // namespace tarnwick::db
