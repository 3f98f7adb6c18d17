// The program's entry and its main window.
//
// tarnwick::main runs after the configuration's start-up: it creates the QApplication (the
// display), then the one MainWindow, runs it until the user closes it, and disposes the display
// on its way out. MainWindow holds the content tree on the left, the "Edit", "Preview" and
// "Source" tabs on the right, the menu bar, tool bar and status line. It lives for the run;
// mainWindow() reaches it from everywhere else. It serves the engine's output hooks while it
// exists (installed by the constructor, removed by the destructor).
//
// Widget fields are QPointers: they belong to the shell and read as null once it is gone.
// Everything runs on the user-interface thread, and the window is re-entered from the waits of
// a long operation (the upload), which is why closing first cancels such an operation.
#pragma once

#include "platform/toolkit/ApplicationWindow.h"
#include "platform/toolkit/PreferenceManager.h"
#include "platform/toolkit/StatusLineManager.h"
#include "platform/toolkit/TabFolder.h"
#include "platform/toolkit/TreeViewer.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/authors/AuthorsGuiNode.h"
#include "tarnwick/db/sites/SitesGuiNode.h"
#include "tarnwick/db/templates/TemplatesGuiNode.h"
#include "tarnwick/db/tree/TreeGuiNodeFwd.h"
#include "tarnwick/engine/OutputHooks.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeView>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarnwick {

class MainWindow : public platform::toolkit::ApplicationWindow, public engine::OutputHooks {
public:
    // Makes the actions, opens the database (creating the active site's tables when missing),
    // registers the window as mainWindow(), makes the author, template and site list models and
    // asks for the menu bar, the flat tool bar and the status line. Throws
    // db::DatabaseOpenError when the database cannot be opened. Needs the QApplication only
    // when opened.
    MainWindow();
    ~MainWindow() override;

    // Opens the window and returns when it has been closed.
    virtual void run();
    // Closes the database, releases the preview browser and disposes the shell; the Exit action
    // and the title bar both come here. While a long operation waits, it is stopped first (the
    // upload completes the file it is sending) and the window closes once it has unwound (the
    // result is then false: not closed yet). A
    // node the editors hold with unsaved edits is stored first; when that fails the user
    // chooses to close anyway (the edit is lost) or to stay (false).
    bool close() override;
    platform::toolkit::StatusLineManager* getStatusLineManager() const override;

    // A long operation that dispatches events while it waits (the upload) registers here how to
    // cancel it and how to give up at once what it still finishes after a cancel, and tells when
    // it has ended (BusyOperation does both for a scope).
    void beginBusyOperation(std::function<void()> cancel, std::function<void()> giveUp = {});
    void endBusyOperation();
    bool isBusy() const { return static_cast<bool>(busyCancel_); }
    // Asks the waiting operation to stop, saying why (shown as "upload stopped: " + why); it
    // unwinds by itself. The first reason given is kept until the operation ends.
    void cancelBusyOperation(const std::string& why);
    // Asks the operation to drop at once what it still finishes (closing the window a second
    // time does).
    void giveUpBusyOperation();
    const std::string& busyStopReason() const { return busyStopReason_; }
    // The reasons the program itself gives.
    static constexpr const char* kStopClosing = "the window is closing";
    static constexpr const char* kStopNodeDeleted = "a node was deleted";
    static constexpr const char* kStopSiteSwitched = "the site is switched";

    // Marks a long operation for the lifetime of the object; a null window does nothing.
    class BusyOperation {
    public:
        BusyOperation(MainWindow* window, std::function<void()> cancel, std::function<void()> giveUp = {});
        ~BusyOperation();
        BusyOperation(const BusyOperation&) = delete;
        BusyOperation& operator=(const BusyOperation&) = delete;

    private:
        MainWindow* window_;
    };

    // Output hooks of the engine. What the start could not do (while the window is made: the
    // constructor and createContents) is gathered, and shown together as the status line's
    // error, one line each, so that no problem of the start hides another; a later report
    // replaces them, except one that repeats one of them while they stand.
    void setStatus(const std::string& text) override;
    void showStatusError(const std::string& message) override;
    void setBodyText(const std::string& text) override;
    void showError(const std::string& message, const std::string& caption) override;
    void showWarning(const std::string& message, const std::string& caption) override;
    void setPageErrorMessage(const std::string& text) override;

    // Show handler of the "Source" tab's text.
    virtual void updateSourceView();
    // Resize handler of the properties area: its content keeps its preferred size plus 10 pixels
    // of height, and scrolls when the area is smaller.
    virtual void resizePropertiesArea();
    // Builds the page tree of the preference dialog.
    virtual void buildPreferenceManager();
    // The "Edit" tab's editors (made in ui/PropertyEditors.cpp): title, body and the Save
    // button on a grid of `columns` columns; the property editors in `parent`; the Selection
    // handler of "&More Properties", which shows or hides the part below it (its place stays).
    virtual void addTextBodyControls(QWidget* composite, int columns);
    virtual void createPropertiesControl(QWidget* parent);
    virtual void toggleMoreProperties();

    std::unique_ptr<platform::toolkit::PreferenceManager> preferenceManager;
    // The database object of the run; closed by close().
    std::unique_ptr<db::DB> db;
    // The content tree: its viewer (a child of its control) and that control.
    QPointer<platform::toolkit::TreeViewer> treeViewer;
    QPointer<QTreeView> treeControl;
    QPointer<platform::toolkit::TabFolder> tabFolder;
    // The node the "Edit" tab's editors were filled from (initProperties); every edit goes to
    // it, never to a node found by its title. Weak: a node dropped from the tree takes no edit.
    std::weak_ptr<db::tree::TreeGuiNode> editedNode;
    // The editors of the "Edit" tab. titleLabel shows the title of the node the editors show;
    // the body-text hook writes into bodyField.
    QPointer<QPushButton> saveButton;
    QPointer<QLineEdit> titleField;
    QPointer<QPlainTextEdit> bodyField;
    QPointer<QLabel> titleLabel;
    QPointer<QLineEdit> keywordsField;
    QPointer<QLineEdit> basenameField;
    QPointer<QComboBox> statusCombo;
    QPointer<QComboBox> authorCombo;
    QPointer<QComboBox> templateCombo;
    QPointer<QPlainTextEdit> descriptionField;
    QPointer<QPlainTextEdit> linksField;
    QPointer<QPlainTextEdit> navField;
    QPointer<QPlainTextEdit> htmlHeadEndField;
    QPointer<QPlainTextEdit> headerInnerEndField;
    QPointer<QPlainTextEdit> entryBodyTopField;
    QPointer<QPlainTextEdit> entryBodyCenterField;
    QPointer<QPlainTextEdit> entryBodyEndField;
    QPointer<QPlainTextEdit> betaColumnsLeftEndField;
    QPointer<QPlainTextEdit> betaColumnsRightEndField;
    QPointer<QPlainTextEdit> footerContentEndField;
    QPointer<QPlainTextEdit> footerContentPoweredEndField;
    QPointer<QLineEdit> aboutIdField;
    QPointer<QLineEdit> stickyIdField;
    QPointer<QWidget> previewPane;
    QPointer<QWidget> sourcePane;
    QPointer<QWidget> propertiesPane;
    QPointer<QPlainTextEdit> sourceView;
    QPointer<QScrollArea> propertiesScroller;
    QPointer<QWidget> morePropertiesPane;

protected:
    void configureShell(QMainWindow& shell) override;
    QWidget* createContents(QWidget* parent) override;
    std::unique_ptr<platform::toolkit::MenuManager> createMenuManager() override;
    std::unique_ptr<platform::toolkit::ToolBarManager> createToolBarManager(int style) override;
    std::unique_ptr<platform::toolkit::StatusLineManager> createStatusLineManager() override;

private:
    // The held node's unsaved edit is stored, or the user lets it go; false: stay open.
    bool storeEditsBeforeClosing();

    // The list models live as long as the window (and the database, declared before them).
    std::unique_ptr<db::authors::AuthorsGuiNode> authors_;
    std::unique_ptr<db::templates::TemplatesGuiNode> templates_;
    std::unique_ptr<db::sites::SitesGuiNode> sites_;
    // The gathered problems of the start, joined by line feeds, and showing them.
    std::string startNotice() const;
    void showStartNotices();

    std::function<void()> busyCancel_;
    std::function<void()> busyGiveUp_;
    bool closePending_ = false;
    std::string busyStopReason_;
    // While the window is made; see showStatusError.
    bool starting_ = true;
    // The problems of the start, in the order met, while the status line shows them.
    std::vector<std::string> startNotices_;
};

// The one main window while it exists, else null.
MainWindow* mainWindow();

// The shell's title: the configuration's product name, "  By " and its home-page address
// (only "  By " while there is no configuration object).
std::string windowTitle();

// The program's entry, after the configuration's start-up: creates the display and the main
// window and runs it. Returns 0 once the window has closed; a failure (the database cannot be
// opened, or any other exception) is logged as "main catch ..." and returns 1. A database that
// cannot be opened is reported as a start-up failure first (ui::reportStartupFailure).
int main(int argc, char** argv);

}  // namespace tarnwick
