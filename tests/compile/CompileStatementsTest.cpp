// What a whole-site compile asks of the database grows with its pages: counted through the
// connection's trace hook at two site sizes (the statements run, the engine's steps for them,
// and the steps of whole-table scans), not timed. A query over the whole entry table run
// once per page, or at every load of the root's children (each fresh root loads them, as
// after a start), makes the work grow with pages times rows.
#include "SiteFixture.h"

#include "support/DatabaseWork.h"
#include "tarnwick/compileHtml/NodeCompile.h"

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::compileHtml;

namespace {

using tarnwick::test::DatabaseWork;
using tarnwick::test::WorkCount;

class CompileStatements : public tarnwick::test::SiteFixture {
protected:
    // A whole-site compile from a fresh root, as after a start, with what it asked of the
    // database.
    DatabaseWork compileSite(CompileCount& count)
    {
        root = reloadTree();
        DatabaseWork work;
        WorkCount counting(work);
        count = compileAll();
        return work;
    }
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
