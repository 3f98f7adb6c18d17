// A tree viewer over a QTreeView: a virtual (lazy) tree whose rows show the program's elements
// through a lazy content provider and a label provider, with in-place editing of an item's
// text through a cell modifier, drag support and a drop adapter, and the tree's own events
// (mouse down, double click, selection, default selection) for the program's listeners.
//
// The viewer makes its control in the given parent and goes with that control (hold the viewer
// in a QPointer); deleting the viewer leaves an empty control. It owns the providers, the cell
// modifier, the activation strategy, the drag listener and the drop adapter it is given.
//
// Events: MouseDown comes before the tree changes its selection for that press (a press on
// free space keeps the selection); Selection comes only for selection changes the user makes
// (mouse, keyboard), never for setSelection or for a refresh; DefaultSelection for a double
// click or Return on an item. TreeItem pointers handed out stay valid until a refresh or a new
// input drops their row. User-interface thread only; what the program's parts throw is caught
// and reported (Guard.h).
#pragma once

#include "platform/toolkit/TreeViewerModel.h"
#include "platform/toolkit/ViewerDragDrop.h"
#include "platform/toolkit/ViewerElement.h"
#include "platform/toolkit/ViewerProviders.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTreeView>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::toolkit {

struct TreeEvent {
    enum Type { MouseDown, MouseDoubleClick, Selection, DefaultSelection };
    Type type = Selection;
    // The item under the pointer (mouse events) or the selected item (selection events).
    TreeItem* item = nullptr;
    // The pointer in the control's coordinates (mouse events).
    QPoint position;
};

class TreeViewer : public QObject {
    Q_OBJECT

public:
    // Makes the control (single selection of whole rows, no header, a frame) in `parent`.
    explicit TreeViewer(QWidget* parent);
    ~TreeViewer() override;

    QTreeView* getControl() const;
    TreeViewerModel& model() const { return *model_; }

    void setContentProvider(std::unique_ptr<LazyTreeContentProvider> provider);
    LazyTreeContentProvider* getContentProvider() const { return content_.get(); }
    void setLabelProvider(std::unique_ptr<LabelProvider> provider);
    LabelProvider* getLabelProvider() const { return labels_.get(); }

    // Drops every row and shows the children of `input` (asking for their count when shown).
    void setInput(const Element& input);
    const Element& getInput() const { return model_->getInput(); }

    // The lazy content provider's answers (see LazyTreeContentProvider).
    void setChildCount(const Element& element, int count);
    void replace(const Element& parent, int index, const Element& element);

    // Asks again for the element's children and labels; rows of elements that stay keep their
    // expanded state, and a selected element that is still shown stays selected (no Selection
    // event). No argument: the whole tree.
    void refresh(const Element& element);
    void refresh();
    // The element's label, image and colours.
    void update(const Element& element);

    // The item showing the element (null when it has none yet).
    TreeItem* findItem(const Element& element) const;
    // The item at a point of the control (its viewport), or null over free space or outside.
    TreeItem* getItem(const QPoint& controlPoint) const;
    // A display (global) point in the control's coordinates.
    QPoint toControl(const QPoint& displayPoint) const;
    // The number of top-level items.
    int getItemCount() const;
    // The top-level items or the item's children (placeholders filled in).
    std::vector<TreeItem*> getItems(TreeItem* parent);
    TreePath getTreePath(const TreeItem* item) const;
    bool getExpanded(const TreeItem* item) const;
    void setExpanded(TreeItem* item, bool expanded);

    std::vector<TreeItem*> getSelectedItems() const;
    // The path of the first selected item; empty when nothing is selected.
    TreePath getSelectedPath() const;
    // Selects the path's item, expanding its parents; with reveal scrolls it into view. A path
    // that no longer leads to its last element (the element moved) is rebuilt from the
    // element's parents. An empty path clears the selection. No Selection event.
    void setSelection(const TreePath& path, bool reveal);

    void addTreeListener(std::function<void(TreeEvent&)> listener);

    // In-place editing: the columns' property names, the modifier and what starts an editor.
    void setColumnProperties(std::vector<std::string> properties);
    void setCellModifier(std::unique_ptr<CellModifier> modifier);
    CellModifier* getCellModifier() const { return modifier_.get(); }
    void setEditorActivationStrategy(std::unique_ptr<EditorActivationStrategy> strategy);
    // Starts the editor on the element's cell (a programmatic activation), its parents expanded.
    void editElement(const Element& element, int column);
    bool isCellEditorActive() const;

    void addDragSupport(int operations, std::unique_ptr<DragSourceListener> listener);
    void addDropSupport(int operations, std::unique_ptr<ViewerDropAdapter> adapter);
    DragSourceListener* getDragSourceListener() const { return dragListener_.get(); }
    ViewerDropAdapter* getDropAdapter() const { return dropAdapter_.get(); }
    int getDragOperations() const { return dragOperations_; }
    int getDropOperations() const { return dropOperations_; }

    // For the control.
    void fire(TreeEvent::Type type, TreeItem* item, const QPoint& position);
    bool activatesEditor(const EditorActivationEvent& event) const;

private:
    TreeItem* reveal(const TreePath& path);
    TreePath pathFromParents(const Element& element) const;

    QPointer<QTreeView> control_;
    TreeViewerModel* model_;
    std::unique_ptr<LazyTreeContentProvider> content_;
    std::unique_ptr<LabelProvider> labels_;
    std::unique_ptr<CellModifier> modifier_;
    std::unique_ptr<EditorActivationStrategy> strategy_;
    std::unique_ptr<DragSourceListener> dragListener_;
    std::unique_ptr<ViewerDropAdapter> dropAdapter_;
    std::vector<std::function<void(TreeEvent&)>> listeners_;
    int dragOperations_ = DropNone;
    int dropOperations_ = DropNone;
};

}  // namespace platform::toolkit
