// A damaged content database fails the compile that reads it: no page is written from a read
// that failed, so every page written before stays byte for byte as it was, and the run counts
// the failures instead of looking complete.
#include "SiteFixture.h"

#include "corvel/database/sqlite/Cursor.h"
#include "support/DamagedDatabase.h"
#include "support/LogCapture.h"
#include "tarnwick/compileHtml/NodeCompile.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/db/DB.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;
using namespace tarnwick;
using namespace tarnwick::compileHtml;
using tarnwick::test::readFile;

namespace {

class DamagedSite : public tarnwick::test::SiteFixture {
protected:
    // Every file below the output folder with its content.
    std::map<fs::path, std::string> files() const
    {
        std::map<fs::path, std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(outputDir()))
            if (entry.is_regular_file())
                found[entry.path()] = readFile(entry.path());
        return found;
    }
};

TEST_F(DamagedSite, AWholeSiteCompileFailsAndEveryPageWrittenBeforeStays)
{
    // The categories first, so that their rows share the first pages of the table and the
    // damaged page holds entries only: the tree's first level still loads.
    std::vector<NodePtr> categories;
    for (int c = 0; c < 4; ++c)
        categories.push_back(addCategory(root, "Category " + std::to_string(c), "category " + std::to_string(c)));
    for (int c = 0; c < 4; ++c)
        for (int e = 0; e < 12; ++e) {
            std::string name = "entry " + std::to_string(c) + " " + std::to_string(e);
            addEntry(categories[c], name, name, std::string(1500, 'a' + static_cast<char>(e)) + "\n");
        }
    ASSERT_EQ(compileAll().failed, 0);
    const auto before = files();
    ASSERT_EQ(before.count(outputDir() / "index.html"), 1u);

    std::string database = config::dataFolder() + "Tarnwick.db";
    root = reopenDatabase([&] { tarnwick::test::damageLeafPage(database, db::entryTable(), 0.7); });
    {
        corvel::database::sqlite::Cursor cursor(db::connection());
        EXPECT_ANY_THROW(cursor.execute("SELECT count(body) FROM " + db::quoteName(db::entryTable()) + ";"));
        EXPECT_EQ(db::connection().errorCode() & 0xff, SQLITE_CORRUPT);
        cursor.close();
    }

    tarnwick::test::LogCapture log;
    CompileCount count = compileAll();
    EXPECT_GT(count.failed, 0);
    EXPECT_TRUE(log.contains("database disk image is malformed")) << ::testing::PrintToString(log.lines());
    const auto after = files();
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [file, content] : before) {
        auto now = after.find(file);
        ASSERT_NE(now, after.end()) << file;
        EXPECT_TRUE(now->second == content) << file << " changed from " << content.size() << " to "
                                             << now->second.size() << " bytes";
    }
}

}  // namespace
