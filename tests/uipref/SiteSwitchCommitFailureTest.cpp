// A site switch whose last step, the commit of the moved mark, is refused after Global.config
// was written with the new site's id: the switch did not happen, and the old site stays active
// as a whole, on disk as in memory.
#include "PreferenceFixture.h"

#include "corvel/database/sqlite/Connection.h"
#include "corvel/database/sqlite/Extra.h"
#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/sites/SitesGuiNode.h"
#include "tarnwick/preference/SitesPage.h"
#include "support/TestEnv.h"

#include <cstdint>
#include <optional>
#include <string>

using namespace uipref_test;
using tarnwick::RowMap;
using tarnwick::preference::SitesPage;
namespace cfg = tarnwick::config;
namespace sql = corvel::database::sqlite;

namespace {

// lastSiteId as Global.config holds it on disk (none when the file has no such entry).
std::optional<std::string> lastSiteIdOnDisk()
{
    cfg::PreferenceStore global(cfg::globalConfigPath());
    global.load();
    return global.contains("lastSiteId") ? std::optional(global.getString("lastSiteId")) : std::nullopt;
}

}  // namespace

TEST_F(PreferenceTest, ASwitchWhoseCommitIsRefusedKeepsTheOldSiteOnDiskAndInMemory)
{
    openDialog("SitesPage");
    page<SitesPage>()->getAddButton()->click();  // site 2 with its own settings file
    auto& sites = *page<SitesPage>()->getViewer();
    const auto oldChildren = root_->getChildren();
    ASSERT_FALSE(oldChildren.empty());
    const std::optional<std::string> idBefore = lastSiteIdOnDisk();
    ASSERT_EQ(idBefore, "1");

    // The commit of the transaction that changed the site table is turned into a rollback, as a
    // full disk or a lock held elsewhere can refuse it; what Global.config holds then is noted.
    sql::Connection& connection = tarnwick::db::connection();
    bool siteTableChanged = false;
    std::optional<std::string> idAtCommit;
    connection.setUpdateHook([&](sql::Connection&, int, const std::string&, const std::string& table, std::int64_t) {
        siteTableChanged = siteTableChanged || table == "site";
    });
    connection.setCommitHook([&](sql::Connection&) {
        if (!siteTableChanged)
            return 0;
        siteTableChanged = false;
        idAtCommit = lastSiteIdOnDisk();
        return 1;
    });
    sites.editElement(rowWithId(sites, "2"), columnOf(sites, "checked"));
    connection.setCommitHook({});
    connection.setUpdateHook({});
    ASSERT_EQ(idAtCommit, "2") << "the commit was not refused after Global.config was written";

    const std::string message = dialog_->getMessageText();
    EXPECT_EQ(message.rfind("site switch to [default name] failed: ", 0), 0u) << message;
    EXPECT_TRUE(message.ends_with("; the switch did not happen: Default stays the active site")) << message;
    EXPECT_EQ(lastSiteIdOnDisk(), idBefore);
    EXPECT_EQ(cfg::getLastSiteId(), "1");
    EXPECT_EQ(scalar("SELECT group_concat(id || ':' || checked) FROM site"), "1:1,2:0");
    EXPECT_EQ(tarnwick::db::sites::sitesGuiNode()->checkedId(), "1");
    EXPECT_EQ(tarnwick::getField(*rowWithId(sites, "2").as<RowMap>(), "checked"), "0");
    EXPECT_EQ(cfg::siteStore()->fileName(), cfg::firstSitePath());
    EXPECT_EQ(dialog_->getPreferenceStore(), cfg::siteStore());
    EXPECT_EQ(root_->children, oldChildren);
    for (const char* table : {"entry_2", "author_2", "template_2"})
        EXPECT_FALSE(sql::tableExists(connection, table)) << table;

    // Nothing of the refused switch stands in the way of the next one.
    sites.editElement(rowWithId(sites, "2"), columnOf(sites, "checked"));
    EXPECT_EQ(cfg::getLastSiteId(), "2");
    EXPECT_EQ(lastSiteIdOnDisk(), "2");
    EXPECT_EQ(scalar("SELECT group_concat(id || ':' || checked) FROM site"), "1:0,2:1");
    EXPECT_EQ(cfg::siteStore()->fileName(), tarnwick::siteFilePath("2"));
}
