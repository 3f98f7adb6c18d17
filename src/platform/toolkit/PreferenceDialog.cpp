/*
 * Builds a modal dialog: a tree whose items map to preference nodes through nodesByItem_, a
 * stacked area holding the made pages, and a button bar. followTree and showPage move between
 * pages, and markShownPage pulls the tree back, under a signal blocker, to the page actually
 * shown. Buttons, Escape, the close box and Return all lead into buttonPressed or checkShownPage.
 * okPressed validates, stores and saves, while close lets the pages go and ends or schedules
 * deletion of the shell. open runs create, exec and close; a close during exec only ends exec, and
 * open deletes the shell itself.
 */
#include "platform/toolkit/PreferenceDialog.h"

#include "platform/toolkit/Guard.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/PreferencePage.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>
#include <QScreen>
#include <QStyle>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <functional>
#include <vector>

namespace platform::toolkit {

// The shell: Escape and the close box cancel through the dialog's own Cancel.
class PreferenceDialogShell : public QDialog {
public:
    PreferenceDialogShell(PreferenceDialog& owner, QWidget* parent, Qt::WindowFlags flags)
        : QDialog(parent, flags), owner_(owner)
    {
    }

    void reject() override
    {
        // Escape and the close box do not close the dialog directly; cancelPressed decides, so a
        // page refusing performCancel keeps it open.
        guarded("PreferenceDialog cancel", [this] { owner_.buttonPressed(PreferenceDialog::CANCEL_ID); });
    }

protected:
    // Return reaches OK also while it is greyed, once the shown page checks out as it stands
    // (a folder made since OK was refused): the page checks again before the key presses OK.
    void keyPressEvent(QKeyEvent* event) override
    {
        // The re-check runs before the base handling, so an OK enabled by it is pressed as default
        // button by this same key.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            guarded("PreferenceDialog Return", [this] { owner_.checkShownPage(); });
        QDialog::keyPressEvent(event);
    }

private:
    PreferenceDialog& owner_;
};

PreferenceDialog::PreferenceDialog(QWidget* parentShell, PreferenceManager& manager)
    : parentShell_(parentShell), manager_(manager)
{
}

PreferenceDialog::~PreferenceDialog()
{
    // close runs only while a shell exists; the QPointer reads null once the shell is gone, and
    // deleting null does nothing.
    if (shell_)
        guarded("PreferenceDialog close", [this] { close(); });
    delete shell_.data();
}

Qt::WindowFlags PreferenceDialog::getShellStyle() const
{
    return Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
           Qt::WindowMaximizeButtonHint;
}

void PreferenceDialog::configureShell(QDialog& shell)
{
    shell.setWindowTitle(QStringLiteral("Preferences"));
    // Application-modal: every other window of the program is blocked while the dialog is shown.
    shell.setWindowModality(Qt::ApplicationModal);
}

void PreferenceDialog::create()
{
    // A second call keeps the existing shell and page.
    if (shell_)
        return;
    shell_ = new PreferenceDialogShell(*this, parentShell_, getShellStyle());
    configureShell(*shell_);

    auto* outer = new QVBoxLayout(shell_);
    auto* split = new QSplitter(Qt::Horizontal, shell_);
    outer->addWidget(split, 1);

    tree_ = new QTreeWidget(split);
    tree_->setHeaderHidden(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* right = new QWidget(split);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    titleLabel_ = new QLabel(right);
    titleLabel_->setTextFormat(Qt::PlainText);
    QFont bold = titleLabel_->font();
    bold.setBold(true);
    titleLabel_->setFont(bold);
    messageLabel_ = new QLabel(right);
    messageLabel_->setTextFormat(Qt::PlainText);
    messageLabel_->setWordWrap(true);
    auto* line = new QFrame(right);
    line->setFrameShape(QFrame::HLine);
    pageContainer_ = new QStackedWidget(right);
    rightLayout->addWidget(titleLabel_);
    rightLayout->addWidget(messageLabel_);
    rightLayout->addWidget(line);
    rightLayout->addWidget(pageContainer_, 1);
    split->setStretchFactor(0, 1);
    // The tree gets one part of the width and the page side four.
    split->setStretchFactor(1, 4);

    outer->addWidget(createButtonBar(shell_));

    // The tree is filled before the signals are connected, so creating items does not start page
    // switching.
    fillTree();
    // A click moves the current item first and the selection after it, the keyboard the other
    // way round: either change asks for the page, and the tree is brought back in line after
    // each, so that what it marks is always the page shown.
    auto follow = [this] { guarded("PreferenceDialog selection", [this] { followTree(); }); };
    // tree_ as context object ends both connections with the tree.
    QObject::connect(tree_, &QTreeWidget::currentItemChanged, tree_, follow);
    QObject::connect(tree_, &QTreeWidget::itemSelectionChanged, tree_, follow);

    // The first node in pre-order is the default; a node whose id equals selectedNodeId_ replaces
    // it. With nodes a, b, c and id "b", b is shown; with id "z" or none, a is shown.
    std::shared_ptr<PreferenceNode> first;
    for (const auto& node : manager_.getElements(PreferenceManager::Order::PreOrder)) {
        if (!first)
            first = node;
        if (!selectedNodeId_.empty() && node->getId() == selectedNodeId_) {
            first = node;
            break;
        }
    }
    if (first)
        showPage(first);
}

void PreferenceDialog::fillTree()
{
    // A std::function lets the lambda call itself for the sub-nodes.
    std::function<void(const PreferenceNode&, QTreeWidgetItem*)> add = [&](const PreferenceNode& parent,
                                                                            QTreeWidgetItem* parentItem) {
        for (const auto& node : parent.getSubNodes()) {
            // The manager's root gets no item; its sub-nodes become top-level items.
            auto* item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(tree_);
            item->setText(0, QString::fromStdString(node->getLabelText()));
            if (!node->getImageDescriptor().isNull())
                item->setIcon(0, node->getImageDescriptor().createImage());
            nodesByItem_[item] = node;
            add(*node, item);
        }
    };
    add(manager_.getRoot(), nullptr);
    tree_->expandAll();
}

void PreferenceDialog::followTree()
{
    QTreeWidgetItem* shown = itemOf(currentNode_);
    QTreeWidgetItem* chosen = tree_->currentItem();
    // The current item is preferred; when it is null or already the shown page, the first selected
    // item is used. Clicking B while A is shown: current B shows B, and the later selection change
    // finds B already shown and changes nothing.
    if (!chosen || chosen == shown) {
        const auto selected = tree_->selectedItems();
        chosen = selected.isEmpty() ? nullptr : selected.first();
    }
    if (chosen && chosen != shown) {
        auto it = nodesByItem_.find(chosen);
        if (it != nodesByItem_.end())
            showPage(it->second);
    }
    // Also after a refused switch, so the tree goes back to marking the page still shown.
    markShownPage();
}

QTreeWidgetItem* PreferenceDialog::itemOf(const std::shared_ptr<PreferenceNode>& node) const
{
    // Linear search over the map; a node without an item gives null.
    if (!node)
        return nullptr;
    for (const auto& [item, n] : nodesByItem_)
        if (n == node)
            return item;
    return nullptr;
}

void PreferenceDialog::markShownPage()
{
    QTreeWidgetItem* shown = itemOf(currentNode_);
    if (!shown || !tree_)
        return;
    const auto selected = tree_->selectedItems();
    // Nothing is reset when the tree already marks exactly the shown page.
    if (tree_->currentItem() == shown && selected.size() == 1 && selected.first() == shown)
        return;
    // Blocking the tree's signals keeps setCurrentItem from re-entering followTree.
    QSignalBlocker block(tree_);
    tree_->setCurrentItem(shown);
}

bool PreferenceDialog::revealPage(const std::shared_ptr<PreferenceNode>& node) { return showPage(node); }

void PreferenceDialog::fitContents()
{
    if (!shell_ || !tree_)
        return;
    // The widest page name with its indentation, icon and margins, and room for a scroll bar.
    int names = static_cast<QAbstractItemView*>(tree_)->sizeHintForColumn(0) + 2 * tree_->frameWidth() +
                tree_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    // The minimum width only ever grows.
    if (tree_->minimumWidth() < names)
        tree_->setMinimumWidth(names);
    if (auto* layout = shell_->layout())
        layout->activate();
    // expandedTo never makes the shell smaller than its present size.
    QSize wanted = shell_->size().expandedTo(shell_->sizeHint());
    // A table's size hint ignores its columns: the width its columns lack is added.
    if (QWidget* page = currentPage_ ? currentPage_->getControl() : nullptr) {
        int lacking = 0;
        for (auto* table : page->findChildren<QTableView*>()) {
            // Example: header length 500, frame 1 on each side, vertical header 30, no scroll bar
            // gives 532; in a table 400 wide, 132 is lacking.
            int needed = table->horizontalHeader()->length() + 2 * table->frameWidth() +
                         (table->verticalHeader()->isVisible() ? table->verticalHeader()->width() : 0) +
                         (table->verticalScrollBar()->isVisible() ? table->verticalScrollBar()->width() : 0);
            lacking = std::max(lacking, needed - table->width());
        }
        if (lacking > 0)
            wanted.setWidth(std::max(wanted.width(), shell_->width() + lacking));
    }
    if (QScreen* screen = shell_->screen())
        wanted = wanted.boundedTo(screen->availableGeometry().size());
    if (wanted != shell_->size())
        shell_->resize(wanted);
}

bool PreferenceDialog::showPage(const std::shared_ptr<PreferenceNode>& node)
{
    if (!node || !shell_)
        return false;
    // Showing the same node again skips okToLeave and only re-marks the tree.
    if (node == currentNode_) {
        markShownPage();
        return true;
    }
    // The current page may refuse to be left; the tree is then corrected by the caller's
    // markShownPage.
    if (currentPage_ && !currentPage_->okToLeave())
        return false;
    node->createPage();
    const auto& page = node->getPage();
    if (!page)
        return false;
    page->setContainer(this);
    // A page with no title of its own takes the node's label.
    if (page->getTitle().empty())
        page->setTitle(node->getLabelText());
    // The control is made once and reused on later visits.
    if (!page->getControl()) {
        page->createControl(pageContainer_);
        pageContainer_->addWidget(page->getControl());
    }
    pageContainer_->setCurrentWidget(page->getControl());
    // currentNode_ is set before markShownPage, which looks it up.
    currentNode_ = node;
    currentPage_ = page.get();
    markShownPage();
    updateMessage();
    updateButtons();
    // Runs after the message and buttons change, so the new texts count in the size.
    fitContents();
    return true;
}

QPushButton* PreferenceDialog::getButton(int id) const
{
    auto it = buttons_.find(id);
    // A deleted button reads null through its QPointer.
    return it == buttons_.end() ? nullptr : it->second.data();
}

void PreferenceDialog::updateMessage()
{
    if (!titleLabel_ || !messageLabel_)
        return;
    titleLabel_->setText(currentPage_ ? QString::fromStdString(currentPage_->getTitle()) : QString());
    bool error = currentPage_ && !currentPage_->getErrorMessage().empty();
    // An error message shows in red; an ordinary message uses the default colour.
    messageLabel_->setStyleSheet(error ? QStringLiteral("color: red;") : QString());
    messageLabel_->setText(QString::fromStdString(getMessageText()));
}

std::string PreferenceDialog::getMessageText() const
{
    if (!currentPage_)
        return {};
    return currentPage_->getErrorMessage().empty() ? currentPage_->getMessage() : currentPage_->getErrorMessage();
}

void PreferenceDialog::updateButtons()
{
    if (QPushButton* ok = getButton(OK_ID))
        ok->setEnabled(!currentPage_ || currentPage_->isValid());
}

QWidget* PreferenceDialog::createButtonBar(QWidget* parent)
{
    auto* bar = new QWidget(parent);
    bar->setFont(parent->font());
    auto* layout = new QHBoxLayout(bar);
    layout->addStretch(1);
    layout->addWidget(createButton(bar, OK_ID, "OK", true));
    layout->addWidget(createButton(bar, CANCEL_ID, "Cancel", false));
    return bar;
}

QPushButton* PreferenceDialog::createButton(QWidget* parent, int id, const std::string& label, bool defaultButton)
{
    auto* button = new QPushButton(QString::fromStdString(label), parent);
    button->setFont(parent->font());
    button->setDefault(defaultButton);
    // Only OK is default and auto-default, so Return anywhere in the dialog presses it.
    button->setAutoDefault(defaultButton);
    QObject::connect(button, &QPushButton::clicked, button,
                     [this, id] { guarded("PreferenceDialog button", [&] { buttonPressed(id); }); });
    // A second button under the same id replaces the first in the map.
    buttons_[id] = button;
    return button;
}

void PreferenceDialog::buttonPressed(int id)
{
    switch (id) {
    case OK_ID:
        okPressed();
        break;
    case CANCEL_ID:
        cancelPressed();
        break;
    case HELP_ID:
        // The base helpPressed does nothing, and the base bar has no Help button.
        helpPressed();
        break;
    default:
        break;
    }
}

void PreferenceDialog::checkShownPage()
{
    QPushButton* ok = getButton(OK_ID);
    // Only a greyed OK needs the re-check; an enabled OK already follows a valid page.
    if (!currentPage_ || !ok || ok->isEnabled())
        return;
    currentPage_->checkValues();
    updateMessage();
    updateButtons();
}

void PreferenceDialog::okPressed()
{
    // However OK was reached (Return in a field not left yet, the default button, a click, a
    // call), every page that was made checks its values as they stand now. Storing the valid
    // pages first would keep half of what the user confirmed: while one is invalid nothing is
    // stored, and it is shown with its message (the shown page when that one is invalid).
    std::vector<std::shared_ptr<PreferencePage>> pages;
    std::shared_ptr<PreferenceNode> invalid;
    for (const auto& node : manager_.getElements(PreferenceManager::Order::PreOrder)) {
        if (!node->getPage())
            continue;
        pages.push_back(node->getPage());
        // checkValues is evaluated first, so it runs on every made page. The first invalid page in
        // pre-order is kept unless the shown one is invalid: with A shown and B, C invalid, B is
        // revealed; with A invalid as well, A is revealed.
        if (!node->getPage()->checkValues() && (!invalid || node == currentNode_))
            invalid = node;
    }
    if (invalid) {
        revealPage(invalid);
        updateMessage();
        updateButtons();
        return;
    }
    // A page whose performOk returns false keeps the dialog open before any store is saved.
    for (const auto& page : pages)
        if (!page->performOk())
            return;
    for (const auto& page : pages) {
        auto store = page->getPreferenceStore();
        // Stores that are absent or have nothing unsaved are skipped.
        if (!store || !store->needsSaving())
            continue;
        try {
            store->save();
        } catch (const std::exception& e) {
            // The values stay in the store and in the fields: the user who can mend the cause
            // presses OK again, and nothing typed is lost meanwhile.
            reportException("PreferenceDialog save", e.what());
            saveFailed(*store, e.what());
            return;
        }
    }
    // The code is set before close, which hands returnCode_ to done.
    setReturnCode(OK);
    close();
}

void PreferenceDialog::saveFailed(const store::PreferenceStore&, const std::string& reason)
{
    openMessageBox(shell_, IconError | ButtonOk, "Error", reason);
}

void PreferenceDialog::cancelPressed()
{
    for (const auto& node : manager_.getElements(PreferenceManager::Order::PreOrder))
        if (node->getPage() && !node->getPage()->performCancel())
            return;
    setReturnCode(CANCEL);
    close();
}

int PreferenceDialog::open()
{
    create();
    // While running_ is set, close only ends exec and leaves deletion to the lines below.
    running_ = true;
    shell_->exec();
    running_ = false;
    // close runs again after exec, so the pages are let go however exec ended.
    close();
    delete shell_.data();
    return returnCode_;
}

bool PreferenceDialog::close()
{
    // The page pointers are dropped before the nodes dispose of their pages.
    currentPage_ = nullptr;
    currentNode_.reset();
    for (const auto& node : manager_.getElements(PreferenceManager::Order::PreOrder))
        node->disposeResources();
    nodesByItem_.clear();
    if (shell_) {
        // Inside exec, done ends it with the return code; outside, it hides the shell.
        shell_->done(returnCode_);
        if (!running_)
            shell_->deleteLater();
    }
    return true;
}

}  // namespace platform::toolkit
