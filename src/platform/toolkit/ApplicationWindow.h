// The application window: a top-level shell (a QMainWindow) with an optional menu bar, tool bar
// and status line, each described by its manager, and the contents that a subclass builds.
//
// Life of a window: the constructor of a subclass asks for the bars (addMenuBar, addToolBar,
// addStatusLine), which call the create*Manager operations at once; open() creates the shell,
// calls configureShell (whose base version puts the bars' widgets on the shell) and then
// createContents, shows the shell and, with block-on-open, runs an event loop until the shell is
// disposed. close() disposes the shell and ends that loop; the title bar's close button calls
// handleShellCloseEvent, which calls close(). The window object outlives its shell; it must be
// destroyed while the QApplication exists. User-interface thread only; not copyable.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <string>

class QEventLoop;

namespace platform::toolkit {

class MenuManager;
class StatusLineManager;
class ToolBarManager;
class ApplicationWindowShell;

class ApplicationWindow {
public:
    static constexpr int OK = 0;
    static constexpr int CANCEL = 1;

    explicit ApplicationWindow(QWidget* parentShell = nullptr);
    virtual ~ApplicationWindow();
    ApplicationWindow(const ApplicationWindow&) = delete;
    ApplicationWindow& operator=(const ApplicationWindow&) = delete;

    void addMenuBar();
    void addToolBar(int style);
    void addStatusLine();
    MenuManager* getMenuBarManager() const { return menuBarManager_.get(); }
    ToolBarManager* getToolBarManager() const { return toolBarManager_.get(); }
    virtual StatusLineManager* getStatusLineManager() const { return statusLineManager_.get(); }

    void setBlockOnOpen(bool block) { blockOnOpen_ = block; }
    // Creates and shows the shell; with block-on-open, returns only when it has been disposed.
    // Returns the return code.
    int open();
    // Disposes the shell (if any) and ends the event loop of open(); returns true when the
    // window is closed.
    virtual bool close();

    // The shell while it exists, else null.
    QMainWindow* getShell() const { return shell_; }
    QWidget* getParentShell() const { return parentShell_; }
    int getReturnCode() const { return returnCode_; }
    void setReturnCode(int code) { returnCode_ = code; }

    // The status line's message.
    void setStatus(const std::string& message);

protected:
    // Puts the menu bar, tool bar and status line on the shell; subclasses call it first.
    virtual void configureShell(QMainWindow& shell);
    // Builds the window's contents in `parent`; the result becomes the shell's central widget.
    virtual QWidget* createContents(QWidget* parent);
    virtual std::unique_ptr<MenuManager> createMenuManager();
    virtual std::unique_ptr<ToolBarManager> createToolBarManager(int style);
    virtual std::unique_ptr<StatusLineManager> createStatusLineManager();
    // The title bar's close button: close(); the shell stays open when close() gives false.
    virtual void handleShellCloseEvent();

private:
    friend class ApplicationWindowShell;
    void create();
    void runEventLoop();

    QPointer<QWidget> parentShell_;
    QPointer<QMainWindow> shell_;
    // A shell that close() has let go of, until it is really deleted.
    QPointer<QMainWindow> closingShell_;
    std::unique_ptr<MenuManager> menuBarManager_;
    std::unique_ptr<ToolBarManager> toolBarManager_;
    std::unique_ptr<StatusLineManager> statusLineManager_;
    QEventLoop* loop_ = nullptr;
    bool blockOnOpen_ = false;
    int returnCode_ = OK;
};

}  // namespace platform::toolkit
