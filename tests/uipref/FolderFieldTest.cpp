// The output folder typed before it exists: the page cannot be applied or confirmed until the
// folder is there, and then OK and Apply come back however the field learns of it (a visit, a
// Browse... that chooses the folder already typed, typing), and OK stores it.
#include "PreferenceFixture.h"

#include "tarnwick/config/Config.h"
#include "tarnwick/preference/GeneralPage.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QFileDialog>
#include <QFocusEvent>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>

using namespace uipref_test;
using tarnwick::preference::GeneralPage;
using tarnwick::preference::MainDialog;
namespace cfg = tarnwick::config;
namespace fs = std::filesystem;

namespace {

void send(QWidget* control, QEvent::Type type)
{
    QFocusEvent event(type, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(control, &event);
}

// Chooses `folder` in the folder chooser that Browse... opens, as the user would.
void chooseInTheFolderChooser(const std::string& folder)
{
    QTimer::singleShot(0, [folder] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        chooser->setDirectory(QString::fromStdString(folder));
        static_cast<QDialog*>(chooser)->accept();  // as its Choose button does
    });
}

}  // namespace

TEST_F(PreferenceTest, AnOutputFolderThatTurnsValidEnablesOkAndApplyAgainHoweverItBecameValid)
{
    const struct {
        const char* way;
        std::function<void(GeneralPage&, const std::string& folder)> revisit;
    } cases[] = {
        {"the field visited again",
         [](GeneralPage& page, const std::string&) {
             QLineEdit* field = page.outputDirectory->getTextControl();
             send(field, QEvent::FocusIn);
             send(field, QEvent::FocusOut);
         }},
        {"Browse... choosing the folder already typed",
         [](GeneralPage& page, const std::string& folder) {
             chooseInTheFolderChooser(folder);
             page.outputDirectory->getChangeControl()->click();
         }},
        {"typed again after a visit",
         [](GeneralPage& page, const std::string& folder) {
             QLineEdit* field = page.outputDirectory->getTextControl();
             send(field, QEvent::FocusIn);
             type(field, folder + "/");
             send(field, QEvent::FocusOut);
         }},
    };
    const std::string missing = "Value must be an existing directory";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        tarnwick::test::TempDir parent("out");
        const std::string folder = (parent.path() / "site").string();
        openDialog("GeneralPage");
        GeneralPage* general = page<GeneralPage>();
        ASSERT_NE(general, nullptr);
        auto okAndApply = [&] {
            bool ok = dialog_->getButton(MainDialog::OK_ID)->isEnabled();
            EXPECT_EQ(general->getApplyButton()->isEnabled(), ok);
            return ok;
        };

        QLineEdit* field = general->outputDirectory->getTextControl();
        send(field, QEvent::FocusIn);
        type(field, folder);
        send(field, QEvent::FocusOut);
        EXPECT_EQ(dialog_->getMessageText(), missing);
        EXPECT_FALSE(okAndApply());

        fs::create_directory(folder);
        c.revisit(*general, folder);
        EXPECT_EQ(dialog_->getMessageText(), "");
        EXPECT_TRUE(okAndApply());

        dialog_->buttonPressed(MainDialog::OK_ID);
        EXPECT_EQ(MainDialog::shared(), nullptr);
        EXPECT_EQ(cfg::siteStore()->getString("outputDirectory"), folder + "/");
        cfg::PreferenceStore written(cfg::siteStorePath());
        written.load();
        EXPECT_EQ(written.getString("outputDirectory"), folder + "/");
    }

    // The other way round: a folder that went while the dialog was open greys OK out again on
    // the next visit.
    tarnwick::test::TempDir gone("gone");
    openDialog("GeneralPage");
    QLineEdit* field = page<GeneralPage>()->outputDirectory->getTextControl();
    type(field, gone.str());
    send(field, QEvent::FocusOut);
    EXPECT_TRUE(dialog_->getButton(MainDialog::OK_ID)->isEnabled());
    fs::remove_all(gone.path());
    send(field, QEvent::FocusIn);
    EXPECT_EQ(dialog_->getMessageText(), missing);
    EXPECT_FALSE(dialog_->getButton(MainDialog::OK_ID)->isEnabled());
}
