/*
 * Tests the node helpers: which basenames are allowed, zero-padding ids to six digits and joining
 * id paths, time formatting and line-end unescaping, and predicates and readers over tree nodes
 * built from record maps. The last test needs config initialized and a root node set, and it
 * clears both at its end.
 */
#include "tarnwick/config/Config.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/utils/Nodes.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tarnwick;
using tarnwick::db::tree::TreeGuiNode;

TEST(Nodes, IsValidBasename)
{
    struct Case {
        std::string text;
        bool valid;
    } cases[] = {
        {"my first post", true},
        {"a;?:@&=+$,-.!~*'()Z9", true},
        {"my_first_post", false},
        {"a/b", false},
        {"a\\b", false},
        {"100%", false},
        {"#top", false},
        {"[default entry]", false},
        {"[defaultish", false},
        {"", false},
        {"caf\xc3\xa9", false},
        {".", false},
        {"..", false},
        {"...", false},
        {".hidden", true},
        {"css", false},
        {"images", false},
        {"download", false},
        {"css2", true},
        {"downloads", true},
    };
    // Rejected cases include underscores, slashes, percent, hash, brackets, non-ASCII bytes, names
    // of dots only, and the exact names css, images and download; longer names such as css2 or
    // downloads pass.
    for (const auto& c : cases)
        EXPECT_EQ(isValidBasename(c.text), c.valid) << c.text;
}

TEST(Nodes, FormatIdAndPaths)
{
    struct Case {
        std::string text;
        std::string formatted;
    } cases[] = {{"", ""}, {"0", "000000"}, {"7", "000007"}, {"42", "000042"}, {"999999", "999999"},
                 {"0000012", "000012"}};
    // Ids are padded to six digits, and extra leading zeros are dropped, so "0000012" gives
    // "000012"; empty text stays empty.
    for (const auto& c : cases)
        EXPECT_EQ(formatId(c.text), c.formatted) << c.text;
    // A seventh digit would make one subtree's path a prefix of another's.
    EXPECT_THROW(formatId("1000000"), std::out_of_range);
    // A number too large for any integer also counts as out of range rather than malformed.
    EXPECT_THROW(formatId("99999999999999999999999"), std::out_of_range);
    // A sign, trailing space, letter or exponent makes the text malformed, reported as
    // invalid_argument.
    for (const char* bad : {"-1", "1 ", "x", "1e3", "+4"})
        EXPECT_THROW(formatId(bad), std::invalid_argument) << bad;

    EXPECT_EQ(formatIdPath({"0", "1", "2"}), "000000 000001 000002");
    EXPECT_EQ(formatIdPath({}), "");
    EXPECT_EQ(spacesToDashes("my first post"), "my-first-post");
    // Only spaces become dashes; a tab stays as it is.
    EXPECT_EQ(spacesToDashes("a\tb"), "a\tb");
}

TEST(Nodes, TimesAndEscapes)
{
    // As in the C library, tm_year counts years since 1900 and tm_mon is zero-based.
    std::tm t{};
    t.tm_year = 108;
    t.tm_mon = 4;
    t.tm_mday = 5;
    t.tm_hour = 13;
    t.tm_min = 45;
    t.tm_sec = 7;
    EXPECT_EQ(formatTime(t), "2008-05-05T13:45:07");
    // The clock overload gives the same fixed 19-character form.
    EXPECT_EQ(formatTime(std::chrono::system_clock::now()).size(), 19u);
    EXPECT_EQ(unescapeLineEnds("a\\nb"), "a\nb");
    // Only the \r and \n escapes are decoded; any other backslash pair is left unchanged.
    EXPECT_EQ(unescapeLineEnds("a\\r\\nb\\x"), "a\r\nb\\x");
}

TEST(Nodes, NodeTestsAndReaders)
{
    config::initialize();
    config::siteStore()->setValue("siteName", "My Site");
    auto root = db::tree::makeRootNode();
    auto entry = TreeGuiNode::create({{"type", "1"}, {"status", "1"}, {"title", "[default entry]"}}, root);
    // The twin shares entry's record but is a separate node, so containsNode, which matches by
    // pointer, does not find it.
    auto twin = TreeGuiNode::create(entry->record, root);
    auto category = TreeGuiNode::create({{"type", "0"}, {"status", "0"}, {"title", "News"}, {"id", "3"}}, root);
    auto page = TreeGuiNode::create({{"type", "2"}}, root);

    // The root counts as a published category even though it was not built from those fields.
    EXPECT_TRUE(isPublished(root));
    EXPECT_FALSE(isPublished(entry));
    EXPECT_TRUE(isCategory(root));
    EXPECT_FALSE(isEntryOrPage(root));
    EXPECT_TRUE(hasRequiredBody(category));
    EXPECT_FALSE(hasRequiredBody(entry));
    // A null node passes the body test but fails the published test.
    EXPECT_TRUE(hasRequiredBody(nullptr));
    // The bracketed placeholder title is not a real title.
    EXPECT_FALSE(hasRealTitle(entry));
    EXPECT_TRUE(hasRealTitle(category));
    EXPECT_TRUE(hasId(category));
    EXPECT_FALSE(hasId(entry));
    EXPECT_FALSE(isPublished(nullptr));
    EXPECT_TRUE(containsNode({category, entry}, entry.get()));
    EXPECT_FALSE(containsNode({category, entry}, twin.get()));
    EXPECT_FALSE(containsNode({}, entry.get()));

    EXPECT_EQ(nodeTitle(*category), "News");
    // The root's title comes from the siteName setting.
    EXPECT_EQ(nodeTitle(*root), "My Site");
    EXPECT_EQ(nodeTypeName(*page), "page");
    EXPECT_EQ(nodeTypeName(*root), "category");
    auto odd = TreeGuiNode::create({{"type", "x"}}, root);
    // A type that is not a number throws instead of giving a name.
    EXPECT_THROW(nodeTypeName(*odd), std::invalid_argument);
    db::tree::setRootNode(nullptr);
    config::resetForTests();
}
