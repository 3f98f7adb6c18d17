// The item model between a tree viewer's lazy content provider and its Qt view. It holds one
// TreeItem per row the view has heard of; an item starts as a placeholder and gets its
// element only when the view (or the program, through the viewer) first needs it, and an item
// learns its child count only when its children are first asked about. So the provider is
// asked for exactly what is shown, plus the child counts of the shown items.
//
// Items belong to the model; a TreeItem pointer is valid until its row is removed (a refresh
// of its parent that drops its element, a new input). The element-to-item map holds the item
// made last for an element. The model answers the view's queries without ever changing the
// rows the view already knows (no signal inside a query); every structural change made
// outside queries goes through the proper begin/end signals, so the view keeps the expanded
// state and selection of the rows that stay. User-interface thread only.
#pragma once

#include "platform/toolkit/ViewerElement.h"
#include "platform/toolkit/ViewerProviders.h"

#include <QAbstractItemModel>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::toolkit {

// One row of the tree, or the invisible item that holds the input.
class TreeItem {
public:
    // The element shown; the empty element for a placeholder not yet filled in.
    const Element& getData() const { return element_; }
    // The parent row; null for a top-level item (and for the input's item).
    TreeItem* getParentItem() const;
    // The known child rows (placeholders included); 0 before the count was asked.
    int getItemCount() const { return static_cast<int>(children_.size()); }
    TreeItem* getItem(int index) const;
    int indexInParent() const { return row_; }

private:
    friend class TreeViewerModel;
    TreeItem* parent_ = nullptr;
    Element element_;
    std::vector<std::unique_ptr<TreeItem>> children_;
    int row_ = 0;
    bool countKnown_ = false;
    bool countAsked_ = false;
    // The view has been told the row count (changes need signals from then on).
    bool reported_ = false;
};

class TreeViewerModel : public QAbstractItemModel {
    Q_OBJECT

public:
    explicit TreeViewerModel(QObject* parent = nullptr);
    ~TreeViewerModel() override;

    // Not owned; set by the viewer.
    void setContentProvider(LazyTreeContentProvider* provider) { content_ = provider; }
    void setLabelProvider(LabelProvider* provider);
    void setCellModifier(CellModifier* modifier) { modifier_ = modifier; }
    void setColumnProperties(std::vector<std::string> properties) { properties_ = std::move(properties); }

    // Drops every row; the input's item holds the new input.
    void setInput(const Element& input);
    const Element& getInput() const { return root_->element_; }
    TreeItem* rootItem() const { return root_.get(); }

    // The provider's answers.
    void setChildCount(const Element& element, int count);
    void replace(const Element& parent, int index, const Element& element);

    // The item that shows the element (the input's item for the input), or null.
    TreeItem* findItem(const Element& element) const;
    // The item at the position below `parent`, its element filled in (asking the provider).
    TreeItem* itemAt(TreeItem* parent, int row);
    // Fills in the placeholder's element and asks the item's child count, as showing it would.
    void materialize(TreeItem* item);
    // Fills the item in and learns its child count (the input's item: its count).
    void ensureChildren(TreeItem* item) { touch(item); }

    // Asks the provider again for the element's children and brings the rows in line: rows of
    // elements that stay keep their place in the view (moved where needed), others go, new
    // ones come; labels are refreshed.
    void refresh(const Element& element);
    // The element's label changed.
    void update(const Element& element);

    TreeItem* itemOf(const QModelIndex& index) const;
    QModelIndex indexOf(const TreeItem* item) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;

private:
    // The view asks about `item`'s children: fill it in and learn its count first.
    void touch(TreeItem* item);
    void askCount(TreeItem* item);
    void resizeChildren(TreeItem* item, int count);
    void removeRows(TreeItem* item, int first, int last);
    void unmap(TreeItem* item);
    void map(TreeItem* item);
    void reindex(TreeItem* item, int from = 0);
    std::string property(int column) const;

    std::unique_ptr<TreeItem> root_;
    std::unordered_map<const void*, TreeItem*> items_;
    LazyTreeContentProvider* content_ = nullptr;
    LabelProvider* labels_ = nullptr;
    ColorProvider* colors_ = nullptr;
    CellModifier* modifier_ = nullptr;
    std::vector<std::string> properties_;
    // Inside a query of the view: nothing may change rows the view knows.
    mutable int queryDepth_ = 0;

    // While refresh collects the provider's answers for one item.
    struct Collect {
        TreeItem* item = nullptr;
        int count = -1;
        std::vector<Element> elements;
        std::unordered_map<const void*, int> childCounts;
    };
    Collect* collect_ = nullptr;
};

}  // namespace platform::toolkit
