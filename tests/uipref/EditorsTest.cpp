/*
 * Checks the field editors and widgets used on the preference pages: the multi-line text editor,
 * the HTML snippet pages, the About and Insert HTML pages, and the LinkText widget. The editor and
 * LinkText tests build their widgets directly under a plain parent after ensureApp, and the editor
 * gets a store of its own. The page tests use the PreferenceTest fixture: they open a page by id
 * with openDialog and reach it with page<T>(). Snippet values are checked in the config object and
 * also in a store reread from the site file, so OK must also write the file.
 */
#include "PreferenceFixture.h"

#include "cdt/managedbuilder/ui/properties/MultiLineTextFieldEditor.h"
#include "halberk/LinkText.h"
#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/preference/AboutPage.h"
#include "tarnwick/preference/html/EntryContentPage.h"
#include "tarnwick/preference/html/HtmlHeadPage.h"
#include "support/ui/UiTestEnv.h"

#include <QPlainTextEdit>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace uipref_test;
using cdt::managedbuilder::ui::properties::MultiLineTextFieldEditor;
using platform::toolkit::PropertyChangeEvent;
using tarnwick::preference::MainDialog;
namespace cfg = tarnwick::config;

TEST(MultiLineTextFieldEditor, ReportsValidityAndValueChangesOnlyWhenTheyHappen)
{
    tarnwick::test::ensureApp();
    QWidget parent;
    auto store = std::make_shared<platform::store::PreferenceStore>();
    store->setValue("siteNav", "a=b");
    // The listener and the store are attached only after construction, so construction itself
    // records no event.
    MultiLineTextFieldEditor editor("siteNav", "Navigation:", &parent);
    std::vector<std::string> events;
    editor.setPropertyChangeListener(
        [&](const PropertyChangeEvent& e) { events.push_back(e.property + ":" + e.oldValue + ">" + e.newValue); });
    editor.setPreferenceStore(store);

    // Loading the same value twice records nothing: events are sent only when a value changes.
    editor.load();
    editor.load();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(editor.getTextControl()->toPlainText().toStdString(), "a=b");
    editor.getTextControl()->moveCursor(QTextCursor::End);
    // Typing "c" at the end gives exactly one field_editor_value event, from a=b to a=bc.
    QTest::keyClicks(editor.getTextControl(), "c");
    EXPECT_EQ(events, (std::vector<std::string>{"field_editor_value:a=b>a=bc"}));
    // Setting the value the editor already holds sends nothing, so the count stays at one.
    editor.setStringValue("a=bc");
    EXPECT_EQ(events.size(), 1u);

    // Blanks only: valid while empty text is allowed, else the editor's message.
    editor.setStringValue(" \n ");
    // Whitespace-only text is treated as empty, so it is valid only while empty strings are
    // allowed.
    EXPECT_TRUE(editor.isValid());
    editor.setEmptyStringAllowed(false);
    events.clear();
    editor.setStringValue("\t");
    EXPECT_FALSE(editor.isValid());
    EXPECT_EQ(editor.getErrorMessage(), "Please give correct input");
    // events was cleared just before, so the first entry is the validity drop from true to false.
    EXPECT_EQ(events.front(), "field_editor_is_valid:true>false");

    // store() writes the text as it stands, the tab included, even though the editor is invalid.
    editor.store();
    EXPECT_EQ(store->getString("siteNav"), "\t");
    // A validate strategy of 2 is refused with invalid_argument.
    EXPECT_THROW(editor.setValidateStrategy(2), std::invalid_argument);
}

TEST_F(PreferenceTest, SnippetPagesKeepLineBreaksAndRestoreEmptyDefaults)
{
    openDialog("HtmlHeadPage");
    auto* head = page<tarnwick::preference::html::HtmlHeadPage>();
    ASSERT_NE(head, nullptr);
    // The snippet editor asks for a text area 300 px tall.
    EXPECT_EQ(head->firstEditor()->getTextControl()->sizeHint().height(), 300);
    head->firstEditor()->setStringValue("<meta a>\n<link b>");
    dialog_->buttonPressed(MainDialog::OK_ID);
    // The line break survives OK both in the config value and in the file reread below.
    EXPECT_EQ(cfg::config()->htmlHeadEnd(), "<meta a>\n<link b>");
    cfg::PreferenceStore reread(cfg::siteStorePath());
    reread.load();
    EXPECT_EQ(reread.getString("htmlHeadEnd"), "<meta a>\n<link b>");

    openDialog("HtmlHeadPage");
    head = page<tarnwick::preference::html::HtmlHeadPage>();
    EXPECT_EQ(head->firstEditor()->getStringValue(), "<meta a>\n<link b>");
    // Defaults empties the field, and after OK the key is still present in the store with an empty
    // value, not removed.
    head->getDefaultsButton()->click();
    EXPECT_EQ(head->firstEditor()->getStringValue(), "");
    dialog_->buttonPressed(MainDialog::OK_ID);
    EXPECT_TRUE(cfg::siteStore()->contains("htmlHeadEnd"));
    EXPECT_EQ(cfg::siteStore()->getString("htmlHeadEnd"), "");

    openDialog("EntryContentPage");
    std::vector<std::string> keys;
    for (const auto& f : page<tarnwick::preference::html::EntryContentPage>()->getFieldEditors())
        keys.push_back(f->getPreferenceName() + ":" + f->getLabelText());
    using tarnwick::tr;
    // The three editors come in page order, top, center, end, with each label translated.
    EXPECT_EQ(keys, (std::vector<std::string>{"entryBodyTop:" + tr("Entry Body Top"),
                                              "entryBodyCenter:" + tr("Entry Body Center"),
                                              "entryBodyEnd:" + tr("Entry Body End")}));
}

TEST_F(PreferenceTest, AboutPageShowsTheProductAndLinksTheHomePage)
{
    openDialog("About");
    auto* about = page<tarnwick::preference::AboutPage>();
    ASSERT_NE(about, nullptr);
    // The About page has no Apply button.
    EXPECT_EQ(about->getApplyButton(), nullptr);
    std::vector<std::string> texts;
    for (QLineEdit* field : about->getControl()->findChildren<QLineEdit*>())
        texts.push_back(field->text().toStdString());
    const auto* c = cfg::config();
    // The line edits come in child order: name, version, update text, support text.
    EXPECT_EQ(texts, (std::vector<std::string>{c->productName(), c->productVersion(), c->updateText(), c->supportText()}));
    ASSERT_NE(about->homepageLink(), nullptr);
    EXPECT_EQ(about->homepageLink()->text().toStdString(), c->homePageAddress());

    // The Html node is Insert HTML; its page holds only a read-only description text.
    openDialog("Html");
    auto* text = dialog_->getCurrentPage()->getControl()->findChild<QPlainTextEdit*>();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->toPlainText().toStdString(), tarnwick::tr("Insert HTML text"));
}

TEST(LinkText, ShowsTheAddressAsALinkAndFollowsANewOne)
{
    tarnwick::test::ensureApp();
    QWidget parent;
    halberk::LinkText link(&parent, {}, "https://a.example/");
    EXPECT_EQ(link.text().toStdString(), "https://a.example/");
    EXPECT_EQ(link.toolTip().toStdString(), "Navigate to https://a.example/");
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(Qt::blue));
    // The widget's width follows its text, so the longer address below makes it wider.
    const int shortWidth = link.width();

    link.setLink("https://a-much-longer-address.example/with/a/path/");
    EXPECT_EQ(link.toolTip().toStdString(), "Navigate to https://a-much-longer-address.example/with/a/path/");
    EXPECT_GT(link.width(), shortWidth);

    // An empty link still keeps the tooltip prefix and the hand cursor.
    link.setLink("");
    EXPECT_EQ(link.text().toStdString(), "");
    EXPECT_EQ(link.toolTip().toStdString(), "Navigate to ");
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    // Markup is shown as it stands.
    link.setLink("<b>x</b>");
    // Plain text format means the tags are shown as characters and are not rendered.
    EXPECT_EQ(link.textFormat(), Qt::PlainText);
}
