// What an opening of the content database asks of it grows with the rows of the site: the
// open itself and the first load of the root's children, as at every start (the look for rows
// in a ring of parents runs there, once per site and opening), counted at two site sizes, not
// timed. The compile's own count begins after the opening, so a query that read the whole
// entry table for every row here would pass it unseen, and every start would pay for it.
#include "SiteFixture.h"

#include "support/DatabaseWork.h"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

using tarnwick::test::DatabaseWork;
using tarnwick::test::WorkCount;

class OpeningStatements : public tarnwick::test::SiteFixture {
protected:
    // The database closed and opened again and the root's children loaded, as at a start,
    // with what it asked of the database.
    DatabaseWork openSite()
    {
        DatabaseWork work;
        WorkCount counting(work);
        root = reopenDatabase();
        root->getChildren();
        return work;
    }
};

TEST_F(OpeningStatements, GrowWithTheRowsNotWithRowsTimesRows)
{
    addCategories(8, 12);
    const DatabaseWork small = openSite();
    const long smallRows = 8 + 8 * 12;
    ASSERT_EQ(root->getChildren().size(), 8u);
    addCategories(8, 12);
    const DatabaseWork large = openSite();
    const long largeRows = 16 + 16 * 12;
    ASSERT_EQ(root->getChildren().size(), 16u);

    const double rows = static_cast<double>(largeRows) / smallRows;
    // Linear growth gives at most the ratio of the rows; a whole-table read for every row
    // gives that ratio squared.
    EXPECT_LE(static_cast<double>(large.statements) / small.statements, rows * 1.2)
        << small.statements << " statements for " << smallRows << " rows, " << large.statements << " for "
        << largeRows;
    EXPECT_LE(static_cast<double>(large.steps) / small.steps, rows * 1.2)
        << small.steps << " engine steps for " << smallRows << " rows, " << large.steps << " for " << largeRows;
    // A look over every row reads the table once or twice, never once for each row.
    for (const auto& [work, count] : {std::pair{&small, smallRows}, std::pair{&large, largeRows}})
        EXPECT_LE(work->fullScanSteps(), 3 * count) << ::testing::PrintToString(work->fullScans);
}

}  // namespace
