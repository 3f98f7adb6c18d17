/*
 * Builds and runs the program's main window. The constructor makes the action set, opens the
 * database, reads authors, templates and sites, and installs the menu bar, tool bar and status
 * line; createContents then lays out the content tree, the Edit, Preview and Source tabs and the
 * preference page tree. Long operations register through BusyOperation, so close can defer
 * shutdown while one is on the stack and finish it once the operation has ended. While starting_
 * is set, status errors are gathered in startNotices_ and shown joined, so later messages do not
 * hide them. main makes the QApplication, installs the reporting hooks, builds the window and runs
 * it, returning 1 on any std::exception.
 */
#include "tarnwick/Tarnwick.h"

#include "tarnwick/extends/sites/SitesCellModifier.h"

#include "corvel/sys/win32/Window.h"
#include "platform/toolkit/Display.h"
#include "platform/toolkit/Guard.h"
#include "platform/toolkit/Listener.h"
#include "platform/toolkit/MenuManager.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/ModifyListener.h"
#include "platform/toolkit/SashForm.h"
#include "platform/toolkit/ToolBarManager.h"
#include "tarnwick/Actions.h"
#include "tarnwick/Utils.h"
#include "tarnwick/compileHtml/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/config/Logger.h"
#include "tarnwick/config/Secret.h"
#include "tarnwick/convert/Convert.h"
#include "tarnwick/db/authors/AuthorsTable.h"
#include "tarnwick/db/sites/SiteFolders.h"
#include "tarnwick/db/sites/SitesTable.h"
#include "tarnwick/db/templates/TemplatesTable.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/extends/MyMenuListener.h"
#include "tarnwick/extends/tree/TreeViewerVantles.h"
#include "tarnwick/preference/MainDialog.h"
#include "tarnwick/preference/Pages.h"
#include "tarnwick/subwindow/CompositePreview.h"
#include "tarnwick/ui/ImageManager.h"
#include "tarnwick/ui/Startup.h"
#include "tarnwick/ui/TreeSelection.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace tarnwick {

using platform::toolkit::displayExists;
using platform::toolkit::MenuManager;
using platform::toolkit::PreferenceManager;
using platform::toolkit::PreferenceNode;
using platform::toolkit::SashForm;
using platform::toolkit::StatusLineManager;
using platform::toolkit::TabFolder;
using platform::toolkit::ToolBarManager;

namespace {

// Set by the constructor and cleared by the destructor only while it still names that window;
// mainWindow() returns null before construction and after destruction.
MainWindow* g_mainWindow = nullptr;

// One row of the preference page tree: translated decides whether label goes through tr, and
// parent is the id of the page this one is added under.
struct PreferencePageEntry {
    const char* id;
    const char* label;
    const char* icon;
    bool translated;
    const char* parent;  // null: top level
};

// The page tree in the order the dialog shows it; the "Html" children follow "Html".
constexpr PreferencePageEntry kPreferencePages[] = {
    {"GeneralPage", "General", "configuration16.png", true, nullptr},
    {"EntryPage", "Entry", "editFindReplace16.png", true, nullptr},
    {"LinkPage", "Link", "link16.gif", true, nullptr},
    {"SitesPage", "Site Manager", "internet-web-browser16.png", true, nullptr},
    {"AuthorsPage", "Author Manager", "face-smile16.png", true, nullptr},
    {"TemplatesPage", "Template Manager", "text-x-generic-template16.png", true, nullptr},
    {"FtpPage", "FTP Server", "goUp16.png", true, nullptr},
    {"Html", "Insert HTML", "textHtml16.png", true, nullptr},
    {"HtmlHeadPage", "HTML head", "textHtml16.png", false, "Html"},
    {"BannerHeaderPage", "Banner Header", "textHtml16.png", false, "Html"},
    {"EntryContentPage", "Entry Content", "textHtml16.png", false, "Html"},
    {"SidebarPage", "Sidebar", "textHtml16.png", false, "Html"},
    {"BannerFooterPage", "Banner Footer", "textHtml16.png", false, "Html"},
    {"About", "About", "properties16.png", true, nullptr},
};

// Adds a submenu with a translated title and returns the reference bar.add gives back, which the
// callers fill with actions.
MenuManager& addMenu(MenuManager& bar, const char* title)
{
    return bar.add(std::make_unique<MenuManager>(tr(title)));
}

}  // namespace

MainWindow* mainWindow() { return g_mainWindow; }

// Without a loaded config only the separator "  By " remains; otherwise the product name, two
// spaces, "By ", then the home page address.
std::string windowTitle()
{
    const config::Config* c = config::config();
    return c ? c->productName() + "  By " + c->homePageAddress() : std::string("  By ");
}

// createActions runs first, so the menu and tool bar built below find their actions. g_mainWindow
// is set before authors, templates and sites are read, so anything they reach through mainWindow()
// sees this window.
MainWindow::MainWindow()
{
    createActions();
    db = std::make_unique<db::DB>();
    g_mainWindow = this;
    authors_ = std::make_unique<db::authors::AuthorsGuiNode>(db::authors::getAuthors());
    // From here what the start cannot do (a style sheet the template list cannot copy as it is
    // made) reaches the status line, kept until the line exists.
    engine::installOutputHooks(this);
    // A throwing constructor never runs the destructor, so the output hooks installed above are
    // removed here before the exception goes on; otherwise the engine would keep a pointer to a
    // window that was never finished.
    try {
        // Settings that could not be read are shown as defaults; the user must know. So must one
        // whose Global.config was made again or kept unread.
        for (const std::string& notice : {config::globalSettingsMessage(), config::unreadableSettingsMessage()})
            if (!notice.empty())
                showStatusError(notice);
        db::sites::prepareOutputFolder();
        // The template list deploys each template's style sheets as it is made.
        compileHtml::installCssDeployment();
        templates_ = std::make_unique<db::templates::TemplatesGuiNode>(db::templates::getTemplates());
        sites_ = std::make_unique<db::sites::SitesGuiNode>(db::sites::getSites());
        addMenuBar();
        addToolBar(ToolBarManager::Flat);
        addStatusLine();
        // The status line exists only from here; notices gathered before it existed are now put on
        // it, joined.
        showStartNotices();
        // A stored password that cannot be opened is kept; the status line is where the user
        // looks first.
        if (std::string unreadable = config::unreadablePasswordMessage(); !unreadable.empty())
            showStatusError(unreadable);
    } catch (...) {
        engine::installOutputHooks(nullptr);
        throw;
    }
    // Installed only after construction succeeded: a site switch asks the running busy operation
    // to stop, giving kStopSiteSwitched as the reason.
    extends::sites::setBusyOperationCanceller([this] { cancelBusyOperation(kStopSiteSwitched); });
    // From here a new error replaces the start notices, unless it is one of them (see
    // showStatusError).
    starting_ = false;
}

// Each global hook is cleared only if it still refers to this window, so hooks installed by a
// later window survive.
MainWindow::~MainWindow()
{
    if (engine::outputHooks() == this)
        engine::installOutputHooks(nullptr);
    if (g_mainWindow == this)
        g_mainWindow = nullptr;
    extends::sites::setBusyOperationCanceller(nullptr);
}

void MainWindow::run()
{
    setBlockOnOpen(true);
    open();
}

// Returns false, and keeps everything open, while a busy operation runs or when the user refuses
// to lose unsaved edits. Only after both checks pass are the database closed and the preview
// browser released, before the base class closes the shell.
bool MainWindow::close()
{
    if (busyCancel_) {
        // The operation is on the stack below this call: it must unwind before the database
        // and the shell go. endBusyOperation closes the window then.
        if (!closePending_) {
            closePending_ = true;
            cancelBusyOperation(kStopClosing);
        } else {
            // Closing again: the user will not wait for the file the upload is finishing.
            giveUpBusyOperation();
        }
        return false;
    }
    if (!storeEditsBeforeClosing())
        return false;
    if (db)
        db->close();
    subwindow::releasePreviewBrowser();
    return ApplicationWindow::close();
}

// True without a shell or when the edited node could be saved; otherwise the user is asked, and
// any answer other than No lets the window close.
bool MainWindow::storeEditsBeforeClosing()
{
    if (!getShell() || extends::tree::saveEditedNode())
        return true;
    db::tree::NodePtr held = editedNode.lock();
    using namespace platform::toolkit;
    int answer = openMessageBox(getShell(), IconWarning | ButtonYes | ButtonNo, "warning",
                                held->toString() + " not saved\n" + tr("Close anyway and lose the changes?"));
    return answer != ButtonNo;
}

// A null cancel becomes a no-op, so busyCancel_ is never empty while an operation runs and close()
// still defers. giveUp may stay empty; giveUpBusyOperation then does nothing.
void MainWindow::beginBusyOperation(std::function<void()> cancel, std::function<void()> giveUp)
{
    busyCancel_ = cancel ? std::move(cancel) : [] {};
    busyGiveUp_ = std::move(giveUp);
}

void MainWindow::giveUpBusyOperation()
{
    // The callback is copied first, so it stays alive even if it ends the operation and clears
    // busyGiveUp_ while running.
    if (auto giveUp = busyGiveUp_)
        platform::toolkit::guarded("MainWindow.giveUpBusyOperation", giveUp);
}

void MainWindow::cancelBusyOperation(const std::string& why)
{
    // Copied for the same reason as in giveUpBusyOperation. Without a registered operation the
    // call is a no-op and records no reason.
    auto cancel = busyCancel_;
    if (!cancel)
        return;
    // The first reason is kept until endBusyOperation: closing, then a site switch, leaves
    // kStopClosing in place.
    if (busyStopReason_.empty())
        busyStopReason_ = why;
    platform::toolkit::guarded("MainWindow.cancelBusyOperation", cancel);
}

// Clears the callbacks and the reason. If close() was deferred, the window is closed once, from
// the event loop.
void MainWindow::endBusyOperation()
{
    busyCancel_ = nullptr;
    busyGiveUp_ = nullptr;
    busyStopReason_.clear();
    if (!closePending_)
        return;
    closePending_ = false;
    // Queued, so that the operation's own frames are gone before the window closes.
    if (QMainWindow* shell = getShell())
        QTimer::singleShot(0, shell, [this] { platform::toolkit::guarded("MainWindow.close", [this] { close(); }); });
}

// A null window makes both constructor and destructor do nothing. Otherwise the operation is
// registered for the object's lifetime and ended on every exit path, exceptions included.
MainWindow::BusyOperation::BusyOperation(MainWindow* window, std::function<void()> cancel,
                                         std::function<void()> giveUp)
    : window_(window)
{
    if (window_)
        window_->beginBusyOperation(std::move(cancel), std::move(giveUp));
}

MainWindow::BusyOperation::~BusyOperation()
{
    // Run through guarded, so an exception from endBusyOperation is handled there rather than
    // escaping the destructor.
    if (window_)
        platform::toolkit::guarded("endBusyOperation", [this] { window_->endBusyOperation(); });
}

StatusLineManager* MainWindow::getStatusLineManager() const { return ApplicationWindow::getStatusLineManager(); }

// Without a status line the text is dropped.
void MainWindow::setStatus(const std::string& text)
{
    auto* statusLine = getStatusLineManager();
    if (!statusLine)
        return;
    // While the window is made, a message must not hide what the start could not do.
    if (starting_)
        statusLine->setMessage(text);
    else
        statusLine->replaceMessage({}, text);
}

// The notices stand only while the status line still shows exactly their joined text (or has no
// line yet). Example: notices A and B are shown; a later A is known, so A and B are shown again. A
// new C outside the start replaces them but keeps the list. The next error finds C shown, clears
// the list and is handled alone.
void MainWindow::showStatusError(const std::string& message)
{
    auto* statusLine = getStatusLineManager();
    const bool standing = !startNotices_.empty() && (!statusLine || statusLine->getErrorMessage() == startNotice());
    if (!standing)
        startNotices_.clear();
    const bool known = std::find(startNotices_.begin(), startNotices_.end(), message) != startNotices_.end();
    // A problem of the start joins the others; a later read that meets one of them again (the
    // tree read anew) leaves them all in view.
    if (starting_ || known) {
        if (!known)
            startNotices_.push_back(message);
        showStartNotices();
        return;
    }
    if (statusLine)
        statusLine->setErrorMessage("priorityHigh.gif", message);
}

// Joins the notices with newlines and no trailing one: {A, B} gives "A\nB"; no notices give an
// empty string.
std::string MainWindow::startNotice() const
{
    std::string joined;
    for (const std::string& notice : startNotices_)
        joined += (joined.empty() ? "" : "\n") + notice;
    return joined;
}

void MainWindow::showStartNotices()
{
    if (auto* statusLine = getStatusLineManager(); statusLine && !startNotices_.empty())
        statusLine->setErrorMessage("priorityHigh.gif", startNotice());
}

// Does nothing while bodyField is empty, before the edit controls exist or after they are gone.
void MainWindow::setBodyText(const std::string& text)
{
    if (bodyField)
        platform::toolkit::setText(bodyField.data(), text);
}

// Modal boxes with a single OK button; the answer is not used.
void MainWindow::showError(const std::string& message, const std::string& caption)
{
    using namespace platform::toolkit;
    openMessageBox(getShell(), IconError | ButtonOk, caption, message);
}

void MainWindow::showWarning(const std::string& message, const std::string& caption)
{
    using namespace platform::toolkit;
    openMessageBox(getShell(), IconWarning | ButtonOk, caption, message);
}

// Reaches the preference dialog only while its shared instance exists; otherwise the text is
// dropped.
void MainWindow::setPageErrorMessage(const std::string& text)
{
    if (auto* dialog = preference::MainDialog::shared())
        dialog->setPageError({text});
}

// The icon merges every size offered by both the .ico and the .png images. The window is first
// sized to its screen's available area, or the primary screen's if it has none.
void MainWindow::configureShell(QMainWindow& shell)
{
    ApplicationWindow::configureShell(shell);
    shell.setWindowTitle(QString::fromStdString(windowTitle()));
    QIcon icons;
    for (const char* key : {"vantle32.ico", "vantle32.png"}) {
        QIcon part = ui::ImageManager::getInstance().getImage(key);
        for (const QSize& size : part.availableSizes())
            icons.addPixmap(part.pixmap(size));
    }
    shell.setWindowIcon(icons);
    if (QScreen* screen = shell.screen() ? shell.screen() : QGuiApplication::primaryScreen())
        shell.resize(screen->availableGeometry().size());
    // The work area is the size of the whole window, frame included; Qt sizes the inside. A
    // window manager's frame is known only once the window is on screen: the inside then gives
    // up the frame's room, once, so that the status line stays within the work area.
    QMainWindow* window = &shell;
    // Shared by every copy of the listener, so the fit happens once. A Move that still shows no
    // frame (both sizes zero or less) leaves the fit to a later Move. Example: available 1920x1040
    // with a 16x39 frame gives an inside of 1904x1001.
    auto fitted = std::make_shared<bool>(false);
    platform::toolkit::addListener(window, QEvent::Move, [window, fitted](QEvent&) {
        const QSize frame = window->frameGeometry().size() - window->geometry().size();
        if (*fitted || (frame.width() <= 0 && frame.height() <= 0) || !window->screen())
            return;
        *fitted = true;
        window->resize(window->screen()->availableGeometry().size() - frame);
    });
}

// starting_ is set for the whole build, and StartEnds clears it on every exit, exceptions
// included. A build failure is logged and the frame is returned however far it got.
QWidget* MainWindow::createContents(QWidget* parent)
{
    // What the first reads of the tree cannot do joins what the constructor met.
    starting_ = true;
    struct StartEnds {
        bool& starting;
        ~StartEnds() { starting = false; }
    } startEnds{starting_};
    auto* outer = new QFrame(parent);
    outer->setFrameShape(QFrame::StyledPanel);
    auto* outerLayout = new QHBoxLayout(outer);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    try {
        auto* sash = new SashForm(Qt::Horizontal, outer);
        outerLayout->addWidget(sash);

        // The sash holds the tree viewer first and the tab folder second; the weights set below
        // follow that order.
        treeViewer = new platform::toolkit::TreeViewer(sash);
        treeControl = treeViewer->getControl();

        tabFolder = new TabFolder(sash);
        tabFolder->setSelectionBackground({Qt::green, Qt::darkGreen, Qt::darkCyan, Qt::cyan}, {25, 45, 100});

        auto* editSash = new SashForm(Qt::Horizontal);
        auto* textBody = new QFrame(editSash);
        textBody->setFrameShape(QFrame::StyledPanel);
        new QGridLayout(textBody);  // three columns: title, body and Save button
        addTextBodyControls(textBody, 3);
        propertiesScroller = new QScrollArea(editSash);
        propertiesScroller->setWidgetResizable(true);
        propertiesScroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        propertiesScroller->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        propertiesPane = new QWidget;
        new QGridLayout(propertiesPane);  // one column of property editors
        createPropertiesControl(propertiesPane);
        propertiesScroller->setWidget(propertiesPane);
        // Each resize recomputes the pane's minimum size, so the scroll area knows how far it can
        // scroll.
        platform::toolkit::addListener(propertiesScroller, QEvent::Resize, [this](QEvent&) { resizePropertiesArea(); });
        tabFolder->addTab(editSash, QString::fromStdString(tr("Edit")));

        previewPane = new QWidget;
        new QHBoxLayout(previewPane);
        previewPane->layout()->setContentsMargins(0, 0, 0, 0);
        tabFolder->addTab(previewPane, QString::fromStdString(tr("Preview")));
        // The preview browser is created once here; onPreviewShow runs whenever the Preview tab
        // comes into view.
        platform::toolkit::addListener(previewPane, QEvent::Show, [](QEvent&) { subwindow::onPreviewShow(); });
        subwindow::createPreviewBrowser();

        sourcePane = new QWidget;
        auto* sourceLayout = new QHBoxLayout(sourcePane);
        sourceLayout->setContentsMargins(0, 0, 0, 0);
        sourceView = new QPlainTextEdit(sourcePane);
        sourceView->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        sourceView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        sourceLayout->addWidget(sourceView);
        // The HTML source is regenerated each time the Source tab is shown, never while it is
        // hidden.
        platform::toolkit::addListener(sourceView, QEvent::Show, [this](QEvent&) { updateSourceView(); });
        tabFolder->addTab(sourcePane, QString::fromStdString(tr("Source")));
        tabFolder->setCurrentIndex(0);

        // Weights 6:2 give the text body three quarters of the edit area; 2:6 give the tree a
        // quarter of the window.
        editSash->setWeights({6, 2});
        sash->setWeights({2, 6});

        extends::tree::createTreeViewerVantles(*treeViewer);
        // A site switch reloads the root's children; the tree then shows the new site's.
        extends::sites::setTreeRefresher([viewer = treeViewer] {
            if (!viewer)
                return;
            viewer->refresh();
            extends::tree::afterSiteSwitch();
        });
        buildPreferenceManager();
        extends::MyMenuListener::getInstance().refresh();
    } catch (const std::exception& e) {
        config::logger().error("MainWindow createContents catch {}", e.what());
    }
    return outer;
}

// Menus appear in the order made here; only History and Edit get the menu bar listener.
std::unique_ptr<MenuManager> MainWindow::createMenuManager()
{
    auto bar = std::make_unique<MenuManager>();

    MenuManager& file = addMenu(*bar, "&File");
    file.add(compileHtmlAction());
    file.add(deleteItemAction());
    file.addSeparator();
    file.add(saveAction());
    file.add(exitAction());

    MenuManager& history = addMenu(*bar, "&History");
    history.add(backAction());
    history.add(forwardAction());
    history.addMenuListener(extends::MyMenuBarListener::getInstance());

    MenuManager& edit = addMenu(*bar, "&Edit");
    edit.add(stripRedundantSpaceAction());
    edit.addMenuListener(extends::MyMenuBarListener::getInstance());

    MenuManager& view = addMenu(*bar, "&View");
    view.add(viewLogAction());
    view.add(openCssDirectoryAction());
    view.add(openImagesDirectoryAction());
    view.add(openDatabaseDirectoryAction());
    view.add(openTemplateDirectoryAction());
    view.add(openLocaleDirectoryAction());
    view.add(openDownloadDirectoryAction());

    MenuManager& tools = addMenu(*bar, "&Tools");
    tools.add(optionsAction());
    tools.add(siteManagerAction());
    tools.add(authorManagerAction());
    tools.add(templateManagerAction());
    tools.add(ftpServerAction());

    MenuManager& help = addMenu(*bar, "Hel&p");
    help.add(homeAction());
    help.add(aboutAction());
    help.add(markdownSyntaxAction());
    return bar;
}

// The style comes from the caller; the constructor passes ToolBarManager::Flat.
std::unique_ptr<ToolBarManager> MainWindow::createToolBarManager(int style)
{
    auto bar = std::make_unique<ToolBarManager>(style);
    bar->add(backAction());
    bar->add(forwardAction());
    bar->addSeparator();
    bar->add(saveAction());
    bar->add(compileHtmlAction());
    bar->addSeparator();
    bar->add(deleteItemAction());
    bar->addSeparator();
    bar->add(optionsAction());
    bar->addSeparator();
    bar->add(openCssDirectoryAction());
    bar->add(openImagesDirectoryAction());
    bar->add(openDatabaseDirectoryAction());
    bar->addSeparator();
    bar->add(viewLogAction());
    bar->addSeparator();
    bar->add(aboutAction());
    bar->add(homeAction());
    return bar;
}

std::unique_ptr<StatusLineManager> MainWindow::createStatusLineManager()
{
    return std::make_unique<StatusLineManager>(&ui::ImageManager::getInstance().registry());
}

// Shows the selected node's body as HTML made from Markdown, without a header. With no selection
// or an empty body the previous text stays; exceptions are logged and otherwise ignored.
void MainWindow::updateSourceView()
{
    try {
        NodePtr node = getSelectedNode();
        if (!node)
            return;
        std::string body = nodeBody(*node);
        // An empty body leaves the view as it was.
        if (body.empty() || !sourceView)
            return;
        sourceView->setPlainText(QString::fromStdString(convert::Convert::markdownToHtml(body, convert::Convert::NoHeader)));
    } catch (const std::exception& e) {
        config::logger().error("updateSourceView catch {}", e.what());
    }
}

void MainWindow::resizePropertiesArea()
{
    if (!propertiesPane)
        return;
    // The minimum is reset first so the pane can shrink as well as grow; the new minimum is the
    // size hint plus 10 pixels of height, e.g. a 300x520 hint gives 300x530.
    propertiesPane->setMinimumSize(QSize(0, 0));
    QSize preferred = propertiesPane->sizeHint();
    propertiesPane->setMinimumSize(preferred.width(), preferred.height() + 10);
    if (QLayout* layout = propertiesPane->layout())
        layout->activate();
}

// Makes a fresh manager on each call. Parents must be added before their children, which the table
// order ensures: "Html" precedes its five children. Untranslated labels are used as they stand.
void MainWindow::buildPreferenceManager()
{
    preferenceManager = std::make_unique<PreferenceManager>();
    for (const PreferencePageEntry& page : kPreferencePages) {
        auto node = std::make_shared<PreferenceNode>(page.id, page.translated ? tr(page.label) : page.label,
                                                     ui::ImageManager::getInstance().getDescriptor(page.icon),
                                                     preference::pageFactory(page.id));
        if (page.parent)
            preferenceManager->addTo(page.parent, std::move(node));
        else
            preferenceManager->addToRoot(std::move(node));
    }
}

// The window is declared after the QApplication and so is destroyed before it. A database that
// cannot be opened is reported to the user and then rethrown, to be logged by the outer catch;
// main then returns 1. The caption height is 0 while no display exists.
int main(int argc, char** argv)
{
    try {
        QApplication display(argc, argv);
        platform::toolkit::setExceptionReporter([](const std::string& where, const std::string& what) {
            config::logger().error("{} catch {}", where, what);
        });
        corvel::sys::win32::setCaptionHeightProvider(
            [] { return displayExists() ? QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight) : 0; });
        std::unique_ptr<MainWindow> window;
        try {
            window = std::make_unique<MainWindow>();
        } catch (const db::DatabaseOpenError& e) {
            // Without its content the program cannot go on; say so before it ends.
            ui::reportStartupFailure(ui::startupFailureMessage(e.what()));
            throw;
        }
        window->run();
    } catch (const std::exception& e) {
        config::logger().error("main catch {}", e.what());
        return 1;
    }
    return 0;
}

}  // namespace tarnwick
