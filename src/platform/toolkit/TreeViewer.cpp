/*
 * Joins a TreeControl (the QTreeView subclass defined here) to a TreeViewerModel created as the
 * viewer's QObject child. The control holds a QPointer back to the viewer and forwards its work to
 * it: mouse, key and selection events go out through fire(), every editor request is checked with
 * activatesEditor(), and drag and drop run through the viewer's listener and adapter. Helpers
 * convert between the program's drop operation bits and Qt drop actions. The control's userInput
 * and quiet counters split selection changes the user makes from those the viewer makes itself,
 * because setInput, refresh and setSelection raise quiet. The control deletes the viewer in its
 * destructor.
 */
#include "platform/toolkit/TreeViewer.h"

#include "platform/toolkit/Guard.h"
#include "platform/toolkit/ScopedCount.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>

namespace platform::toolkit {

namespace {

// Converts to a set of actions. DropCopy and DropDefault both become CopyAction, so
// DropDefault|DropMove gives Copy|Move and DropNone gives an empty set.
Qt::DropActions toQtActions(int operations)
{
    Qt::DropActions actions;
    if (operations & (DropCopy | DropDefault))
        actions |= Qt::CopyAction;
    if (operations & DropMove)
        actions |= Qt::MoveAction;
    if (operations & DropLink)
        actions |= Qt::LinkAction;
    return actions;
}

// Picks a single action by priority: Move, then Link, then Copy. DropCopy|DropMove gives
// MoveAction, and DropNone gives IgnoreAction.
Qt::DropAction toQtAction(int operation)
{
    if (operation & DropMove)
        return Qt::MoveAction;
    if (operation & DropLink)
        return Qt::LinkAction;
    if (operation & (DropCopy | DropDefault))
        return Qt::CopyAction;
    return Qt::IgnoreAction;
}

// Never sets DropDefault, so DropDefault sent out through toQtActions comes back as DropCopy.
int fromQtActions(Qt::DropActions actions)
{
    int operations = DropNone;
    if (actions & Qt::CopyAction)
        operations |= DropCopy;
    if (actions & Qt::MoveAction)
        operations |= DropMove;
    if (actions & Qt::LinkAction)
        operations |= DropLink;
    return operations;
}

// The operation the modifier keys ask for: Ctrl copy, Shift move, both link, none default.
int keyOperation(Qt::KeyboardModifiers modifiers)
{
    bool ctrl = modifiers & Qt::ControlModifier;
    bool shift = modifiers & Qt::ShiftModifier;
    // Both keys are tested before either one alone; otherwise Ctrl+Shift would read as a copy.
    if (ctrl && shift)
        return DropLink;
    if (ctrl)
        return DropCopy;
    if (shift)
        return DropMove;
    return DropDefault;
}

}  // namespace

// The tree control: a QTreeView that reports its events to the viewer, asks the viewer's
// activation strategy before an editor opens and runs the viewer's drag and drop parts.
class TreeControl : public QTreeView {
public:
    explicit TreeControl(QWidget* parent) : QTreeView(parent)
    {
        // With single selection, the front of getSelectedItems() is the whole selection, which is
        // what the Selection and DefaultSelection events report.
        setSelectionMode(QAbstractItemView::SingleSelection);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setHeaderHidden(true);
        setFrameShape(QFrame::StyledPanel);
        // Double clicks belong to the program's listener.
        setExpandsOnDoubleClick(false);
        // Every trigger reaches edit(), where the viewer's strategy decides.
        setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                        QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked);
    }

    // The viewer goes first, while this is still a whole tree control.
    ~TreeControl() override { delete viewer.data(); }

    // A QPointer, so the handlers see null once the viewer is gone; the viewer's destructor also
    // clears it.
    QPointer<TreeViewer> viewer;
    bool editing() const { return state() == EditingState; }
    // Depth of the user's input handling, and of the viewer's own changes (which are never
    // reported as the user's selection).
    int userInput = 0;
    int quiet = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // MouseDown fires before the base class handles the press, so listeners still see the
        // selection from before the click.
        QPoint at = event->position().toPoint();
        if (viewer)
            viewer->fire(TreeEvent::MouseDown, viewer->getItem(at), at);
        // A press on free space keeps the selection (the view would clear it on release).
        pressedFreeSpace_ = !indexAt(at).isValid();
        // The press is consumed without base handling and its release is swallowed too, so the
        // view never clears the selection.
        if (pressedFreeSpace_) {
            setFocus(Qt::MouseFocusReason);
            event->accept();
            return;
        }
        // Only the base handling is counted as user input, so any selection change it makes is
        // reported as the user's.
        ScopedCount input(userInput);
        QTreeView::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // std::exchange reads and clears the flag in one step, so only the release paired with a
        // free-space press is swallowed.
        if (std::exchange(pressedFreeSpace_, false)) {
            event->accept();
            return;
        }
        ScopedCount input(userInput);
        QTreeView::mouseReleaseEvent(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        // Drag selection and the start of a drag run inside this call; startDrag sets userInput
        // back to zero for the drag's nested loop.
        ScopedCount input(userInput);
        QTreeView::mouseMoveEvent(event);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        // Order: MouseDoubleClick, then base handling (which may reach edit() through the
        // DoubleClicked trigger), then DefaultSelection if an item is found at the point after
        // that handling.
        QPoint at = event->position().toPoint();
        if (viewer)
            viewer->fire(TreeEvent::MouseDoubleClick, viewer->getItem(at), at);
        {
            ScopedCount input(userInput);
            QTreeView::mouseDoubleClickEvent(event);
        }
        if (viewer)
            if (TreeItem* item = viewer->getItem(at))
                viewer->fire(TreeEvent::DefaultSelection, item, at);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // The editing state is sampled before the base class handles the key, so a Return pressed
        // while editing never counts, whatever state the handling leaves.
        bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState;
        {
            ScopedCount input(userInput);
            QTreeView::keyPressEvent(event);
        }
        if (enter && viewer) {
            // DefaultSelection goes to the first selected item once the key has been handled, with
            // an empty position; if nothing is selected, nothing fires.
            auto selected = viewer->getSelectedItems();
            if (!selected.empty())
                viewer->fire(TreeEvent::DefaultSelection, selected.front(), {});
        }
    }

    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override
    {
        QTreeView::selectionChanged(selected, deselected);
        // Changes made while quiet is raised, or outside user input, are not reported; the event
        // carries null when the selection became empty.
        if (!viewer || userInput == 0 || quiet > 0)
            return;
        auto items = viewer->getSelectedItems();
        viewer->fire(TreeEvent::Selection, items.empty() ? nullptr : items.front(), {});
    }

    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override
    {
        // Without a viewer there is no strategy to ask, so the view's own rules apply.
        if (!viewer)
            return QTreeView::edit(index, trigger, event);
        EditorActivationEvent activation;
        switch (trigger) {
        case AllEditTriggers:
            // QAbstractItemView::edit(index) passes AllEditTriggers, so editElement reads as
            // Programmatic; while closeEditor moves to the next or previous item, traversing_
            // makes the same trigger read as Traversal.
            activation.eventType = traversing_ ? EditorActivationEvent::Traversal : EditorActivationEvent::Programmatic;
            break;
        case EditKeyPressed:
        case AnyKeyPressed:
            activation.eventType = EditorActivationEvent::KeyPressed;
            // The key code is filled in only when the triggering event really is a key event.
            if (event && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
                activation.keyCode = static_cast<QKeyEvent*>(event)->key();
            break;
        case SelectedClicked:
            activation.eventType = EditorActivationEvent::MouseClickSelection;
            break;
        case DoubleClicked:
            activation.eventType = EditorActivationEvent::MouseDoubleClickSelection;
            break;
        // Other triggers, such as a current-item change, never open an editor.
        default:
            return false;
        }
        // The strategy's refusal stops the request before the base class creates an editor.
        if (!viewer->activatesEditor(activation))
            return false;
        return QTreeView::edit(index, trigger, event);
    }

    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        // Selection changes made while the editor closes, such as moving to the next item on Tab,
        // are not reported as Selection.
        ScopedCount quietChanges(quiet);
        traversing_ = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
        QTreeView::closeEditor(editor, hint);
        traversing_ = false;
    }

    // The drop actions Qt passes in are ignored; the allowed actions come from the viewer's drag
    // operations. Order: dragStart may veto the drag through doit, dragSetData supplies the text,
    // exec runs the drag, and dragFinished gets the result.
    void startDrag(Qt::DropActions) override
    {
        DragSourceListener* listener = viewer ? viewer->getDragSourceListener() : nullptr;
        if (!listener)
            return;
        DragSourceEvent start;
        guarded("dragStart", [&] { listener->dragStart(start); });
        if (!start.doit)
            return;
        DragSourceEvent data;
        data.dataType = TransferType::Text;
        guarded("dragSetData", [&] { listener->dragSetData(data); });
        // The drag takes ownership of the mime data, and the drag itself is parented to the
        // control.
        auto* mime = new QMimeData;
        mime->setText(QString::fromStdString(data.data));
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        // The drop runs inside exec: it is no selection the user makes in the tree.
        int outerInput = std::exchange(userInput, 0);
        Qt::DropAction done = drag->exec(toQtActions(viewer->getDragOperations()), Qt::CopyAction);
        userInput = outerInput;
        DragSourceEvent finished;
        finished.detail = fromQtActions(done);
        // The viewer owns the listener and exec runs its own event loop, so the listener is called
        // only if the viewer outlived the drag.
        if (viewer)
            guarded("dragFinished", [&] { listener->dragFinished(finished); });
    }

    void dragEnterEvent(QDragEnterEvent* event) override
    {
        // Only drags that carry text are considered, because the adapter receives the text as its
        // data.
        ViewerDropAdapter* adapter = dropAdapter();
        if (!adapter || !event->mimeData()->hasText()) {
            event->ignore();
            return;
        }
        // The modifier state is remembered so later moves can tell when the keys change.
        keyOperation_ = keyOperation(event->modifiers());
        DropTargetEvent drop = makeDropEvent(*event, keyOperation_);
        guarded("dragEnter", [&] { adapter->dragEnter(drop); });
        // The adapter's choice carries over into later moves and the drop.
        chosen_ = drop.detail;
        // Accepted even when refused here: the pointer may move on to a place that is not.
        event->setDropAction(chosen_ == DropNone ? Qt::IgnoreAction : toQtAction(chosen_));
        event->accept();
    }

    void dragMoveEvent(QDragMoveEvent* event) override
    {
        ViewerDropAdapter* adapter = dropAdapter();
        if (!adapter) {
            event->ignore();
            return;
        }
        // Example: the drag enters with no keys (DropDefault) and Ctrl is then pressed. The keys
        // now give DropCopy, so dragOperationChanged gets DropCopy; later moves with Ctrl still
        // held call dragOver with the adapter's last choice.
        int keys = keyOperation(event->modifiers());
        DropTargetEvent drop;
        if (keys != keyOperation_) {
            keyOperation_ = keys;
            drop = makeDropEvent(*event, keys);
            guarded("dragOperationChanged", [&] { adapter->dragOperationChanged(drop); });
        } else {
            drop = makeDropEvent(*event, chosen_);
            guarded("dragOver", [&] { adapter->dragOver(drop); });
        }
        chosen_ = drop.detail;
        accept(*event, chosen_);
    }

    void dragLeaveEvent(QDragLeaveEvent* event) override
    {
        if (ViewerDropAdapter* adapter = dropAdapter())
            guarded("dragLeave", [&] { adapter->dragLeave(); });
        event->accept();
    }

    void dropEvent(QDropEvent* event) override
    {
        ViewerDropAdapter* adapter = dropAdapter();
        if (!adapter) {
            event->ignore();
            return;
        }
        // The drop uses the operation chosen on the last enter or move; the adapter can set detail
        // to DropNone, which makes accept() refuse the drop.
        DropTargetEvent drop = makeDropEvent(*event, chosen_);
        guarded("drop", [&] { adapter->drop(drop); });
        accept(*event, drop.detail);
    }

private:
    ViewerDropAdapter* dropAdapter() const { return viewer ? viewer->getDropAdapter() : nullptr; }

    DropTargetEvent makeDropEvent(const QDropEvent& event, int detail) const
    {
        DropTargetEvent drop;
        drop.position = event.position().toPoint();
        drop.operations = fromQtActions(event.possibleActions());
        drop.detail = detail;
        drop.data = event.mimeData() ? event.mimeData()->text().toStdString() : std::string();
        // The drag's source is compared with this control, so a drag that starts and ends in this
        // tree is marked as the control's own.
        drop.fromOwnControl = event.source() == this;
        return drop;
    }

    static void accept(QDropEvent& event, int detail)
    {
        // DropNone refuses the event; any other detail is turned into one action by toQtAction.
        if (detail == DropNone) {
            event.setDropAction(Qt::IgnoreAction);
            event.ignore();
            return;
        }
        event.setDropAction(toQtAction(detail));
        event.accept();
    }

    // True only while closeEditor runs with a next-item or previous-item hint.
    bool traversing_ = false;
    bool pressedFreeSpace_ = false;
    // keyOperation_ is the operation the modifier keys gave at the last enter or move, and chosen_
    // is the adapter's last answer; both live for a single drag.
    int keyOperation_ = DropNone;
    int chosen_ = DropNone;
};

namespace {

// The cast holds because control_ is only ever set to the TreeControl that the constructor
// creates.
TreeControl* treeControl(QTreeView* view) { return static_cast<TreeControl*>(view); }

}  // namespace

// The viewer has no Qt parent; it lives as long as the control, which deletes it. The model is the
// viewer's child and is deleted with it.
TreeViewer::TreeViewer(QWidget* parent) : QObject(nullptr)
{
    auto* control = new TreeControl(parent);
    control_ = control;
    model_ = new TreeViewerModel(this);
    control->setModel(model_);
    // The back pointer is set last, after the model is installed.
    control->viewer = this;
}

TreeViewer::~TreeViewer()
{
    // The content provider is disposed of before the model and the providers go.
    if (content_)
        guarded("TreeViewer.dispose", [&] { content_->dispose(); });
    // The model goes with this object; the control must not ask it for anything after.
    if (control_) {
        // Cleared first, so the control's handlers and its destructor no longer reach this object.
        treeControl(control_)->viewer = nullptr;
        control_->setModel(nullptr);
    }
}

QTreeView* TreeViewer::getControl() const { return control_; }

void TreeViewer::setContentProvider(std::unique_ptr<LazyTreeContentProvider> provider)
{
    // The old provider is disposed of before it is replaced; the model gets only a raw pointer,
    // and the viewer keeps ownership.
    if (content_)
        guarded("TreeViewer.dispose", [&] { content_->dispose(); });
    content_ = std::move(provider);
    model_->setContentProvider(content_.get());
}

void TreeViewer::setLabelProvider(std::unique_ptr<LabelProvider> provider)
{
    labels_ = std::move(provider);
    model_->setLabelProvider(labels_.get());
}

void TreeViewer::setInput(const Element& input)
{
    // A copy is needed: getInput returns a reference into the model, which setInput replaces.
    Element old = model_->getInput();
    // The model reset drops the selection without a Selection event.
    ScopedCount quietChanges(treeControl(control_)->quiet);
    model_->setInput(input);
    // The provider hears of the change after the model already shows the new input, and it gets
    // both the old and the new input.
    if (content_)
        guarded("TreeViewer.inputChanged", [&] { content_->inputChanged(*this, old, input); });
}

void TreeViewer::setChildCount(const Element& element, int count) { model_->setChildCount(element, count); }

void TreeViewer::replace(const Element& parent, int index, const Element& element)
{
    model_->replace(parent, index, element);
}

void TreeViewer::refresh(const Element& element)
{
    // Elements are copied before the model refresh because the selected items may be destroyed by
    // it; only the first one is restored.
    ScopedCount quietChanges(treeControl(control_)->quiet);
    std::vector<Element> selected;
    for (TreeItem* item : getSelectedItems())
        selected.push_back(item->getData());
    model_->refresh(element);
    // A selected element that is still shown stays selected, wherever its row went.
    if (selected.empty() || !selected.front())
        return;
    auto now = getSelectedItems();
    // Nothing to do if the same element is still selected; otherwise it is looked up at its new
    // row and selected without scrolling.
    if (!now.empty() && now.front()->getData() == selected.front())
        return;
    if (TreeItem* item = findItem(selected.front()))
        setSelection(getTreePath(item), false);
}

// The input maps to the model's root, so the whole tree is asked again.
void TreeViewer::refresh() { refresh(getInput()); }

void TreeViewer::update(const Element& element) { model_->update(element); }

TreeItem* TreeViewer::findItem(const Element& element) const
{
    TreeItem* item = model_->findItem(element);
    // The root stands for the input and is not a row, so callers see null for it.
    return item == model_->rootItem() ? nullptr : item;
}

TreeItem* TreeViewer::getItem(const QPoint& controlPoint) const
{
    // Points outside the viewport's rectangle give null even if indexAt would map them.
    if (!control_ || !control_->viewport()->rect().contains(controlPoint))
        return nullptr;
    QModelIndex index = control_->indexAt(controlPoint);
    if (!index.isValid())
        return nullptr;
    TreeItem* item = model_->itemOf(index);
    // A placeholder item is given to the content provider to fill in before it is returned.
    model_->materialize(item);
    return item;
}

QPoint TreeViewer::toControl(const QPoint& displayPoint) const
{
    return control_ ? control_->viewport()->mapFromGlobal(displayPoint) : displayPoint;
}

int TreeViewer::getItemCount() const
{
    model_->ensureChildren(model_->rootItem());
    return model_->rootItem()->getItemCount();
}

std::vector<TreeItem*> TreeViewer::getItems(TreeItem* parent)
{
    TreeItem* of = parent ? parent : model_->rootItem();
    std::vector<TreeItem*> result;
    model_->ensureChildren(of);
    for (int i = 0; i < of->getItemCount(); ++i)
        result.push_back(model_->itemAt(of, i));
    return result;
}

TreePath TreeViewer::getTreePath(const TreeItem* item) const
{
    std::vector<Element> segments;
    // The walk stops at top-level items because getParentItem hides the root, so the path starts
    // below the input: item C under B under top-level A gives [A, B, C].
    for (const TreeItem* at = item; at; at = at->getParentItem())
        segments.push_back(at->getData());
    std::reverse(segments.begin(), segments.end());
    return TreePath(std::move(segments));
}

bool TreeViewer::getExpanded(const TreeItem* item) const
{
    // False when either the control or the item is missing.
    return control_ && item && control_->isExpanded(model_->indexOf(item));
}

void TreeViewer::setExpanded(TreeItem* item, bool expanded)
{
    if (control_ && item)
        control_->setExpanded(model_->indexOf(item), expanded);
}

std::vector<TreeItem*> TreeViewer::getSelectedItems() const
{
    std::vector<TreeItem*> result;
    if (!control_ || !control_->selectionModel())
        return result;
    for (const QModelIndex& index : control_->selectionModel()->selectedRows()) {
        TreeItem* item = model_->itemOf(index);
        // Each selected row is materialized, so its element has been asked for.
        model_->materialize(item);
        result.push_back(item);
    }
    return result;
}

TreePath TreeViewer::getSelectedPath() const
{
    auto items = getSelectedItems();
    return items.empty() ? TreePath() : getTreePath(items.front());
}

void TreeViewer::setSelection(const TreePath& path, bool revealIt)
{
    if (!control_)
        return;
    ScopedCount quietChanges(treeControl(control_)->quiet);
    // An empty path clears the selection, and quiet keeps that from being reported.
    if (path.empty()) {
        control_->selectionModel()->clearSelection();
        return;
    }
    TreeItem* item = reveal(path);
    // A path that fails is rebuilt from the element's parents and tried once more.
    if (!item)
        item = reveal(pathFromParents(path.getLastSegment()));
    if (!item)
        return;
    QModelIndex index = model_->indexOf(item);
    // Moves the current index too, and selects the whole row.
    control_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (revealIt)
        control_->scrollTo(index);
}

// Walks the path one level at a time from the root and expands every segment except the last.
// Example: for [A, B, C], A is found under the root and expanded, B is found under A and expanded,
// and C is found under B and returned without being expanded.
TreeItem* TreeViewer::reveal(const TreePath& path)
{
    if (path.empty())
        return nullptr;
    TreeItem* parent = model_->rootItem();
    TreeItem* item = nullptr;
    for (const Element& segment : path.segments()) {
        item = nullptr;
        TreeItem* known = model_->findItem(segment);
        // The item already mapped to the element is used only if it sits under the current level;
        // a top-level item's parent reads as null, which is why the root is compared as null.
        if (known && known->getParentItem() == (parent == model_->rootItem() ? nullptr : parent)) {
            item = known;
        } else {
            // Otherwise the level's children are scanned in row order, and each one is
            // materialized as it is reached.
            model_->ensureChildren(parent);
            for (int i = 0; i < parent->getItemCount() && !item; ++i) {
                TreeItem* candidate = model_->itemAt(parent, i);
                if (candidate && candidate->getData() == segment)
                    item = candidate;
            }
        }
        if (!item)
            return nullptr;
        if (segment != path.getLastSegment())
            setExpanded(item, true);
        parent = item;
    }
    return item;
}

// Climbs through getParent until it reaches the input. Example: if getParent(C) is B, getParent(B)
// is A and getParent(A) is the input, the path is [A, B, C]. A null element, or the input itself,
// gives an empty path.
TreePath TreeViewer::pathFromParents(const Element& element) const
{
    std::vector<Element> segments;
    if (!content_)
        return {};
    for (Element at = element; at && !(at == getInput()); ) {
        segments.push_back(at);
        Element up;
        guarded("TreeViewer.getParent", [&] { up = content_->getParent(at); });
        at = up;
        if (!at)
            return {};  // not below the input
    }
    std::reverse(segments.begin(), segments.end());
    return TreePath(std::move(segments));
}

void TreeViewer::addTreeListener(std::function<void(TreeEvent&)> listener) { listeners_.push_back(std::move(listener)); }

void TreeViewer::fire(TreeEvent::Type type, TreeItem* item, const QPoint& position)
{
    TreeEvent event;
    event.type = type;
    event.item = item;
    event.position = position;
    // Listeners are copied first, so a listener added during firing does not disturb the loop; it
    // gets only later events.
    auto listeners = listeners_;
    for (auto& listener : listeners)
        guarded("tree listener", [&] { listener(event); });
}

void TreeViewer::setColumnProperties(std::vector<std::string> properties) { model_->setColumnProperties(std::move(properties)); }

void TreeViewer::setCellModifier(std::unique_ptr<CellModifier> modifier)
{
    modifier_ = std::move(modifier);
    model_->setCellModifier(modifier_.get());
}

void TreeViewer::setEditorActivationStrategy(std::unique_ptr<EditorActivationStrategy> strategy)
{
    strategy_ = std::move(strategy);
}

bool TreeViewer::activatesEditor(const EditorActivationEvent& event) const
{
    if (!strategy_)
        return event.eventType != EditorActivationEvent::MouseDoubleClickSelection;
    bool result = false;
    // If the strategy throws, the result stays false and no editor opens.
    guarded("isEditorActivationEvent", [&] { result = strategy_->isEditorActivationEvent(event); });
    return result;
}

void TreeViewer::editElement(const Element& element, int column)
{
    // Only column 0 can be edited here.
    if (!control_ || column != 0)
        return;
    // Shown first: an editor opens only on a row the view lays out.
    TreeItem* item = reveal(pathFromParents(element));
    if (!item)
        item = findItem(element);
    if (!item)
        return;
    QModelIndex index = model_->indexOf(item);
    control_->scrollTo(index);
    // edit(index) arrives as AllEditTriggers, which the control reads as Programmatic.
    control_->edit(index);
}

bool TreeViewer::isCellEditorActive() const { return control_ && treeControl(control_)->editing(); }

void TreeViewer::addDragSupport(int operations, std::unique_ptr<DragSourceListener> listener)
{
    dragOperations_ = operations;
    dragListener_ = std::move(listener);
    // The operations are stored now and read by the control when a drag starts.
    if (control_)
        control_->setDragEnabled(true);
}

void TreeViewer::addDropSupport(int operations, std::unique_ptr<ViewerDropAdapter> adapter)
{
    dropOperations_ = operations;
    dropAdapter_ = std::move(adapter);
    // Drops are accepted on the viewport, because that is where the view's drag events arrive.
    if (control_)
        control_->viewport()->setAcceptDrops(true);
}

}  // namespace platform::toolkit
