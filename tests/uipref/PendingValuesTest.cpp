// What the user typed into the preference dialog is never lost nor stored wrong: OK refuses
// an invalid page without storing anything, a site switch first stores every page's pending
// values into the site they were typed for, and the dialog opens large enough to read.
#include "PreferenceFixture.h"

#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/preference/FtpPage.h"
#include "tarnwick/preference/GeneralPage.h"
#include "tarnwick/preference/SitesPage.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>

using namespace uipref_test;
using tarnwick::preference::FtpPage;
using tarnwick::preference::GeneralPage;
using tarnwick::preference::MainDialog;
using tarnwick::preference::SitesPage;
namespace cfg = tarnwick::config;

namespace {

// A paste over the field's whole text (a tab cannot be typed into a line).
void paste(QLineEdit* field, const std::string& text)
{
    field->selectAll();
    field->insert(QString::fromStdString(text));
}

}  // namespace

TEST_F(PreferenceTest, OkWithAnIdThatNamesNoEntryStoresNothingAndStays)
{
    // The default site has a category (id 1) and an entry (id 2).
    struct Case {
        const char* key;
        const char* typed;
        std::string error;  // empty: accepted, stored and closed
    };
    const Case cases[] = {
        {"stickyId", "2, 999", tarnwick::tr("error incorrect sticky posts id") + " 999"},
        {"aboutId", "999", tarnwick::tr("error incorrect about page id") + " 999"},
        {"stickyId", "2,\t1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.typed);
        openDialog("GeneralPage");
        auto* general = page<GeneralPage>();
        type(general->siteName->getTextControl(), "Not stored while another value is wrong");
        // The error must come to the front, whichever page is shown when OK is pressed.
        platform::toolkit::StringFieldEditor* field = std::string(c.key) == "aboutId" ? general->aboutId : general->stickyId;
        std::string stored = cfg::siteStore()->getString(c.key);
        paste(field->getTextControl(), c.typed);
        ASSERT_TRUE(dialog_->showPage(window_->preferenceManager->find("LinkPage")));
        std::string siteName = cfg::siteStore()->getString("siteName");
        dialog_->buttonPressed(MainDialog::OK_ID);
        if (c.error.empty()) {
            EXPECT_EQ(MainDialog::shared(), nullptr);
            EXPECT_EQ(cfg::siteStore()->getString(c.key), c.typed);
            continue;
        }
        EXPECT_EQ(MainDialog::shared(), dialog_.get());
        EXPECT_EQ(dialog_->getCurrentPage(), general);
        EXPECT_EQ(dialog_->getMessageText(), c.error);
        EXPECT_EQ(field->getStringValue(), c.typed);
        EXPECT_EQ(cfg::siteStore()->getString(c.key), stored);
        EXPECT_EQ(cfg::siteStore()->getString("siteName"), siteName);
    }
}

TEST_F(PreferenceTest, ASiteSwitchStoresTheUnappliedPageValuesIntoTheOldSite)
{
    openDialog("FtpPage");
    type(page<FtpPage>()->ftpHost->getTextControl(), "ftp.old-site.test");
    ASSERT_TRUE(dialog_->showPage(window_->preferenceManager->find("SitesPage")));
    auto& sites = *page<SitesPage>()->getViewer();
    page<SitesPage>()->getAddButton()->click();
    sites.editElement(rowWithId(sites, "2"), columnOf(sites, "checked"));
    ASSERT_EQ(cfg::getLastSiteId(), "2");

    cfg::PreferenceStore oldSite(cfg::firstSitePath());
    oldSite.load();
    EXPECT_EQ(oldSite.getString("ftpHost"), "ftp.old-site.test");
    EXPECT_NE(cfg::siteStore()->getString("ftpHost"), "ftp.old-site.test");
}

TEST_F(PreferenceTest, TheDialogOpensShowingEveryPageNameAndPageWhole)
{
    openDialog();
    QApplication::processEvents();
    QTreeWidget* tree = dialog_->getTreeControl();
    EXPECT_LE(static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(0), tree->viewport()->width());
    const QSize screen = dialog_->getShell()->screen()->availableGeometry().size();
    for (const auto& node : window_->preferenceManager->getElements(platform::toolkit::PreferenceManager::Order::PreOrder)) {
        SCOPED_TRACE(node->getId());
        ASSERT_TRUE(dialog_->showPage(node));
        QApplication::processEvents();
        QWidget* control = dialog_->getCurrentPage()->getControl();
        EXPECT_GE(control->width(), std::min(control->sizeHint().width(), screen.width() - tree->width()));
        EXPECT_GE(control->height(), std::min(control->sizeHint().height(), screen.height() / 2));
        for (auto* table : control->findChildren<QTableView*>())
            EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
    }
    EXPECT_LE(dialog_->getShell()->width(), screen.width());
    EXPECT_LE(dialog_->getShell()->height(), screen.height());
}
