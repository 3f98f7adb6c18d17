/*
 * Checks the field-editor pages General, Entry and FTP: loading from the site store, defaults for
 * absent keys, range and format checks, corrections made when storing, password masking and the
 * dialog's message line. Each test opens a page through the fixture's openDialog and types into a
 * field with type(). It then presses a dialog button or calls performApply, and compares the site
 * store and, through siteFile, the saved file. The table-driven tests reopen the page for every
 * case on one shared store, so each case starts from what the previous case left there.
 */
#include "PreferenceFixture.h"

#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/preference/EntryPage.h"
#include "tarnwick/preference/FtpPage.h"
#include "tarnwick/preference/GeneralPage.h"
#include "support/TestEnv.h"

#include <QTest>

using namespace uipref_test;
using tarnwick::preference::EntryPage;
using tarnwick::preference::FtpPage;
using tarnwick::preference::GeneralPage;
using tarnwick::preference::MainDialog;
namespace cfg = tarnwick::config;

namespace {

// Returns the saved site file as raw text, so a button's effect on disk can be compared byte for
// byte.
std::string siteFile() { return tarnwick::test::readFile(cfg::siteStorePath()); }

}  // namespace

TEST_F(PreferenceTest, GeneralPageLoadsTheStoreAndOnlyOkWritesIt)
{
    cfg::siteStore()->setValue("siteName", "Alpha");
    cfg::siteStore()->setValue("pageLayout", "layout-twt");
    // Saved first, so that before holds the on-disk baseline that Cancel must leave untouched.
    cfg::siteStore()->save();
    const std::string before = siteFile();

    openDialog("GeneralPage");
    GeneralPage* general = page<GeneralPage>();
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->siteName->getStringValue(), "Alpha");
    // Keys without a value show the defaults the page sets: the product's name and home page.
    EXPECT_EQ(general->siteUrl->getStringValue(), cfg::config()->homePageAddress());
    // The stored code layout-twt appears in the combo as its label Thin-Wide-Thin.
    EXPECT_EQ(general->pageLayout->getComboBoxControl()->currentText().toStdString(), "Thin-Wide-Thin");
    EXPECT_EQ(general->aboutId->getStringValue(), "0");

    // Cancel stores nothing.
    type(general->siteName->getTextControl(), "Beta");
    dialog_->buttonPressed(MainDialog::CANCEL_ID);
    EXPECT_EQ(cfg::siteStore()->getString("siteName"), "Alpha");
    EXPECT_EQ(siteFile(), before);

    // OK stores every page that was made and writes the file; the output folder gets its "/".
    tarnwick::test::TempDir out("out");
    openDialog("GeneralPage");
    general = page<GeneralPage>();
    type(general->siteName->getTextControl(), "Beta");
    type(general->outputDirectory->getTextControl(), out.str());
    general->pageLayout->getComboBoxControl()->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, so the test emits it itself, as a user's pick
    // would.
    emit general->pageLayout->getComboBoxControl()->activated(1);
    dialog_->buttonPressed(MainDialog::OK_ID);
    EXPECT_EQ(dialog_->getReturnCode(), MainDialog::OK);
    EXPECT_EQ(MainDialog::shared(), nullptr);
    EXPECT_EQ(cfg::siteStore()->getString("siteName"), "Beta");
    // The folder was typed without a trailing slash; the stored value ends in "/".
    EXPECT_EQ(cfg::siteStore()->getString("outputDirectory"), out.str() + "/");
    // needsSaving is false because OK already wrote the store to disk.
    EXPECT_FALSE(cfg::siteStore()->needsSaving());
    cfg::PreferenceStore reread(cfg::siteStorePath());
    reread.load();
    EXPECT_EQ(reread.getString("siteName"), "Beta");
    // Index 1 is stored as its code layout-mw, not as its label.
    EXPECT_EQ(reread.getString("pageLayout"), "layout-mw");
    EXPECT_EQ(reread.getString("outputDirectory"), out.str() + "/");
}

TEST_F(PreferenceTest, NumberFieldsKeepTheirRangesAndAnInvalidPageCannotBeConfirmed)
{
    struct Case {
        const char* page;
        const char* key;
        const char* text;
        bool valid;
        const char* message;  // the page's error line when invalid
    };
    // Limits are ftpTimeout 10..99, ftpPort 0..65535, entryListingDefault 1..50 and maxRecentItems
    // 0..50; an empty value and "1x" fail like out-of-range numbers. aboutId 99999 passes here
    // because the page checks only the number's form and refuses the id only on store.
    const Case cases[] = {
        {"FtpPage", "ftpTimeout", "5", false, "Value must be an Integer between 10 and 99"},
        {"FtpPage", "ftpTimeout", "99", true, ""},
        {"FtpPage", "ftpPort", "65536", false, "Value must be an Integer between 0 and 65535"},
        {"FtpPage", "ftpPort", "-1", false, "Value must be an Integer between 0 and 65535"},
        {"FtpPage", "ftpPort", "21000", true, ""},
        {"FtpPage", "ftpPort", "65535", true, ""},
        {"FtpPage", "ftpPort", "8080", true, ""},
        {"FtpPage", "ftpPort", "21", true, ""},
        {"EntryPage", "entryListingDefault", "0", false, "Value must be an Integer between 1 and 50"},
        {"EntryPage", "entryListingDefault", "1x", false, "Value must be an Integer between 1 and 50"},
        {"EntryPage", "maxRecentItems", "", false, "Value must be an Integer between 0 and 50"},
        {"EntryPage", "fileExtension", "ht/ml", false, "File extension must be 1 to 10 letters or digits"},
        {"GeneralPage", "aboutId", "99999", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.text);
        openDialog(c.page);
        // Each page in the table is a FieldEditorPreferencePage, and the field is looked up by its
        // preference name.
        auto* fields = dynamic_cast<platform::toolkit::FieldEditorPreferencePage*>(dialog_->getCurrentPage());
        ASSERT_NE(fields, nullptr);
        platform::toolkit::StringFieldEditor* field = nullptr;
        for (const auto& f : fields->getFieldEditors())
            if (f->getPreferenceName() == c.key)
                field = dynamic_cast<platform::toolkit::StringFieldEditor*>(f.get());
        ASSERT_NE(field, nullptr);
        // Taken before typing, to prove later that an invalid entry never reaches the store.
        std::string stored = cfg::siteStore()->getString(c.key);
        type(field->getTextControl(), c.text);
        EXPECT_EQ(fields->isValid(), c.valid);
        EXPECT_EQ(dialog_->getButton(MainDialog::OK_ID)->isEnabled(), c.valid);
        EXPECT_EQ(dialog_->getMessageText(), c.message);
        if (!c.valid) {
            // Neither another page nor OK: the value stays out of the store.
            EXPECT_FALSE(dialog_->showPage(window_->preferenceManager->find("LinkPage")));
            dialog_->buttonPressed(MainDialog::OK_ID);
            // OK is refused too: shared() is still set, so the dialog stays open.
            EXPECT_NE(MainDialog::shared(), nullptr);
            EXPECT_EQ(cfg::siteStore()->getString(c.key), stored);
        }
    }
    // The maxRecentItems case: its default, set by the page, shows while the key is absent.
    openDialog("EntryPage");
    // The key was never stored, so this is the page's own default of 15.
    EXPECT_EQ(page<EntryPage>()->maxRecentItems->getStringValue(), "15");
}

TEST_F(PreferenceTest, StoreChangesAreCheckedAndCorrected)
{
    // The default site has a category (id 1) and an entry (id 2).
    struct Case {
        const char* page;
        const char* key;
        const char* typed;
        const char* stored;
        std::string error;
    };
    const std::string aboutError = tarnwick::tr("error incorrect about page id");
    const std::string stickyError = tarnwick::tr("error incorrect sticky posts id");
    // Each stored value is what the store holds after Apply; a refused value leaves the previous
    // case's, so 999 leaves 2 and a bad sticky list leaves " 2 , 1". The error ends with the
    // offending part: for "2,,1" that is the empty item, giving a trailing space, and for "1,0" it
    // is "0". For remotePath, "/www//" loses its trailing slashes and becomes "/www", while a lone
    // "/" stays.
    const Case cases[] = {
        // A refused id is not stored: the store keeps the value it held.
        {"GeneralPage", "aboutId", "2", "2", ""},
        {"GeneralPage", "aboutId", "999", "2", aboutError + " 999"},
        {"GeneralPage", "stickyId", " 2 , 1", " 2 , 1", ""},
        {"GeneralPage", "stickyId", "2,,1", " 2 , 1", stickyError + " "},
        {"GeneralPage", "stickyId", "1,0", " 2 , 1", stickyError + " 0"},
        {"GeneralPage", "stickyId", "x", " 2 , 1", stickyError + " x"},
        {"GeneralPage", "outputDirectory", "", "", ""},
        {"FtpPage", "remotePath", "/www//", "/www", ""},
        {"FtpPage", "remotePath", "/", "/", ""},  // the server's root
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.typed);
        openDialog(c.page);
        auto* fields = dynamic_cast<platform::toolkit::FieldEditorPreferencePage*>(dialog_->getCurrentPage());
        ASSERT_NE(fields, nullptr);
        for (const auto& f : fields->getFieldEditors())
            if (f->getPreferenceName() == c.key)
                type(dynamic_cast<platform::toolkit::StringFieldEditor*>(f.get())->getTextControl(), c.typed);
        // Apply stores the page at once and leaves the dialog open with its message.
        fields->performApply();
        EXPECT_EQ(cfg::siteStore()->getString(c.key), c.stored);
        EXPECT_EQ(dialog_->getMessageText(), c.error);
    }
    // The root's about page follows the accepted id.
    cfg::siteStore()->setValue("aboutId", "2");
    openDialog("GeneralPage");
    type(page<GeneralPage>()->aboutId->getTextControl(), "1");
    page<GeneralPage>()->performApply();
    // The fixture's site root moves aboutNode to the record whose id is the applied 1.
    ASSERT_NE(root_->aboutNode, nullptr);
    EXPECT_EQ(tarnwick::getField(root_->aboutNode->record, "id"), "1");
}

TEST_F(PreferenceTest, ThePasswordIsNeverShownNorWrittenInClear)
{
    openDialog("FtpPage");
    QLineEdit* field = page<FtpPage>()->ftpPassword->getTextControl();
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    type(field, "s3cr3t!pw");
    EXPECT_EQ(field->text().toStdString(), "s3cr3t!pw");
    // displayText is the masked form, and none of the typed characters appear in it.
    EXPECT_EQ(field->displayText().toStdString().find("s3cr3t"), std::string::npos);
    dialog_->buttonPressed(MainDialog::OK_ID);
    EXPECT_EQ(cfg::siteStore()->getString("ftpPassword"), "s3cr3t!pw");
    // The store holds the password in clear, but the saved file does not contain it.
    EXPECT_EQ(siteFile().find("s3cr3t"), std::string::npos);

    // Loaded again it is still only masked.
    openDialog("FtpPage");
    field = page<FtpPage>()->ftpPassword->getTextControl();
    EXPECT_EQ(field->text().toStdString(), "s3cr3t!pw");
    EXPECT_EQ(field->displayText().toStdString().find("s3cr3t"), std::string::npos);
    // No tooltip shows the value either.
    EXPECT_TRUE(field->toolTip().isEmpty());
}

TEST_F(PreferenceTest, AnInvalidFieldKeepsItsMessageInViewUntilItIsValid)
{
    openDialog("EntryPage");
    auto* entry = page<EntryPage>();
    ASSERT_NE(entry, nullptr);
    const std::string listingMessage = "Value must be an Integer between 1 and 50";
    const std::string recentMessage = "Value must be an Integer between 0 and 50";
    // Besides the message, OK and Apply are enabled exactly when no message is shown.
    auto shows = [&](const std::string& message) {
        EXPECT_EQ(dialog_->getMessageText(), message);
        EXPECT_EQ(dialog_->getButton(MainDialog::OK_ID)->isEnabled(), message.empty());
        EXPECT_EQ(entry->getApplyButton()->isEnabled(), message.empty());
    };
    type(entry->entryListingDefault->getTextControl(), "0");
    shows(listingMessage);
    // Typing in a valid field, or leaving the invalid one, keeps the reason in view.
    type(entry->fileExtension->getTextControl(), "htm");
    shows(listingMessage);
    QFocusEvent leave(QEvent::FocusOut);
    // The focus-out is sent straight to the field, as when the user leaves it.
    QCoreApplication::sendEvent(entry->entryListingDefault->getTextControl(), &leave);
    shows(listingMessage);
    // With two invalid fields the one typed in shows its message; mended, the other's shows.
    type(entry->maxRecentItems->getTextControl(), "99");
    shows(recentMessage);
    // 9 is within 0..50, so maxRecentItems is mended and the still-invalid listing field's message
    // shows again.
    type(entry->maxRecentItems->getTextControl(), "9");
    shows(listingMessage);
    type(entry->entryListingDefault->getTextControl(), "12");
    shows("");
}

TEST_F(PreferenceTest, TheMissingFtpSettingsMessageFollowsTheFields)
{
    using tarnwick::tr;
    namespace pref = tarnwick::preference;
    // Queues, for the next FTP page, the message built from the settings that are missing now.
    pref::setNextFtpPageMessage(pref::missingFtpSettingsMessage(pref::missingFtpSettings()));
    openDialog("FtpPage");
    auto* ftp = page<FtpPage>();
    ASSERT_NE(ftp, nullptr);
    EXPECT_EQ(dialog_->getMessageText(),
              pref::missingFtpSettingsMessage({tr("Remote Path"), tr("Host"), tr("Username"), tr("Password")}));
    type(ftp->remotePath->getTextControl(), "/www");
    type(ftp->ftpHost->getTextControl(), "ftp.example");
    type(ftp->ftpUsername->getTextControl(), "me");
    // Each filled field drops out of the list, leaving only Password.
    EXPECT_EQ(dialog_->getMessageText(), pref::missingFtpSettingsMessage({tr("Password")}));
    type(ftp->ftpPassword->getTextControl(), "pw");
    // With all four fields filled, the message clears.
    EXPECT_EQ(dialog_->getMessageText(), "");
}
