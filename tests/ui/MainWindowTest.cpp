#include "platform/toolkit/MenuManager.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/SashForm.h"
#include "platform/toolkit/ToolBarManager.h"
#include "tarnwick/Actions.h"
#include "tarnwick/Tarnwick.h"
#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/db/sites/SitesGuiNode.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/engine/OutputHooks.h"
#include "tarnwick/preference/EntryPage.h"
#include "tarnwick/preference/GeneralPage.h"
#include "tarnwick/preference/MainDialog.h"
#include "tarnwick/utils/Fields.h"
#include "support/ui/UiTestEnv.h"
#include "support/ui/RecordingBoxes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace cfg = tarnwick::config;
namespace fs = std::filesystem;
using namespace platform::toolkit;
using tarnwick::MainWindow;
using tarnwick::preference::EntryPage;
using tarnwick::preference::GeneralPage;
using tarnwick::preference::MainDialog;
using tarnwick::test::RecordingBoxes;

namespace {

// A menu's or tool bar's entries by label, "|" for a separator.
std::vector<std::string> labels(const QList<QAction*>& actions)
{
    std::vector<std::string> result;
    for (QAction* a : actions)
        result.push_back(a->isSeparator() ? "|" : a->text().toStdString());
    return result;
}

// A started configuration on the test's empty data home (the database is made there), with a
// site locale that has no interface dictionary: every text is its key.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tarnwick::test::ensureApp();
        cfg::initialize();
        ASSERT_NE(cfg::config(), nullptr);
        cfg::siteStore()->setValue("siteLocale", "de-DE");
    }
    void TearDown() override { cfg::resetForTests(); }
};

// Runs the steps while the Options dialog is open and active over the window; the dialog is
// cancelled afterwards when the steps left it open.
void withOptions(const std::function<void(tarnwick::preference::MainDialog&)>& steps)
{
    bool ran = false;
    QTimer::singleShot(0, [&] {
        struct CancelLeftOpen {
            ~CancelLeftOpen()
            {
                if (MainDialog* open = MainDialog::shared())
                    open->buttonPressed(MainDialog::CANCEL_ID);
            }
        } cancelLeftOpen;
        MainDialog* dialog = MainDialog::shared();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog->getShell()));
        dialog->getShell()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog->getShell()));
        ran = true;
        steps(*dialog);
    });
    tarnwick::optionsAction().run();  // modal until the steps close the dialog
    EXPECT_TRUE(ran);
    EXPECT_EQ(MainDialog::shared(), nullptr);
}

void clickOn(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

// Clicks into the field and types the text over what it held, as the user does.
void typeInto(QLineEdit* field, const std::string& text)
{
    clickOn(field);
    field->selectAll();
    QTest::keyClicks(field, QString::fromStdString(text));
}

void clickOn(QTreeWidget* tree, QTreeWidgetItem* item)
{
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// The tree's current item and its only selected item, by label ("" when they differ).
std::string marked(QTreeWidget* tree)
{
    const auto selected = tree->selectedItems();
    if (!tree->currentItem() || selected.size() != 1 || selected.first() != tree->currentItem())
        return "";
    return tree->currentItem()->text(0).toStdString();
}

}  // namespace

TEST_F(MainWindowTest, MenusAndToolBarHoldTheirItemsInOrder)
{
    MainWindow window;
    window.open();
    QMainWindow* shell = window.getShell();
    ASSERT_NE(shell, nullptr);

    // With no dictionary the titles keep their mnemonics.
    QList<QAction*> menus = shell->menuBar()->actions();
    EXPECT_EQ(labels(menus), (std::vector<std::string>{"&File", "&History", "&Edit", "&View", "&Tools", "Hel&p"}));
    const std::vector<std::vector<std::string>> items = {
        {"&Compile HTML", "Delete Item", "|", "Save", "Exit"},
        {"Back", "Forward"},
        {"&Strip Redundant Space"},
        {"&View Log", "&CSS Directory", "&Image Directory", "&Database Directory", "&Template Directory Tip",
         "&Locale Directory Tip", "Down&load Directory"},
        {"&Options", "Site Manager", "Author Manager", "Template Manager", "FTP Server"},
        {"&Home", "&About", "&Text Formatting"},
    };
    ASSERT_EQ(menus.size(), static_cast<qsizetype>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(labels(menus[i]->menu()->actions()), items[i]) << menus[i]->text().toStdString();
    // The menus show the action objects themselves.
    EXPECT_EQ(menus[0]->menu()->actions()[3], tarnwick::saveAction().existingQAction());

    auto* toolBar = shell->findChild<QToolBar*>();
    ASSERT_NE(toolBar, nullptr);
    EXPECT_EQ(labels(toolBar->actions()),
              (std::vector<std::string>{"Back", "Forward", "|", "Save", "&Compile HTML", "|", "Delete Item", "|",
                                        "&Options", "|", "&CSS Directory", "&Image Directory", "&Database Directory",
                                        "|", "&View Log", "|", "&About", "&Home"}));
    EXPECT_EQ(window.getToolBarManager()->getStyle(), ToolBarManager::Flat);
    window.close();
}

TEST_F(MainWindowTest, OwnsTheDatabaseAndTheListModels)
{
    {
        MainWindow window;
        ASSERT_TRUE(window.db);
        EXPECT_EQ(tarnwick::db::database(), window.db.get());
        EXPECT_EQ(tarnwick::mainWindow(), &window);
        // A new site's default rows, read into the models.
        ASSERT_NE(tarnwick::db::authors::authorsGuiNode(), nullptr);
        EXPECT_FALSE(tarnwick::db::authors::authorsGuiNode()->empty());
        ASSERT_NE(tarnwick::db::templates::templatesGuiNode(), nullptr);
        EXPECT_FALSE(tarnwick::db::templates::templatesGuiNode()->empty());
        ASSERT_NE(tarnwick::db::sites::sitesGuiNode(), nullptr);
        EXPECT_EQ(tarnwick::db::sites::sitesGuiNode()->checkedId(), cfg::getLastSiteId());
    }
    EXPECT_EQ(tarnwick::mainWindow(), nullptr);
    EXPECT_EQ(tarnwick::db::authors::authorsGuiNode(), nullptr);
}

TEST_F(MainWindowTest, ShellTabsAndSashes)
{
    MainWindow window;
    window.open();
    QMainWindow* shell = window.getShell();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->windowTitle().toStdString(), tarnwick::windowTitle());
    EXPECT_NE(tarnwick::windowTitle().find("  By "), std::string::npos);
    EXPECT_EQ(shell->windowIcon().availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
    // The whole window, frame included, fills the work area; a window manager's frame is known
    // once the window is on screen, and the inside then gives up its room.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shell));
    const QSize workArea = shell->screen()->availableGeometry().size();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shell->frameGeometry().size() == workArea; }, 5000))
        << "frame " << shell->frameGeometry().width() << "x" << shell->frameGeometry().height() << ", inside "
        << shell->width() << "x" << shell->height();

    ASSERT_TRUE(window.tabFolder);
    ASSERT_EQ(window.tabFolder->count(), 3);
    EXPECT_EQ(window.tabFolder->tabText(0), "Edit");
    EXPECT_EQ(window.tabFolder->tabText(1), "Preview");
    EXPECT_EQ(window.tabFolder->tabText(2), "Source");
    EXPECT_EQ(window.tabFolder->currentIndex(), 0);
    EXPECT_EQ(window.tabFolder->getSelectionColors(),
              (std::vector<QColor>{Qt::green, Qt::darkGreen, Qt::darkCyan, Qt::cyan}));
    EXPECT_EQ(window.tabFolder->getSelectionPercents(), (std::vector<int>{25, 45, 100}));
    EXPECT_EQ(window.tabFolder->widget(1), window.previewPane.data());
    EXPECT_EQ(window.tabFolder->widget(2), window.sourcePane.data());
    EXPECT_EQ(window.sourceView->parentWidget(), window.sourcePane.data());

    auto* outer = qobject_cast<SashForm*>(window.tabFolder->parentWidget());
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->widget(0), window.treeControl.data());
    EXPECT_EQ(outer->getWeights(), (std::vector<int>{2, 6}));
    auto* edit = qobject_cast<SashForm*>(window.tabFolder->widget(0));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->getWeights(), (std::vector<int>{6, 2}));
    EXPECT_EQ(edit->widget(1), window.propertiesScroller.data());
    EXPECT_EQ(window.propertiesScroller->widget(), window.propertiesPane.data());

    // The properties area keeps its content's preferred height plus 10 pixels.
    new QLabel("Keywords:", window.propertiesPane);
    window.propertiesScroller->resize(200, 40);
    window.resizePropertiesArea();
    EXPECT_EQ(window.propertiesPane->minimumHeight(), window.propertiesPane->sizeHint().height() + 10);
    window.close();
}

TEST_F(MainWindowTest, OutputHooksReachTheStatusLineAndBoxes)
{
    RecordingBoxes boxes;
    MainWindow window;
    ASSERT_EQ(tarnwick::engine::outputHooks(), &window);
    window.open();
    auto* status = window.getStatusLineManager();

    tarnwick::engine::outputHooks()->setStatus("entry updated ok");
    EXPECT_EQ(status->messageLabel()->text(), "entry updated ok");
    tarnwick::engine::outputHooks()->showStatusError("x save not executed: Basename not setted");
    EXPECT_EQ(status->getErrorImage(), "priorityHigh.gif");
    EXPECT_EQ(status->messageLabel()->text(), "x save not executed: Basename not setted");
    EXPECT_FALSE(status->imageLabel()->pixmap().isNull());
    // A later report is not hidden behind the old error.
    tarnwick::engine::outputHooks()->setStatus("entry updated ok");
    EXPECT_EQ(status->messageLabel()->text(), "entry updated ok");

    tarnwick::engine::outputHooks()->showError("invalid base name", "a/b");
    tarnwick::engine::outputHooks()->showWarning("x not saved", "warning");
    ASSERT_EQ(boxes.requests.size(), 2u);
    EXPECT_EQ(boxes.requests[0].parent, window.getShell());
    EXPECT_EQ(boxes.requests[0].style, IconError | ButtonOk);
    EXPECT_EQ(boxes.requests[0].message, "invalid base name");
    EXPECT_EQ(boxes.requests[0].title, "a/b");
    EXPECT_EQ(boxes.requests[1].style, IconWarning | ButtonOk);
    EXPECT_EQ(boxes.requests[1].title, "warning");
    window.close();
}

TEST_F(MainWindowTest, PreferencePageTree)
{
    MainWindow window;
    window.open();
    ASSERT_TRUE(window.preferenceManager);
    struct Node {
        std::string path, label, icon;
    };
    const std::vector<Node> expected = {
        {"GeneralPage", "General", "configuration16.png"},
        {"EntryPage", "Entry", "editFindReplace16.png"},
        {"LinkPage", "Link", "link16.gif"},
        {"SitesPage", "Site Manager", "internet-web-browser16.png"},
        {"AuthorsPage", "Author Manager", "face-smile16.png"},
        {"TemplatesPage", "Template Manager", "text-x-generic-template16.png"},
        {"FtpPage", "FTP Server", "goUp16.png"},
        {"Html", "Insert HTML", "textHtml16.png"},
        {"Html.HtmlHeadPage", "HTML head", "textHtml16.png"},
        {"Html.BannerHeaderPage", "Banner Header", "textHtml16.png"},
        {"Html.EntryContentPage", "Entry Content", "textHtml16.png"},
        {"Html.SidebarPage", "Sidebar", "textHtml16.png"},
        {"Html.BannerFooterPage", "Banner Footer", "textHtml16.png"},
        {"About", "About", "properties16.png"},
    };
    auto nodes = window.preferenceManager->getElements(PreferenceManager::Order::PreOrder);
    ASSERT_EQ(nodes.size(), expected.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(window.preferenceManager->find(expected[i].path), nodes[i]) << expected[i].path;
        EXPECT_EQ(nodes[i]->getLabelText(), expected[i].label);
        const std::string& path = nodes[i]->getImageDescriptor().path();
        EXPECT_EQ(path.substr(path.rfind('/') + 1), expected[i].icon);
    }
    EXPECT_EQ(window.preferenceManager->getRoot().getSubNodes().size(), 9u);
    window.close();
}

namespace {

// Shut down by the test itself, with the English dictionary.
class MainWindowClose : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        cfg::siteStore()->setValue("siteLocale", "en-US");
    }

    // Marks both stores changed, so that a written file shows it.
    void touchStores()
    {
        cfg::globalStore().setValue("probe", "global");
        cfg::siteStore()->setValue("siteKeywords", "probe");
    }
    void expectStoresWritten()
    {
        EXPECT_NE(tarnwick::test::readFile(cfg::globalConfigPath()).find("probe=global"), std::string::npos);
        EXPECT_NE(tarnwick::test::readFile(cfg::siteStorePath()).find("siteKeywords=probe"), std::string::npos);
    }
};

}  // namespace

TEST_F(MainWindowClose, ExitAndTheTitleBarBothCloseAndTheStoresAreWritten)
{
    for (bool byExit : {true, false}) {
        SCOPED_TRACE(byExit ? "Exit" : "title bar");
        {
            MainWindow window;
            touchStores();
            QTimer::singleShot(0, [&] {
                if (byExit)
                    tarnwick::exitAction().run();
                else
                    window.getShell()->close();
            });
            EXPECT_NO_THROW(tarnwick::db::connection());
            window.run();
            EXPECT_EQ(window.getShell(), nullptr);
            EXPECT_THROW(tarnwick::db::connection(), std::exception) << "the database is closed";
            EXPECT_EQ(tarnwick::windowTitle(),
                      cfg::config()->productName() + "  By " + cfg::config()->homePageAddress());
            // Made with the configuration: the interface dictionary gave the texts.
            EXPECT_EQ(tarnwick::optionsAction().getToolTipText(), tarnwick::tr("Options"));
            EXPECT_NE(tarnwick::tr("Options"), "Options");
        }
        cfg::shutdown();
        expectStoresWritten();
        cfg::resetForTests();
        cfg::initialize();
    }
}

TEST_F(MainWindowClose, ClosingWhileAnOperationWaitsCancelsItFirst)
{
    MainWindow window;
    int cancels = 0;
    bool shellDuringUnwind = false;
    QTimer::singleShot(0, [&] {
        // The operation waits (dispatching events) until it is cancelled, as the upload does.
        MainWindow::BusyOperation busy(&window, [&] { ++cancels; });
        QTimer::singleShot(0, [&] { window.getShell()->close(); });
        QTimer::singleShot(0, [&] { tarnwick::exitAction().run(); });
        while (cancels == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
        shellDuringUnwind = window.getShell() != nullptr;
    });
    window.run();
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(shellDuringUnwind);
    EXPECT_FALSE(window.isBusy());
    EXPECT_EQ(window.getShell(), nullptr);
}

// The Options dialog on the real window, driven with the pointer and the keys as the user does.
// Under a window manager the dialog is active and a click moves the keyboard focus, which the
// offscreen platform does not do alike: this is one of the window cases also run on a virtual
// X display, bare and under a window manager.
TEST_F(MainWindowTest, OptionsGeneralPageKeepsItsItemWhileInvalidAndGivesWayOnceTheFolderIsMade)
{
    RecordingBoxes boxes;
    MainWindow window;
    window.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.getShell()));

    // The title names the site as it was typed.
    const std::string siteName = "Q&A [*]";
    auto* sites = tarnwick::db::sites::sitesGuiNode();
    ASSERT_NE(sites, nullptr);
    for (const auto& row : sites->rows())
        if (tarnwick::getField(*row, "id") == sites->checkedId())
            tarnwick::setField(*row, "name", siteName);

    tarnwick::test::TempDir parent("options");
    const std::string folder = (parent.path() / "site").string();
    const std::string missing = "Value must be an existing directory";
    withOptions([&](MainDialog& dialog) {
        EXPECT_EQ(dialog.getShell()->windowHandle()->title().toStdString(), " " + siteName);
        QTreeWidget* tree = dialog.getTreeControl();
        QTreeWidgetItem* general = tree->topLevelItem(0);
        QTreeWidgetItem* entry = tree->topLevelItem(1);
        GeneralPage* page = GeneralPage::current();
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(dialog.getCurrentPage(), page);
        ASSERT_EQ(marked(tree), general->text(0).toStdString());

        // A folder that does not exist, typed; the user goes on to another field.
        QLineEdit* output = page->outputDirectory->getTextControl();
        typeInto(output, folder);
        clickOn(page->siteName->getTextControl());
        ASSERT_EQ(dialog.getMessageText(), missing);
        ASSERT_FALSE(dialog.getButton(MainDialog::OK_ID)->isEnabled());

        // Still missing: another page chosen, the General page stays and so does its item.
        clickOn(tree, entry);
        EXPECT_EQ(dialog.getCurrentPage(), page);
        EXPECT_EQ(marked(tree), general->text(0).toStdString());
        EXPECT_EQ(dialog.getMessageText(), missing);
        EXPECT_FALSE(dialog.getButton(MainDialog::OK_ID)->isEnabled());

        // Made meanwhile: the change of page goes ahead, and OK is back.
        fs::create_directory(folder);
        clickOn(tree, entry);
        EXPECT_NE(dynamic_cast<tarnwick::preference::EntryPage*>(dialog.getCurrentPage()), nullptr);
        EXPECT_EQ(marked(tree), entry->text(0).toStdString());
        EXPECT_EQ(dialog.getMessageText(), "");
        ASSERT_TRUE(dialog.getButton(MainDialog::OK_ID)->isEnabled());
        clickOn(dialog.getButton(MainDialog::OK_ID));
    });
    EXPECT_EQ(cfg::siteStore()->getString("outputDirectory"), folder + "/");
    window.close();
    tarnwick::db::tree::setRootNode(nullptr);
}

// However OK is reached, the Options dialog checks the HTML Directory as it stands, also when
// the field was never left: a folder that does not exist stores nothing (the settings file
// keeps every byte) and keeps the dialog on General with its message and OK greyed; once the
// folder is made, Return stores it. A folder that went after General was left brings General
// back at OK, and nothing is stored.
TEST_F(MainWindowTest, OptionsOkHoweverReachedRefusesAMissingFolderAndReturnStoresItOnceMade)
{
    RecordingBoxes boxes;
    MainWindow window;
    window.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.getShell()));
    const std::string missing = "Value must be an existing directory";
    auto settingsFile = [] {
        std::ifstream in(cfg::siteStorePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Refused: nothing stored, the dialog open on General with the folder's message and OK
    // greyed; false when the dialog closed.
    auto refused = [&](MainDialog& dialog, const std::string& storedBefore, const std::string& fileBefore) {
        EXPECT_EQ(cfg::siteStore()->getString("outputDirectory"), storedBefore);
        EXPECT_EQ(settingsFile(), fileBefore);
        if (MainDialog::shared() != &dialog)
            return false;
        QTreeWidget* tree = dialog.getTreeControl();
        EXPECT_EQ(dialog.getCurrentPage(), GeneralPage::current());
        EXPECT_EQ(marked(tree), tree->topLevelItem(0)->text(0).toStdString());
        EXPECT_EQ(dialog.getMessageText(), missing);
        EXPECT_FALSE(dialog.getButton(MainDialog::OK_ID)->isEnabled());
        return true;
    };
    // Stored once OK went through: in the store and in the file.
    auto expectStored = [&](const std::string& folder) {
        EXPECT_EQ(MainDialog::shared(), nullptr);
        EXPECT_EQ(cfg::siteStore()->getString("outputDirectory"), folder + "/");
        EXPECT_NE(settingsFile().find(folder + "/"), std::string::npos);
    };

    const struct {
        const char* way;
        std::function<void(MainDialog&, QLineEdit* field)> pressOk;
    } ways[] = {
        {"Return in the field", [](MainDialog&, QLineEdit* field) { QTest::keyClick(field, Qt::Key_Return); }},
        {"Enter on the keypad in the field",
         [](MainDialog&, QLineEdit* field) { QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier); }},
        {"the default button pressed without the pointer",
         [](MainDialog& dialog, QLineEdit*) {
             ASSERT_TRUE(dialog.getButton(MainDialog::OK_ID)->isDefault());
             dialog.getButton(MainDialog::OK_ID)->click();
         }},
        {"a click on OK", [](MainDialog& dialog, QLineEdit*) { clickOn(dialog.getButton(MainDialog::OK_ID)); }},
        {"OK called by the program", [](MainDialog& dialog, QLineEdit*) { dialog.buttonPressed(MainDialog::OK_ID); }},
    };
    // Each case starts from the folder the case before stored, which stays.
    tarnwick::test::TempDir parent("options");
    int made = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        const std::string folder = (parent.path() / ("site" + std::to_string(++made))).string();
        const std::string fileBefore = settingsFile();
        const std::string storedBefore = cfg::siteStore()->getString("outputDirectory");
        withOptions([&](MainDialog& dialog) {
            GeneralPage* page = GeneralPage::current();
            ASSERT_NE(page, nullptr);
            ASSERT_EQ(dialog.getCurrentPage(), page);
            QLineEdit* output = page->outputDirectory->getTextControl();
            typeInto(output, folder);
            way.pressOk(dialog, output);
            ASSERT_TRUE(refused(dialog, storedBefore, fileBefore));

            // Made meanwhile: Return in the field (back in it after a click elsewhere) stores it.
            fs::create_directory(folder);
            if (QApplication::focusWidget() != output)
                clickOn(output);
            QTest::keyClick(output, Qt::Key_Return);
        });
        expectStored(folder);
    }

    // A folder that was there when General was left and went before OK.
    const std::string folder = (parent.path() / "gone").string();
    fs::create_directory(folder);
    const std::string storedBefore = cfg::siteStore()->getString("outputDirectory");
    withOptions([&](MainDialog& dialog) {
        GeneralPage* page = GeneralPage::current();
        ASSERT_EQ(dialog.getCurrentPage(), page);
        QLineEdit* output = page->outputDirectory->getTextControl();
        typeInto(output, folder);
        QTreeWidget* tree = dialog.getTreeControl();
        clickOn(tree, tree->topLevelItem(1));
        auto* entry = dynamic_cast<EntryPage*>(dialog.getCurrentPage());
        ASSERT_NE(entry, nullptr);
        fs::remove(folder);
        const std::string fileBefore = settingsFile();
        QLineEdit* extension = entry->fileExtension->getTextControl();
        clickOn(extension);
        QTest::keyClick(extension, Qt::Key_Return);
        ASSERT_TRUE(refused(dialog, storedBefore, fileBefore));

        fs::create_directory(folder);
        clickOn(output);
        QTest::keyClick(output, Qt::Key_Return);
    });
    expectStored(folder);
    window.close();
    tarnwick::db::tree::setRootNode(nullptr);
}

// A notice of the start (a settings file that could not be read, with what to do) and a later
// one of the same length (the preview's) can be read whole on a window 1024 or 1280 pixels wide:
// the status line takes the lines the text needs, inside the window, and its tooltip holds the
// whole text.
TEST_F(MainWindowTest, ALongNoticeOnTheStatusLineCanBeReadWholeOnANarrowWindow)
{
    const fs::path site = cfg::siteStore()->fileName();
    cfg::shutdown();
    cfg::resetForTests();
    fs::remove(site);
    fs::create_directory(site);
    cfg::initialize();
    const std::string notice = cfg::unreadableSettingsMessage();
    ASSERT_FALSE(notice.empty());
    const std::string later =
        "No preview: the browser's sandbox does not run as root. Start Tarnwick as a normal user, or set "
        "QTWEBENGINE_DISABLE_SANDBOX=1 to run the browser without its sandbox (Tarnwick never turns it off itself).";
    {
        MainWindow window;
        window.open();
        QMainWindow* shell = window.getShell();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shell));
        QLabel* label = window.getStatusLineManager()->messageLabel();
        for (const std::string& text : {notice, later}) {
            if (text == later)
                tarnwick::showStatusError(later);
            for (int width : {1024, 1280}) {
                SCOPED_TRACE(std::to_string(width) + ": " + text);
                shell->showNormal();
                shell->resize(width, 700);
                // Every line of the text fits the label, and the label the window.
                auto readable = [&] {
                    const QRect inside = label->contentsRect();
                    const QRect needed = QFontMetrics(label->font())
                                             .boundingRect(QRect(0, 0, inside.width(), 100000), Qt::TextWordWrap,
                                                           label->text());
                    const QPoint bottom = label->mapTo(shell, label->rect().bottomRight());
                    return shell->width() <= width && needed.height() <= inside.height() &&
                           bottom.y() < shell->height() && bottom.x() < shell->width();
                };
                EXPECT_TRUE(QTest::qWaitFor(readable, 5000))
                    << "window " << shell->width() << "x" << shell->height() << ", label " << label->width() << "x"
                    << label->height();
                EXPECT_EQ(label->text().toStdString(), text);
                EXPECT_EQ(label->toolTip().toStdString(), text);
            }
        }
        // A short report after them takes one line again: the line does not keep their height.
        tarnwick::setStatus("compile HTML done\t\t 0.0045 seconds\t\t2026-12-15T07:15:26");
        EXPECT_TRUE(QTest::qWaitFor([&] { return label->height() < 2 * QFontMetrics(label->font()).lineSpacing(); },
                                    5000))
            << label->height();
        window.close();
    }
    EXPECT_TRUE(fs::is_directory(site));
}
