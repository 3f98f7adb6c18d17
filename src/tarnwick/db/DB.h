// The content database: the one connection of the run, the DB object that opens Tarnwick.db
// and creates a site's tables with their default rows, the schema's column lists, the names
// of the active site's tables and the lookups that the storage operations share.
//
// One DB object exists at a time; its constructor makes it the database object and opens the
// connection, its destructor closes it (never throwing). Every query takes a fresh cursor
// from connection() and closes it before returning. Table names are formed anew at every call
// from the validated active site id and reach SQL only quoted (quoteName, Sql.h).
// User-interface thread only.
#pragma once

#include "corvel/core/Exception.h"
#include "tarnwick/db/Sql.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarnwick::db {

using Columns = std::vector<std::string>;

// The entry table's 52 columns in their order; "id" first.
inline const Columns entryColumns = {
    "id", "order_id", "basename", "title", "keywords", "description", "author", "tags", "body", "about_id",
    "nav", "status", "parent", "belongto", "post_count", "child_type", "type", "sticky_id", "created_on",
    "modified_on", "compiled_on", "icon", "color", "template", "locale", "articles", "links", "html_head_end",
    "header_inner_end", "entry_body_top", "entry_body_center", "entry_body_end", "page_body_top",
    "page_body_center", "page_body_end", "beta_inner_top", "beta_inner_center", "beta_inner_end",
    "beta_columns_left_top", "beta_columns_left_center", "beta_columns_left_end", "beta_columns_right_top",
    "beta_columns_right_center", "beta_columns_right_end", "footer_content_end",
    "footer_content_powered_center", "footer_content_powered_end", "main_index_alpha_inner_top",
    "main_index_alpha_inner_end", "category_entry_listing_alpha_inner_top",
    "category_entry_listing_alpha_inner_end", "notes"};
inline const Columns entryNotNullColumns = {"basename", "title", "status", "parent", "type", "created_on", "modified_on"};
inline const Columns entryIntegerColumns = {"order_id", "post_count", "parent"};
inline const Columns entryIndexColumns = {"basename", "belongto", "order_id"};
inline const Columns versionColumns = {"name", "version", "created_on", "modified_on"};
inline const Columns authorColumns = {"id", "nickname", "full_name", "email", "articles", "address",
                                      "mobile", "phone", "created_on", "modified_on", "checked", "notes"};
inline const Columns authorUniqueColumns = {"nickname"};
inline const Columns authorListColumns = {"id", "nickname", "full_name", "email", "checked"};
inline const Columns authorReadOnlyColumns = {"id"};
inline const Columns templateColumns = {"id", "name", "locale", "articles", "created_on", "checked", "notes"};
inline const Columns templateUniqueColumns = {"name", "locale"};
inline const Columns templateListColumns = {"id", "name", "locale", "checked"};
inline const Columns templateReadOnlyColumns = {"id", "name", "locale"};
inline const Columns siteColumns = {"id", "name", "locale", "articles", "created_on", "checked", "notes"};
inline const Columns siteUniqueColumns = {"locale"};
inline const Columns siteListColumns = {"id", "name", "locale", "checked"};
inline const Columns siteReadOnlyColumns = {"id", "locale"};

// Names of the codes 0..4 of "type" and "child_type", and of the status codes 0 and 1.
inline const Columns typeNames = {"category", "entry", "page", "unknown", "none"};
inline const Columns statusNames = {"Published", "Unpublished (Draft)"};

// The database file cannot be opened, is no database, or its missing tables cannot be made.
// The message names the file and the reason; the program cannot go on without its content and
// ends.
class DatabaseOpenError : public corvel::core::Exception {
public:
    using Exception::Exception;
};

// Missing tables could not be made (the disk is full, the file cannot be written, an object of
// the database stands in the way). None of them was made: the message names them and the
// engine's reason.
class SchemaError : public corvel::core::Exception {
public:
    using Exception::Exception;
};

class DB {
public:
    // Becomes the database object, then openDefault. Throws DatabaseOpenError.
    DB();
    // Closes the connection; never throws.
    virtual ~DB();
    DB(const DB&) = delete;
    DB& operator=(const DB&) = delete;

    // The INSERT statements of a new site's default category and default entry.
    virtual BoundSql installDefaultCategory();
    virtual BoundSql installDefaultEntry();
    // Makes whichever of the active site's entry, author and template tables and the shared
    // site and version tables is missing, each with its indexes and its default rows; a table
    // that is there is left as it is, so no default row is ever added to a table that holds
    // rows already. All that is missing is made in one transaction: a failure, or a kill, leaves
    // none of it. Serves the opening and the switch to a site alike. Throws SchemaError (logged)
    // when the missing tables cannot be made. With the entry table there, its parent index is
    // made when missing (a failure there is only logged: the index serves speed, not content).
    virtual void createTables();
    // Closes the connection; a refusal is logged.
    virtual void close();
    // A new connection on the file (created when missing), checked to be a database, then
    // createTables. Throws DatabaseOpenError, also when createTables fails (the database is
    // then closed again); an existing file is never overwritten.
    virtual void open(const std::string& path);
    virtual void openDefault();
    // The data folder's Tarnwick.db.
    virtual std::string databasePath();
    // The local time as formatTime writes it.
    virtual std::string now();

private:
    // Each makes its table, which must not exist yet, with its indexes and default rows, as
    // one step of createTables' transaction.
    void createTableEntry(Work& work, const std::string& now);
    void createTableAuthor(Work& work, const std::string& now);
    void createTableTemplate(Work& work, const std::string& now);
    void createTableVersion(Work& work, const std::string& now);
    void createTableSite(Work& work, const std::string& now);
    void ensureParentIndex();
};

// The database object, or null when none exists.
DB* database();
// The connection of the run. Throws sql::SQLiteDException "Connection Not Available" when
// no database is open.
sql::Connection& connection();

// Counts the opens of the database: a fact learnt about a table holds while this number
// stays (the rest of the run, until the file is opened again).
std::uint64_t openCount();

// "category", "entry", "page", "unknown", "none" for 0..4; "" for any other number.
std::string typeName(long long code);
// typeName of the decimal text; a text that is not a whole number throws std::invalid_argument.
std::string typeNameOfCode(const std::string& code);

// The active site's id (the validated lastSiteId).
std::string currentSiteId();
// "entry_", "author_", "template_" + the site id; an id that isValidSiteId refuses throws
// std::invalid_argument.
std::string entryTableOf(const std::string& siteId);
std::string authorTableOf(const std::string& siteId);
std::string templateTableOf(const std::string& siteId);
std::string entryTable();
std::string authorTable();
std::string templateTable();
std::string siteTable();
std::string versionTable();

// Another row of the active site's entry table has this basename, or one that names the
// same output folder (blanks and hyphens alike). The second form leaves out the row with
// the id. A failure of the check itself is traced and throws std::runtime_error: it never
// answers "not in use".
bool basenameExists(const std::string& basename);
bool basenameExists(const std::string& id, const std::string& basename);
// The largest id of the table, 0 when empty. Failures reach the caller.
std::int64_t maxId(const std::string& table);
// Drops the table when it exists; true. Failures reach the caller.
bool dropTable(const std::string& table);
// Drops the site's entry, author and page-template tables, in this order.
void dropSiteTables(const std::string& siteId);
// Reads of the content database that failed, seen by the command that needed them. A read
// that fails logs it and answers what it has (an empty list, the ids so far), which looks
// like an empty site; it also notes the failure here, so that every ReadWatch alive at that
// moment learns of it and its command fails instead of going on with what it read.
// Watches may nest (a page's inside the whole compile's). User-interface thread only.
class ReadWatch {
public:
    ReadWatch();
    ~ReadWatch();
    ReadWatch(const ReadWatch&) = delete;
    ReadWatch& operator=(const ReadWatch&) = delete;

    // A read failed since the watch began.
    bool failed() const { return failures_ > 0; }
    int failures() const { return failures_; }
    // The engine's text for the first failed read ("database disk image is malformed").
    const std::string& reason() const { return reason_; }

private:
    friend void noteReadFailure(const std::string& reason);
    int failures_ = 0;
    std::string reason_;
};

// Tells every live ReadWatch that a read failed, for this reason.
void noteReadFailure(const std::string& reason);

// The engine's text for the last failure on the connection ("" without a connection).
std::string lastError();
std::int64_t lastInsertId();
// Runs a counting query on the cursor: its first column, 0 when no row came; a failure is
// traced and answers 0.
long long selectCount(sql::Cursor& cursor, const std::string& statement);

}  // namespace tarnwick::db
