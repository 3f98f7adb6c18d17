/*
 * Tests the author, template and site tables through their insert, update and delete functions,
 * and the list models built from their rows. The tables are read back through getAuthors,
 * getTemplates and getSites, or through raw SQL to see how empty values are stored. The models are
 * built from row maps; the sites model sets the last site id from its first marked row, and the
 * authors and templates models read the active site's tables again on reload and notify their
 * listeners.
 */
#include "DbTestSupport.h"

#include "corvel/database/sqlite/Extra.h"
#include "tarnwick/db/authors/AuthorsGuiNode.h"
#include "tarnwick/db/authors/AuthorsTable.h"
#include "tarnwick/db/sites/SitesGuiNode.h"
#include "tarnwick/db/sites/SitesTable.h"
#include "tarnwick/db/templates/TemplatesGuiNode.h"
#include "tarnwick/db/templates/TemplatesTable.h"

using namespace db_test;
namespace sql = corvel::database::sqlite;
using namespace tarnwick::db::authors;
using namespace tarnwick::db::sites;
using namespace tarnwick::db::templates;

TEST_F(DbTest, AuthorTableRowsTravelAsRowMaps)
{
    ASSERT_TRUE(insertNewAuthorRow({{"nickname", "ann"}, {"email", ""}}));
    std::string id = std::to_string(db::lastInsertId());
    auto rows = getAuthors();
    ASSERT_EQ(rows.size(), 2u);
    // Every column comes back, with NULL and missing values as empty text.
    EXPECT_EQ(rows[1], (RowMap{{"id", id}, {"nickname", "ann"}, {"full_name", ""}, {"email", ""}, {"checked", ""}}));
    // An empty email given on insert is stored as NULL in the author table.
    EXPECT_EQ(scalar("SELECT typeof(email) FROM author_1 WHERE id=" + id), "null");

    // An update counts as done whenever the row exists, even when the value does not change; an
    // unknown id gives false.
    EXPECT_TRUE(updateNewAuthorRow(id, "email", "ann@example.org"));
    EXPECT_TRUE(updateNewAuthorRow(id, "email", "ann@example.org"));  // same value still counts
    EXPECT_FALSE(updateNewAuthorRow("99", "email", "x"));
    EXPECT_FALSE(updateNewAuthorRow(id, "email = 'x' --", "x"));  // only the table's own columns
    EXPECT_FALSE(insertNewAuthorRow({{"nickname", "ann"}}));      // nickname is unique
    EXPECT_FALSE(deleteAuthorRow("99"));
    // Deleting an unknown id gives false, and deleting the new row leaves only the default author.
    EXPECT_TRUE(deleteAuthorRow(id));
    EXPECT_EQ(getAuthors().size(), 1u);
}

TEST_F(DbTest, TemplateAndSiteTables)
{
    ASSERT_TRUE(insertNewTemplateRow({{"name", "Dark"}, {"locale", "/tmp/Dark/"}, {"notes", ""}}));
    EXPECT_EQ(scalar("SELECT typeof(notes) FROM template_1 WHERE name='Dark'"), "text");  // templates bind ""
    // A second template named "Dark" is refused, even with another locale.
    EXPECT_FALSE(insertNewTemplateRow({{"name", "Dark"}, {"locale", "/elsewhere/"}}));
    EXPECT_EQ(getTemplates().size(), 2u);

    ASSERT_TRUE(insertNewSiteRow({{"name", "Second"}, {"locale", "/data/2.site"}}));
    std::string id = std::to_string(db::lastInsertId());
    // Switching the last site id to the new site makes createTables build that site's tables; the
    // id is then set back to site 1.
    config::setLastSiteId(id);
    db_->createTables();
    config::setLastSiteId("1");
    exec("DROP TABLE author_" + id);  // a site whose author table is gone already
    // Deleting the site row drops all three of its tables, even though one of them is already
    // gone.
    EXPECT_TRUE(deleteSiteRow(id));
    for (const std::string prefix : {"entry_", "author_", "template_"})
        EXPECT_FALSE(sql::tableExists(db::connection(), prefix + id)) << prefix;
    EXPECT_EQ(getSites().size(), 1u);
    // A second delete of the same id finds no row and gives false; site 1's tables are untouched.
    EXPECT_FALSE(deleteSiteRow(id));
    EXPECT_TRUE(sql::tableExists(db::connection(), "entry_1"));
}

TEST_F(DbTest, ListModelsAnswerFromTheirRows)
{
    // Building the model registers it as the global sites model and sets the last site id from the
    // first row whose checked text is "1" once trimmed, here id 2.
    SitesGuiNode sites({{{"id", "1"}, {"name", "One"}, {"checked", "0"}, {"locale", "/a"}},
                        {{"id", "2"}, {"name", "Two"}, {"checked", " 1 "}, {"locale", "/b"}},
                        {{"id", "3"}, {"name", "Three"}, {"checked", "1"}},
                        {{"id", "2"}, {"name", "Again"}, {"checked", ""}}});
    EXPECT_EQ(sitesGuiNode(), &sites);
    EXPECT_EQ(config::getLastSiteId(), "2");  // the first marked row, trimmed
    EXPECT_EQ(sites.checkedName(), "Two");
    EXPECT_EQ(sites.checkedLocale(), "/b");
    EXPECT_TRUE(sites.hasRow("checked", " 1 "));
    EXPECT_EQ(sites.idToName().at("2"), "Again");  // the last row of an id wins
    EXPECT_EQ(getField(*sites.firstRow(), "name"), "One");

    // Removing the first id-2 row and adding id 4 each notify once; removing the unknown id 9 does
    // not, so the count is 2.
    int notified = 0;
    int listener = sites.addListener([&] { ++notified; });
    sites.removeRow("2");
    EXPECT_EQ(sites.size(), 3u);
    EXPECT_EQ(sites.idToName().at("2"), "Again");  // only the first of two was removed
    sites.removeRow("9");
    sites.addRow({{"id", "4"}});
    EXPECT_EQ(notified, 2);
    sites.removeListener(listener);
    // After removeListener, further changes no longer reach the counter.
    sites.removeRow("4");
    EXPECT_EQ(notified, 2);

    // Marked when trimmed, but hasRow compares the stored text.
    SitesGuiNode blank(std::vector<RowMap>{{{"id", "7"}, {"checked", " 1"}}});
    EXPECT_EQ(blank.checkedId(), "7");
    EXPECT_FALSE(blank.hasRow("checked", "1"));

    SitesGuiNode none(std::vector<RowMap>{{{"id", "5"}, {"name", "Five"}}});
    EXPECT_FALSE(none.checkedRow());
    EXPECT_EQ(none.checkedId(), "");
    EXPECT_EQ(config::getLastSiteId(), "1");  // no marked site reads as the first
}

TEST_F(DbTest, AuthorAndTemplateModelsFollowTheActiveSite)
{
    // No author model exists yet, so no authors count as loaded.
    EXPECT_FALSE(authorsLoaded());
    std::vector<std::string> deployed;
    // The deployer records each template name it is asked to deploy and reports no error.
    setCssDeployer([&](const RowMap& row) {
        deployed.push_back(rowName(row));
        return std::string();
    });
    AuthorsGuiNode authors(getAuthors());
    TemplatesGuiNode templates(getTemplates());
    EXPECT_TRUE(authorsLoaded());
    // Building the templates model deployed only the checked template, once.
    EXPECT_EQ(deployed, (std::vector<std::string>{"Default"}));
    EXPECT_EQ(templates.checkedName(), "Default");
    EXPECT_EQ(authors.idToNickname(), (RowMap{{"1", "My Nickname"}}));

    int notified = 0;
    authors.addListener([&] { ++notified; });
    // After the switch to site 2 and the creation of its tables, both models reload from that
    // site's tables; the authors listener fires once.
    config::setLastSiteId("2");
    db_->createTables();
    ASSERT_TRUE(insertNewAuthorRow({{"nickname", "second site author"}}));
    authors.reload();
    templates.reload();
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(authors.size(), 2u);
    EXPECT_EQ(authors.hasRow("nickname", "second site author"), true);
    // The new site's template table has its own default template with id 1, and it is checked.
    EXPECT_EQ(templates.checkedId(), "1");

    exec("DELETE FROM author_2");
    authors.reload();
    // An empty author table counts as not loaded, even though the model still exists.
    EXPECT_FALSE(authorsLoaded());
    // The deployer captures the local vector by reference, so it is removed before that vector
    // goes out of scope.
    setCssDeployer(nullptr);
}
