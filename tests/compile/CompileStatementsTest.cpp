// What a whole-site compile asks of the database grows with its pages: counted through the
// connection's trace hook at two site sizes (the statements run, the engine's steps for them,
// and the steps of whole-table scans), not timed. A query over the whole entry table run
// once per page, or at every load of the root's children (each fresh root loads them, as
// after a start), makes the work grow with pages times rows.
#include "SiteFixture.h"

#include "tarnwick/compileHtml/NodeCompile.h"
#include "tarnwick/db/DB.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>

using namespace tarnwick;
using namespace tarnwick::compileHtml;

namespace {

struct DatabaseWork {
    long statements = 0;
    long long steps = 0;
    // Statements that stepped through a whole table, with their steps.
    std::map<std::string, long long> fullScans;
};

int countStatement(unsigned type, void* context, void* statement, void*)
{
    if (type != SQLITE_TRACE_PROFILE)
        return 0;
    auto* work = static_cast<DatabaseWork*>(context);
    auto* stmt = static_cast<sqlite3_stmt*>(statement);
    ++work->statements;
    work->steps += sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_VM_STEP, 1);
    if (int scanned = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1))
        work->fullScans[sqlite3_sql(stmt)] += scanned;
    return 0;
}

class CompileStatements : public tarnwick::test::SiteFixture {
protected:
    // Categories of `entries` entries each, added to the site.
    void addCategories(int categories, int entries)
    {
        for (int c = 0; c < categories; ++c, ++categories_) {
            std::string name = "category " + std::to_string(categories_);
            NodePtr category = addCategory(root, name, name);
            for (int e = 0; e < entries; ++e, ++entries_) {
                std::string entry = "entry " + std::to_string(entries_);
                addEntry(category, entry, entry, "Body of " + entry + ".\n\nA *second* paragraph.");
            }
        }
    }

    // A whole-site compile from a fresh root, as after a start, with what it asked of the
    // database.
    DatabaseWork compileSite(CompileCount& count)
    {
        root = reloadTree();
        DatabaseWork work;
        sqlite3_trace_v2(db::connection().handle(), SQLITE_TRACE_PROFILE, countStatement, &work);
        count.add(compilePage(*root, true));
        count += compileChildren(*root, true, true);
        sqlite3_trace_v2(db::connection().handle(), 0, nullptr, nullptr);
        return work;
    }

    int categories_ = 0;
    int entries_ = 0;
};

TEST_F(CompileStatements, GrowWithThePagesNotWithPagesTimesRows)
{
    addCategories(8, 12);
    CompileCount small;
    DatabaseWork smallWork = compileSite(small);
    addCategories(8, 12);
    CompileCount large;
    DatabaseWork largeWork = compileSite(large);

    ASSERT_EQ(small.failed + large.failed, 0);
    ASSERT_EQ(small.built, 1 + 8 + 8 * 12);
    ASSERT_EQ(large.built, 1 + 16 + 16 * 12);
    const double pages = static_cast<double>(large.built) / small.built;
    // Linear growth gives about the ratio of the pages; a query over every row run for every
    // page (or every load of the root's children) gives that ratio squared.
    EXPECT_LE(static_cast<double>(largeWork.statements) / smallWork.statements, pages * 1.2)
        << smallWork.statements << " statements for " << small.built << " pages, " << largeWork.statements
        << " for " << large.built;
    EXPECT_LE(static_cast<double>(largeWork.steps) / smallWork.steps, pages * 1.2)
        << smallWork.steps << " engine steps for " << small.built << " pages, " << largeWork.steps << " for "
        << large.built;
    EXPECT_TRUE(smallWork.fullScans.empty()) << ::testing::PrintToString(smallWork.fullScans);
    EXPECT_TRUE(largeWork.fullScans.empty()) << ::testing::PrintToString(largeWork.fullScans);
}

}  // namespace
