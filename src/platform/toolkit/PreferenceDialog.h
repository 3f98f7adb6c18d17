// The preference dialog: a tree of the manager's pages on the left, the selected page on the
// right under its title and message line, and a button bar (OK, Cancel) at the bottom.
//
// Life of a dialog: made for one opening over a manager that outlives it, given the store its
// pages edit (setPreferenceStore, also while open) and optionally the page to show first;
// create() builds the shell (configureShell, getShellStyle, the page tree, createButtonBar)
// and shows the first page, whose page object the node makes then; open() runs it modally and
// returns the return code when it has been closed. OK, however it is reached, has every page
// that was made check its values as they stand (checkValues), asks each to store them
// (performOk) only once every such page is valid, then saves every page's store that has
// unsaved changes, and closes (a store that cannot be saved keeps the dialog open, saveFailed);
// Cancel (also the close box and Escape) asks the pages' performCancel and closes. Closing lets
// every page of the manager go (with its widgets) and disposes the shell; the object itself
// may then only be destroyed. User-interface thread only; not copyable.
#pragma once

#include "platform/store/PreferenceStore.h"
#include "platform/toolkit/PreferenceManager.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include <map>
#include <memory>
#include <string>

namespace platform::toolkit {

class PreferencePage;
class PreferenceDialogShell;

class PreferenceDialog {
public:
    static constexpr int OK_ID = 0;
    static constexpr int CANCEL_ID = 1;
    static constexpr int HELP_ID = 17;
    static constexpr int OK = 0;
    static constexpr int CANCEL = 1;

    PreferenceDialog(QWidget* parentShell, PreferenceManager& manager);
    virtual ~PreferenceDialog();
    PreferenceDialog(const PreferenceDialog&) = delete;
    PreferenceDialog& operator=(const PreferenceDialog&) = delete;

    void setPreferenceStore(std::shared_ptr<store::PreferenceStore> store) { store_ = std::move(store); }
    const std::shared_ptr<store::PreferenceStore>& getPreferenceStore() const { return store_; }
    // The id of the node whose page is shown first (empty: the first node).
    void setSelectedNode(std::string id) { selectedNodeId_ = std::move(id); }
    PreferenceManager& getPreferenceManager() { return manager_; }

    // Builds the shell when it does not exist yet (it is not shown).
    void create();
    // create, then runs the shell modally; returns the return code once it has been closed.
    int open();
    // Lets the pages go and disposes the shell; true.
    virtual bool close();

    QDialog* getShell() const { return shell_; }
    int getReturnCode() const { return returnCode_; }
    void setReturnCode(int code) { returnCode_ = code; }

    // The page shown, or null.
    PreferencePage* getCurrentPage() const { return currentPage_; }
    // Shows the node's page, making it first, and marks its item in the tree; false when the
    // current page may not be left or the node has no page (the tree then keeps marking the
    // page shown).
    bool showPage(const std::shared_ptr<PreferenceNode>& node);
    QTreeWidget* getTreeControl() const { return tree_; }
    // The button of the bar with this id, or null.
    QPushButton* getButton(int id) const;
    // The shown page's title and message (its error message when it has one).
    void updateMessage();
    // OK is enabled while the shown page is valid.
    void updateButtons();
    // The text of the message line.
    std::string getMessageText() const;

    // The button bar's buttons: OK, Cancel, Help go to okPressed, cancelPressed, helpPressed.
    virtual void buttonPressed(int id);
    // As showPage (kept for the pages that bring another page to the front).
    bool revealPage(const std::shared_ptr<PreferenceNode>& node);

protected:
    virtual void configureShell(QDialog& shell);
    // Title bar and border of the shell: a dialog trim with close and maximise boxes.
    virtual Qt::WindowFlags getShellStyle() const;
    // The bar below the page; the base holds OK and Cancel at its right.
    virtual QWidget* createButtonBar(QWidget* parent);
    // A push button of the bar, registered under its id (the caller places it).
    QPushButton* createButton(QWidget* parent, int id, const std::string& label, bool defaultButton);
    // Every page that was made checks its values again first (PreferencePage::checkValues);
    // while one is invalid nothing is stored: that page (the shown one when it is invalid)
    // comes to the front with its error, and the dialog stays open.
    virtual void okPressed();
    // A store that OK could not save (`reason`: the file and why): the dialog stays open with the
    // values in its fields, so that OK may be pressed again once the cause is mended. The base
    // shows the reason in an error box.
    virtual void saveFailed(const store::PreferenceStore& store, const std::string& reason);
    virtual void cancelPressed();
    virtual void helpPressed() {}

private:
    friend class PreferenceDialogShell;
    void fillTree();
    // Grows the shell, within the screen, until every page name of the tree and the shown page
    // fit without scroll bars; it never shrinks what the user made larger.
    void fitContents();
    // The tree's current or selected item changed: the page of the item chosen is shown when
    // the shown page may be left, and the tree then marks the page shown.
    void followTree();
    QTreeWidgetItem* itemOf(const std::shared_ptr<PreferenceNode>& node) const;
    // Makes the shown page's item the tree's current and only selected item.
    void markShownPage();
    // While OK is greyed, the shown page checks its values again (OK follows them).
    void checkShownPage();

    QPointer<QWidget> parentShell_;
    PreferenceManager& manager_;
    std::shared_ptr<store::PreferenceStore> store_;
    std::string selectedNodeId_;
    QPointer<QDialog> shell_;
    QPointer<QTreeWidget> tree_;
    QPointer<QStackedWidget> pageContainer_;
    QPointer<QLabel> titleLabel_;
    QPointer<QLabel> messageLabel_;
    std::map<int, QPointer<QPushButton>> buttons_;
    std::map<QTreeWidgetItem*, std::shared_ptr<PreferenceNode>> nodesByItem_;
    PreferencePage* currentPage_ = nullptr;
    std::shared_ptr<PreferenceNode> currentNode_;
    int returnCode_ = OK;
    bool running_ = false;
};

}  // namespace platform::toolkit
