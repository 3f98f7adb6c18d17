#include "platform/toolkit/ApplicationWindow.h"

#include "platform/toolkit/Display.h"
#include "platform/toolkit/Guard.h"
#include "platform/toolkit/MenuManager.h"
#include "platform/toolkit/StatusLineManager.h"
#include "platform/toolkit/ToolBarManager.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <stdexcept>

namespace platform::toolkit {

// The shell: hands the title bar's close request to its window instead of closing itself.
class ApplicationWindowShell : public QMainWindow {
public:
    ApplicationWindowShell(ApplicationWindow& window, QWidget* parent) : QMainWindow(parent), window_(window) {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The window decides; when it closes, it disposes this shell itself.
        event->ignore();
        guarded("handleShellCloseEvent", [this] { window_.handleShellCloseEvent(); });
    }

private:
    ApplicationWindow& window_;
};

ApplicationWindow::ApplicationWindow(QWidget* parentShell) : parentShell_(parentShell) {}

ApplicationWindow::~ApplicationWindow()
{
    if (!displayExists())
        return;
    delete shell_.data();
    delete closingShell_.data();
}

void ApplicationWindow::addMenuBar()
{
    if (!menuBarManager_)
        menuBarManager_ = createMenuManager();
}

void ApplicationWindow::addToolBar(int style)
{
    if (!toolBarManager_)
        toolBarManager_ = createToolBarManager(style);
}

void ApplicationWindow::addStatusLine()
{
    if (!statusLineManager_)
        statusLineManager_ = createStatusLineManager();
}

std::unique_ptr<MenuManager> ApplicationWindow::createMenuManager() { return std::make_unique<MenuManager>(); }

std::unique_ptr<ToolBarManager> ApplicationWindow::createToolBarManager(int style)
{
    return std::make_unique<ToolBarManager>(style);
}

std::unique_ptr<StatusLineManager> ApplicationWindow::createStatusLineManager()
{
    return std::make_unique<StatusLineManager>();
}

void ApplicationWindow::setStatus(const std::string& message)
{
    if (auto* statusLine = getStatusLineManager())
        statusLine->setMessage(message);
}

int ApplicationWindow::open()
{
    if (!displayExists())
        throw std::logic_error("a window was opened before the application exists");
    if (!shell_)
        create();
    if (shell_)
        shell_->show();
    if (blockOnOpen_)
        runEventLoop();
    return returnCode_;
}

void ApplicationWindow::create()
{
    auto* shell = new ApplicationWindowShell(*this, parentShell_);
    shell_ = shell;
    configureShell(*shell);
    QWidget* contents = createContents(shell);
    shell->setCentralWidget(contents ? contents : new QWidget(shell));
}

void ApplicationWindow::configureShell(QMainWindow& shell)
{
    if (menuBarManager_)
        shell.setMenuBar(menuBarManager_->createMenuBar(&shell));
    if (toolBarManager_)
        shell.addToolBar(Qt::TopToolBarArea, toolBarManager_->createControl(&shell));
    if (statusLineManager_)
        shell.statusBar()->addWidget(statusLineManager_->createControl(&shell), 1);
}

QWidget* ApplicationWindow::createContents(QWidget* parent) { return new QWidget(parent); }

void ApplicationWindow::handleShellCloseEvent()
{
    setReturnCode(CANCEL);
    close();
}

bool ApplicationWindow::close()
{
    if (!shell_)
        return true;
    // Deleting the shell here could pull it from under its own event handler (the title-bar
    // close, a menu's action); it is hidden now and deleted once control is back in the loop.
    closingShell_ = shell_;
    shell_ = nullptr;
    closingShell_->hide();
    closingShell_->deleteLater();
    if (loop_)
        loop_->quit();
    return true;
}

void ApplicationWindow::runEventLoop()
{
    if (!shell_)
        return;
    QEventLoop loop;
    loop_ = &loop;
    loop.exec();
    loop_ = nullptr;
    // The loop has ended, so nothing of the shell is on the stack any more.
    delete closingShell_.data();
}

}  // namespace platform::toolkit
