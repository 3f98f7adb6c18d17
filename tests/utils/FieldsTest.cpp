/*
 * Tests the row-field helpers: getField returns a column's value with surrounding whitespace
 * trimmed and leaves the row untouched, setters store values exactly as given, getKeyOf finds a
 * key by exact value match, and setNodeOrderIds gives ids to nodes by list position.
 */
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/utils/Fields.h"

#include <gtest/gtest.h>

using namespace tarnwick;
using tarnwick::db::tree::TreeGuiNode;

TEST(Fields, GetFieldTrimsWhatItReadsAndNeverChangesTheRow)
{
    RowMap row{{"title", " abc\r\n"}, {"blank", " \t\r\n\v\f"}, {"empty", ""}, {"inner", "a b"}};
    EXPECT_EQ(getField(row, "title"), "abc");
    EXPECT_EQ(row.at("title"), " abc\r\n");
    EXPECT_EQ(getField(row, "blank"), "");
    EXPECT_EQ(getField(row, "empty"), "");
    EXPECT_EQ(getField(row, "absent"), "");
    EXPECT_EQ(getField(row, "inner"), "a b");
    EXPECT_EQ(rowNickname(row), "");  // a reader of a column the row lacks

    setField(row, "title", "x ");
    EXPECT_EQ(row.size(), 4u);
    EXPECT_EQ(row.at("title"), "x ");
    // Setting an empty basename still adds the column, so the row holds the key while the reader
    // returns empty.
    setRowBasename(row, "");
    EXPECT_EQ(row.count("basename"), 1u);
    EXPECT_EQ(rowBasename(row), "");
}

TEST(Fields, GetKeyOfComparesExactly)
{
    RowMap names{{"1", "Default"}, {"2", "Dark"}};
    EXPECT_EQ(getKeyOf(names, "Dark"), "2");
    EXPECT_EQ(getKeyOf(names, "Dark "), "");
    EXPECT_EQ(getKeyOf(names, "Light"), "");
}

TEST(Fields, SetNodeOrderIdsHandsIdsToNodesByPosition)
{
    auto a = TreeGuiNode::create({{"order_id", "1"}}, nullptr);
    auto b = TreeGuiNode::create({{"order_id", "2"}}, nullptr);
    // Two empty lists are accepted without throwing.
    setNodeOrderIds({}, {});
    // The first id goes to the first node listed, whatever order id that node held before, so b
    // takes "1" and a takes "2".
    setNodeOrderIds({b, a}, {"1", "2"});
    EXPECT_EQ(rowOrderId(b->record), "1");
    EXPECT_EQ(rowOrderId(a->record), "2");
    // A node list and id list of different lengths throw invalid_argument.
    EXPECT_THROW(setNodeOrderIds({a}, {}), std::invalid_argument);
}
