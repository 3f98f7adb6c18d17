// The content database's schema is made whole or not at all: a first start that meets a full
// disk, an I/O error or a kill at any of its writes leaves no table or all of them, and the next
// start has the whole schema with one set of default rows and compiles pages. A table missing
// at an opening is made with its own default rows, nothing else doubled. A start that cannot
// make the schema ends the program with its reason.
#include "support/FaultyVfs.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"
#include "tarnwick/compileHtml/NodeCompile.h"
#include "tarnwick/compileHtml/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/authors/AuthorsGuiNode.h"
#include "tarnwick/db/authors/AuthorsTable.h"
#include "tarnwick/db/templates/TemplatesGuiNode.h"
#include "tarnwick/db/templates/TemplatesTable.h"
#include "tarnwick/db/tree/TreeGuiNode.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace tarnwick;
using tarnwick::test::FaultyVfs;
using tarnwick::test::LogCapture;
using tarnwick::test::TempDir;

namespace {

const std::vector<std::string> kTables = {"entry_1", "author_1", "template_1", "version", "site"};
// The rows of each table after a first start.
const std::map<std::string, std::string> kDefaultCounts = {
    {"entry_1", "2"}, {"author_1", "1"}, {"template_1", "1"}, {"version", "1"}, {"site", "1"}};

// A query on a connection of its own, as the next opener of the file sees it (a journal that
// a failed or killed start left behind is rolled back first): each row's columns joined by "|".
std::vector<std::string> rowsIn(const fs::path& file, const std::string& query)
{
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db);
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << query << ": " << sqlite3_errmsg(db);
    } else {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const unsigned char* text = sqlite3_column_text(statement, i);
                row += (i ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "");
            }
            rows.push_back(row);
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

std::string joined(const std::vector<std::string>& rows)
{
    std::string text;
    for (const auto& row : rows)
        text += (text.empty() ? "" : ",") + row;
    return text;
}

// The tables of the schema that are in the file, in kTables order.
std::string schemaTablesIn(const fs::path& file)
{
    std::string found;
    for (const auto& table : kTables)
        if (!rowsIn(file, "SELECT name FROM sqlite_master WHERE type='table' AND name='" + table + "'").empty())
            found += (found.empty() ? "" : " ") + table;
    return found;
}

std::string allTables()
{
    std::string all;
    for (const auto& table : kTables)
        all += (all.empty() ? "" : " ") + table;
    return all;
}

class Schema : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("XDG_DATA_HOME", home_.str().c_str(), 1);
        config::initialize();
        ASSERT_NE(config::config(), nullptr);
        config::siteStore()->setValue("outputDirectory", output_.str() + "/");
        compileHtml::installCssDeployment();
    }
    void TearDown() override
    {
        stop();
        config::resetForTests();
    }

    fs::path databaseFile() const { return fs::path(config::dataFolder()) / "Tarnwick.db"; }

    // Opens the database as the main window does.
    void start()
    {
        database_ = std::make_unique<db::DB>();
        authors_ = std::make_unique<db::authors::AuthorsGuiNode>(db::authors::getAuthors());
        templates_ = std::make_unique<db::templates::TemplatesGuiNode>(db::templates::getTemplates());
        root_ = db::tree::makeRootNode();
    }
    void stop()
    {
        db::tree::setRootNode(nullptr);
        root_.reset();
        templates_.reset();
        authors_.reset();
        database_.reset();
    }
    // A first start from nothing again: no database, no pages.
    void forget()
    {
        stop();
        for (const char* name : {"Tarnwick.db", "Tarnwick.db-journal"})
            fs::remove(databaseFile().parent_path() / name);
        for (const auto& entry : fs::directory_iterator(output_.path()))
            fs::remove_all(entry.path());
    }

    // The whole site compiled: the home page, the default category's and its entry's.
    compileHtml::CompileCount compileAll()
    {
        compileHtml::CompileCount count;
        count.add(compileHtml::compilePage(*root_, true));
        count += compileHtml::compileChildren(*root_, true, true);
        return count;
    }

    // The whole schema with one set of default rows, and a compile that builds every page.
    void expectWholeAndCompiling()
    {
        EXPECT_EQ(schemaTablesIn(databaseFile()), allTables());
        for (const auto& [table, count] : kDefaultCounts)
            EXPECT_EQ(joined(rowsIn(databaseFile(), "SELECT count(*) FROM " + table)), count) << table;
        compileHtml::CompileCount count = compileAll();
        EXPECT_EQ(count.built, 3);
        EXPECT_EQ(count.failed, 0);
        EXPECT_TRUE(fs::exists(output_.path() / "index.html"));
    }

    TempDir home_{"schemahome"};
    TempDir output_{"schemaout"};
    std::unique_ptr<db::DB> database_;
    std::unique_ptr<db::authors::AuthorsGuiNode> authors_;
    std::unique_ptr<db::templates::TemplatesGuiNode> templates_;
    db::tree::NodePtr root_;
};

std::string errorsIn(const LogCapture& log)
{
    std::string errors;
    for (const auto& line : log.lines())
        if (line.rfind("error", 0) == 0)
            errors += line + "\n";
    return errors;
}

}  // namespace

TEST_F(Schema, AFirstStartFaultedAtAnyWriteOrSyncLeavesNoTableOrAllAndTheNextStartIsWhole)
{
    // How many writes and syncs a first start makes.
    int writes = 0;
    int syncs = 0;
    {
        FaultyVfs vfs;
        start();
        stop();
        writes = vfs.writes();
        syncs = vfs.syncs();
    }
    ASSERT_GT(writes, 2);
    ASSERT_GT(syncs, 0);

    struct Point {
        FaultyVfs::Fault fault;
        const char* name;
        int count;
    };
    const Point points[] = {{FaultyVfs::Fault::FailWrite, "a full disk at write", writes},
                            {FaultyVfs::Fault::FailSync, "an I/O error at sync", syncs},
                            {FaultyVfs::Fault::KillAtWrite, "a kill at write", writes},
                            {FaultyVfs::Fault::KillAtSync, "a kill at sync", syncs}};
    int failedStarts = 0;
    for (const Point& point : points) {
        for (int n = 1; n <= point.count; ++n) {
            SCOPED_TRACE(std::string(point.name) + " " + std::to_string(n));
            forget();
            const bool kill =
                point.fault == FaultyVfs::Fault::KillAtWrite || point.fault == FaultyVfs::Fault::KillAtSync;
            if (kill) {
                pid_t child = ::fork();
                ASSERT_NE(child, -1);
                if (child == 0) {
                    FaultyVfs vfs;
                    vfs.arm(point.fault, n);
                    try {
                        db::DB killed;
                    } catch (...) {
                        ::_exit(1);
                    }
                    ::_exit(0);
                }
                int status = 0;
                ::waitpid(child, &status, 0);
                ASSERT_TRUE(WIFEXITED(status));
                EXPECT_EQ(WEXITSTATUS(status), FaultyVfs::kKilledExitCode);
            } else {
                FaultyVfs vfs;
                vfs.arm(point.fault, n);
                try {
                    start();
                } catch (const db::DatabaseOpenError& e) {
                    // The start ends, naming the file and the tables it could not make.
                    ++failedStarts;
                    EXPECT_NE(std::string(e.what()).find(databaseFile().string()), std::string::npos) << e.what();
                    EXPECT_NE(std::string(e.what()).find("could not be made"), std::string::npos) << e.what();
                    EXPECT_EQ(db::database(), nullptr);
                }
                EXPECT_TRUE(vfs.struck());
                stop();
            }
            // No half schema: nothing, or everything.
            const std::string left = schemaTablesIn(databaseFile());
            EXPECT_TRUE(left.empty() || left == allTables()) << left;

            LogCapture log;
            start();
            expectWholeAndCompiling();
            EXPECT_EQ(joined(rowsIn(databaseFile(), "SELECT nickname FROM author_1")), "My Nickname");
            EXPECT_EQ(joined(rowsIn(databaseFile(), "SELECT name FROM template_1")), "Default");
            EXPECT_EQ(joined(rowsIn(databaseFile(), "SELECT id, name FROM site")), "1|Default");
            EXPECT_EQ(errorsIn(log), "");
        }
    }
    // A full disk or an I/O error while the schema is made fails the start.
    EXPECT_EQ(failedStarts, writes + syncs);
}

TEST_F(Schema, ATableMissingAtOpeningIsMadeWithItsOwnDefaultRowsOnly)
{
    // What the user changed in each table, and how each table reads back.
    const std::map<std::string, std::pair<std::string, std::string>> marks = {
        {"entry_1", {"UPDATE entry_1 SET title='Kept' WHERE id=2", "SELECT title FROM entry_1 ORDER BY id"}},
        {"author_1", {"UPDATE author_1 SET nickname='Ann'", "SELECT nickname FROM author_1"}},
        {"template_1", {"UPDATE template_1 SET notes='mine'", "SELECT name, notes FROM template_1"}},
        {"version", {"UPDATE version SET name='Older'", "SELECT name, version FROM version"}},
        {"site", {"UPDATE site SET name='Blog'", "SELECT id, name FROM site"}},
    };
    for (const auto& missing : kTables) {
        SCOPED_TRACE(missing + " missing");
        forget();
        start();
        stop();
        std::map<std::string, std::string> fresh;
        for (const auto& [table, mark] : marks) {
            fresh[table] = joined(rowsIn(databaseFile(), mark.second));
            rowsIn(databaseFile(), mark.first);
        }
        rowsIn(databaseFile(), "DROP TABLE " + missing);

        LogCapture log;
        start();
        EXPECT_EQ(errorsIn(log), "");
        EXPECT_TRUE(log.contains("info createTables made the missing table " + missing)) << missing;
        expectWholeAndCompiling();
        for (const auto& [table, mark] : marks) {
            std::string now = joined(rowsIn(databaseFile(), mark.second));
            if (table == missing)
                EXPECT_EQ(now, fresh[table]) << table << " is made anew with its default rows";
            else
                EXPECT_NE(now, fresh[table]) << table << " keeps what the user changed";
        }
        // A second opening finds everything and changes nothing.
        stop();
        start();
        for (const auto& [table, count] : kDefaultCounts)
            EXPECT_EQ(joined(rowsIn(databaseFile(), "SELECT count(*) FROM " + table)), count) << table;
        EXPECT_EQ(errorsIn(log), "");
    }
}

// The program itself, started on a database whose schema cannot be made (an index of another
// table stands where the template table must go): it ends with exit code 1 and says why,
// naming the data folder, and makes none of the tables.
TEST_F(Schema, AStartThatCannotMakeTheSchemaEndsTheProgramWithItsReason)
{
    const fs::path program = TARNWICK_PROGRAM;
    TempDir home{"schemaprogram"};
    const fs::path data = home.path() / "Quenfold" / program.parent_path().filename();
    fs::create_directories(data);
    rowsIn(data / "Tarnwick.db", "CREATE TABLE other(a)");
    rowsIn(data / "Tarnwick.db", "CREATE INDEX template_1 ON other(a)");

    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        ::setenv("XDG_DATA_HOME", home.str().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        // A program that came up after all would wait for ever for its window to close.
        ::alarm(60);
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string printed;
    char buffer[4096];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
        printed.append(buffer, static_cast<std::size_t>(got));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << printed;
    EXPECT_EQ(WEXITSTATUS(status), 1) << printed;
    EXPECT_NE(printed.find("Tarnwick cannot start.\n\nThe content database " + (data / "Tarnwick.db").string() +
                           " cannot be opened: its tables entry_1, author_1, template_1, version, site could not "
                           "be made: there is already an index named template_1\n\nData folder: " +
                           data.string() + "/\n"),
              std::string::npos)
        << printed;
    EXPECT_EQ(joined(rowsIn(data / "Tarnwick.db", "SELECT name FROM sqlite_master ORDER BY name")),
              "other,template_1");
}
