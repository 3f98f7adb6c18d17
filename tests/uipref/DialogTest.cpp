/*
 * Checks the preferences main dialog through the PreferenceTest fixture. The first test opens it
 * with openDialog and checks the page tree, the window title and the Home button. The second opens
 * it through the options action and drives it from a zero-delay timer. The expectations after
 * openPage rely on openPage running an event loop while the dialog is open, in which that timer
 * fires and cancels the dialog.
 */
#include "PreferenceFixture.h"

#include "platform/toolkit/PreferenceManager.h"
#include "tarnwick/Actions.h"
#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/preference/FtpPage.h"
#include "tarnwick/preference/GeneralPage.h"
#include "support/TestEnv.h"

#include <QTest>
#include <QTimer>

#include <filesystem>

using namespace uipref_test;
using tarnwick::preference::MainDialog;
namespace fs = std::filesystem;

TEST_F(PreferenceTest, DialogShowsThePageTreeTheSiteNameAndAHomeButton)
{
    MainDialog& dialog = openDialog();
    QTreeWidget* tree = dialog.getTreeControl();
    // Nine top-level pages; the labels are compared through tr so the check holds in any
    // translation.
    ASSERT_EQ(tree->topLevelItemCount(), 9);
    std::vector<std::string> top;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        top.push_back(tree->topLevelItem(i)->text(0).toStdString());
    using tarnwick::tr;
    EXPECT_EQ(top, (std::vector<std::string>{tr("General"), tr("Entry"), tr("Link"), tr("Site Manager"),
                                             tr("Author Manager"), tr("Template Manager"), tr("FTP Server"),
                                             tr("Insert HTML"), tr("About")}));
    // Index 7 is Insert HTML, which groups five snippet pages; the first child's label is compared
    // untranslated.
    EXPECT_EQ(tree->topLevelItem(7)->childCount(), 5);
    EXPECT_EQ(tree->topLevelItem(7)->child(0)->text(0).toStdString(), "HTML head");
    // Without a preselection the first page shows; the title is the marked site's name.
    EXPECT_NE(page<tarnwick::preference::GeneralPage>(), nullptr);
    // The expected title keeps its leading space before the marked site's name.
    EXPECT_EQ(dialog.getShell()->windowTitle().toStdString(), " Default");
    EXPECT_FALSE(dialog.getShell()->windowFlags() & Qt::WindowMaximizeButtonHint);

    // Home opens the home page with the desktop's opener and leaves the dialog open.
    tarnwick::test::TempDir dir("opener");
    fs::path recorder = dir.path() / "opener.sh";
    fs::path record = dir.path() / "args";
    // The recorder writes its first argument to a .tmp file and then renames it, so the wait below
    // never reads a half-written record.
    tarnwick::test::writeFile(recorder, "#!/bin/sh\nprintf '%s' \"$1\" > '" + record.string() + ".tmp' && mv '" +
                                            record.string() + ".tmp' '" + record.string() + "'\n");
    fs::permissions(recorder, fs::perms::owner_all);
    ::setenv("TARNWICK_OPENER", recorder.c_str(), 1);
    QPushButton* home = dialog.getButton(MainDialog::HOME_ID);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->text().toStdString(), "    " + tr("Home"));
    home->click();
    ::unsetenv("TARNWICK_OPENER");
    // The opener runs as a separate process, so this polls for up to 20000 ms until the record
    // file exists.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(record); }, 20000));
    EXPECT_EQ(tarnwick::test::readFile(record), tarnwick::config::config()->homePageAddress());
    EXPECT_TRUE(dialog.getShell()->isVisible());
    // shared() still returns this same dialog, so Home neither closed it nor replaced it.
    EXPECT_EQ(MainDialog::shared(), &dialog);
}

TEST_F(PreferenceTest, OptionsOpensTheAskedPageAndPageErrorsReachIt)
{
    tarnwick::createActions();
    std::string shown;
    std::string message;
    bool errorResult = true;
    // Runs inside the event loop of openPage below, inspects the open dialog and then cancels it
    // so that openPage can return.
    QTimer::singleShot(0, [&] {
        MainDialog* dialog = MainDialog::shared();
        // With no dialog the callback does nothing, and the expectations below fail on their
        // starting values.
        if (!dialog)
            return;
        if (dynamic_cast<tarnwick::preference::FtpPage*>(dialog->getCurrentPage()))
            shown = "FtpPage";
        // The engine's page-error hook goes through the main window to the open dialog.
        tarnwick::setPageErrorMessage("error incorrect about page id", "42");
        message = dialog->getMessageText();
        // errorResult starts true, so a skipped call cannot pass the EXPECT_FALSE below.
        errorResult = dialog->setPageError({"a", "b"});
        dialog->buttonPressed(MainDialog::CANCEL_ID);
    });
    tarnwick::optionsAction().openPage("FtpPage");
    EXPECT_EQ(shown, "FtpPage");
    EXPECT_EQ(message, "error incorrect about page id 42");
    EXPECT_FALSE(errorResult);
    // The dialog belonged to the call and is gone.
    EXPECT_EQ(MainDialog::shared(), nullptr);
    // Every node in the manager's tree, walked in pre-order, has dropped its page once the dialog
    // closed.
    for (const auto& node : window_->preferenceManager->getElements(platform::toolkit::PreferenceManager::Order::PreOrder))
        EXPECT_EQ(node->getPage(), nullptr) << node->getId();
}
