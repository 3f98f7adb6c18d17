/*
 * Holds the lazy tree behind the viewer's QTreeView. The model has a root item for the input and
 * child items that start as placeholders (no element, count not known), plus a map from element
 * key to item. The view's index, rowCount and data queries call touch and materialize, which ask
 * the content provider for a placeholder's element and for an element's child count; the provider
 * answers through replace and setChildCount. Only items the view has queried (reported_) get row
 * signals, and answers that arrive during a query are applied silently or deferred. refresh first
 * collects the provider's whole answer, then removes, moves and inserts rows to match it.
 */
#include "platform/toolkit/TreeViewerModel.h"

#include "platform/toolkit/Guard.h"
#include "platform/toolkit/ScopedCount.h"

#include <QBrush>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace platform::toolkit {

// The root's children return null here, so top-level items look parentless to callers.
TreeItem* TreeItem::getParentItem() const { return parent_ && parent_->parent_ ? parent_ : nullptr; }

TreeItem* TreeItem::getItem(int index) const
{
    // An index outside the children gives null.
    return index >= 0 && index < getItemCount() ? children_[static_cast<std::size_t>(index)].get() : nullptr;
}

TreeViewerModel::TreeViewerModel(QObject* parent) : QAbstractItemModel(parent), root_(std::make_unique<TreeItem>()) {}

TreeViewerModel::~TreeViewerModel() = default;

void TreeViewerModel::setLabelProvider(LabelProvider* provider)
{
    labels_ = provider;
    // Colours come only from a label provider that is also a ColorProvider; otherwise the colour
    // roles stay empty.
    colors_ = dynamic_cast<ColorProvider*>(provider);
}

void TreeViewerModel::setInput(const Element& input)
{
    // The reset drops every item and the key map; the new root has no children and no known count,
    // so the view's next rowCount asks for it.
    beginResetModel();
    items_.clear();
    root_ = std::make_unique<TreeItem>();
    root_->element_ = input;
    endResetModel();
}

TreeItem* TreeViewerModel::findItem(const Element& element) const
{
    // A null element has no item, the input maps to the root, and everything else goes through the
    // map.
    if (!element)
        return nullptr;
    if (element == root_->element_)
        return root_.get();
    auto found = items_.find(element.key());
    return found == items_.end() ? nullptr : found->second;
}

void TreeViewerModel::setChildCount(const Element& element, int count)
{
    // Negative counts are clamped to zero.
    count = std::max(count, 0);
    // During a refresh, the refreshed item's own count goes into the collect record, and counts
    // for other elements are kept by key to be applied after the rows are rebuilt.
    if (collect_) {
        if (findItem(element) == collect_->item)
            collect_->count = count;
        else if (element)
            collect_->childCounts[element.key()] = count;
        return;
    }
    TreeItem* item = findItem(element);
    if (!item)
        return;
    // Deferring needs a reported item inside a query; the pointer check drops the call if the
    // model is gone by then.
    if (item->reported_ && queryDepth_ > 0) {
        // The view is in the middle of reading rows: change them once it is done.
        QPointer<TreeViewerModel> self(this);
        QTimer::singleShot(0, this, [self, element, count] {
            if (self)
                guarded("TreeViewer.setChildCount", [&] { self->setChildCount(element, count); });
        });
        return;
    }
    // The count counts as known even when it did not change the size.
    resizeChildren(item, count);
    item->countKnown_ = true;
}

void TreeViewerModel::replace(const Element& parent, int index, const Element& element)
{
    TreeItem* parentItem = findItem(parent);
    if (!parentItem || index < 0)
        return;
    // During a refresh, answers for the refreshed item are stored by position: replace at index 3
    // into an empty list grows it to four, leaving entries 0 to 2 null.
    if (collect_ && collect_->item == parentItem) {
        if (static_cast<std::size_t>(index) >= collect_->elements.size())
            collect_->elements.resize(static_cast<std::size_t>(index) + 1);
        collect_->elements[static_cast<std::size_t>(index)] = element;
        return;
    }
    TreeItem* item = parentItem->getItem(index);
    // Positions past the children, or the same element again, change nothing.
    if (!item || item->element_ == element)
        return;
    bool wasPlaceholder = !item->element_;
    if (!wasPlaceholder) {
        // Another element at this position: what was known below the old one is not its.
        if (item->reported_ && queryDepth_ == 0)
            removeRows(item, 0, item->getItemCount() - 1);
        else
            item->children_.clear();
        unmap(item);
        // The flags are reset, so the new element's children are asked for again.
        item->countKnown_ = item->countAsked_ = item->reported_ = false;
    }
    item->element_ = element;
    map(item);
    // Filling in a placeholder emits nothing; only a changed element outside a query emits
    // dataChanged.
    if (!wasPlaceholder && queryDepth_ == 0) {
        QModelIndex changed = indexOf(item);
        emit dataChanged(changed, changed);
    }
}

TreeItem* TreeViewerModel::itemAt(TreeItem* parent, int row)
{
    if (!parent)
        return nullptr;
    // The parent is touched first, so its count has been asked before its rows are read.
    touch(parent);
    TreeItem* item = parent->getItem(row);
    if (item)
        materialize(item);
    return item;
}

void TreeViewerModel::materialize(TreeItem* item)
{
    // The root and detached items are skipped.
    if (!item || item == root_.get() || !item->parent_)
        return;
    // The provider is asked for the element at this row; if it answers at once through replace,
    // the count is asked in the same call.
    if (!item->element_ && content_) {
        Element parent = item->parent_->element_;
        int row = item->row_;
        guarded("TreeViewer.updateElement", [&] { content_->updateElement(parent, row); });
    }
    if (item->element_)
        askCount(item);
}

void TreeViewerModel::askCount(TreeItem* item)
{
    // Each element is asked at most once until replace resets the flags; the current child count
    // goes with the request.
    if (item->countKnown_ || item->countAsked_ || !content_ || !item->element_)
        return;
    item->countAsked_ = true;
    Element element = item->element_;
    int current = item->getItemCount();
    guarded("TreeViewer.updateChildCount", [&] { content_->updateChildCount(element, current); });
}

void TreeViewerModel::touch(TreeItem* item)
{
    if (item == root_.get())
        askCount(item);
    else
        materialize(item);
}

// Example: growing from 2 to 5 adds placeholder rows 2 to 4, inside beginInsertRows(parent, 2, 4)
// if the view knows the item; shrinking from 5 to 2 removes rows 2 to 4, silently when it does
// not.
void TreeViewerModel::resizeChildren(TreeItem* item, int count)
{
    int size = item->getItemCount();
    if (count == size)
        return;
    bool signal = item->reported_;
    QModelIndex parentIndex = signal ? indexOf(item) : QModelIndex();
    if (count < size) {
        if (signal) {
            removeRows(item, count, size - 1);
        } else {
            for (int i = count; i < size; ++i)
                unmap(item->children_[static_cast<std::size_t>(i)].get());
            item->children_.resize(static_cast<std::size_t>(count));
        }
        return;
    }
    if (signal)
        beginInsertRows(parentIndex, size, count - 1);
    for (int i = size; i < count; ++i) {
        auto child = std::make_unique<TreeItem>();
        child->parent_ = item;
        child->row_ = i;
        item->children_.push_back(std::move(child));
    }
    if (signal)
        endInsertRows();
}

void TreeViewerModel::removeRows(TreeItem* item, int first, int last)
{
    if (first > last)
        return;
    // Children are unmapped with all their descendants, and the rows after the gap are renumbered
    // so row_ always matches the position.
    beginRemoveRows(indexOf(item), first, last);
    for (int i = first; i <= last; ++i)
        unmap(item->children_[static_cast<std::size_t>(i)].get());
    item->children_.erase(item->children_.begin() + first, item->children_.begin() + last + 1);
    reindex(item, first);
    endRemoveRows();
}

void TreeViewerModel::unmap(TreeItem* item)
{
    // The key is erased only if it points at this item, since another row can hold the same
    // element.
    if (item->element_) {
        auto found = items_.find(item->element_.key());
        if (found != items_.end() && found->second == item)
            items_.erase(found);
    }
    for (auto& child : item->children_)
        unmap(child.get());
}

void TreeViewerModel::map(TreeItem* item)
{
    // The last item mapped for a key wins.
    if (item->element_)
        items_[item->element_.key()] = item;
}

void TreeViewerModel::reindex(TreeItem* item, int from)
{
    for (int i = std::max(from, 0); i < item->getItemCount(); ++i)
        item->children_[static_cast<std::size_t>(i)]->row_ = i;
}

void TreeViewerModel::refresh(const Element& element)
{
    TreeItem* item = findItem(element);
    if (!item)
        return;
    if (item != root_.get()) {
        // The item's own row is told to re-read its label even when its children are not
        // reconciled.
        QModelIndex own = indexOf(item);
        emit dataChanged(own, own);
    }
    // Children not yet known have nothing to reconcile; they will be asked for when shown.
    if (!item->countKnown_ || !content_)
        return;

    // Ask for the whole list of children first, without changing a row.
    Collect collect;
    collect.item = item;
    collect_ = &collect;
    guarded("TreeViewer.refresh", [&] {
        content_->updateChildCount(element, item->getItemCount());
        // If the provider gave no count while being asked, the current count is kept.
        int count = collect.count < 0 ? item->getItemCount() : collect.count;
        for (int i = 0; i < count; ++i)
            content_->updateElement(element, i);
        collect.count = count;
    });
    // Cleared before any rows change, so answers from here on go to the rows directly.
    collect_ = nullptr;
    int count = std::max(collect.count, 0);
    std::vector<Element> wanted = collect.elements;
    // Positions the provider never filled stay null and become placeholders: count 3 with only 0
    // and 2 answered gives [a, null, c].
    wanted.resize(static_cast<std::size_t>(count));

    auto isWanted = [&](const Element& e) {
        return e && std::find(wanted.begin(), wanted.end(), e) != wanted.end();
    };
    QModelIndex parentIndex = item->reported_ ? indexOf(item) : QModelIndex();
    bool signal = item->reported_;
    // Rows whose element went away (and placeholders) go; a duplicate row goes too.
    for (int i = item->getItemCount() - 1; i >= 0; --i) {
        const Element& e = item->children_[static_cast<std::size_t>(i)]->element_;
        bool duplicate = false;
        for (int j = 0; j < i && !duplicate; ++j)
            duplicate = e && item->children_[static_cast<std::size_t>(j)]->element_ == e;
        if (!isWanted(e) || duplicate) {
            if (signal) {
                removeRows(item, i, i);
            } else {
                unmap(item->children_[static_cast<std::size_t>(i)].get());
                item->children_.erase(item->children_.begin() + i);
                reindex(item, i);
            }
        }
    }
    // Then each position gets its element: a staying row moves up to it, or a new row comes.
    std::vector<TreeItem*> reused;
    // Example: rows [b, a] and wanted [a, b, d]. At 0, a is found at 1 and moved up, giving [a,
    // b]; at 1, b matches and is reused; at 2, a new row for d is inserted with any count the
    // provider gave for d.
    for (int i = 0; i < count; ++i) {
        const Element& want = wanted[static_cast<std::size_t>(i)];
        if (i < item->getItemCount() && want && item->children_[static_cast<std::size_t>(i)]->element_ == want) {
            reused.push_back(item->children_[static_cast<std::size_t>(i)].get());
            continue;
        }
        int from = -1;
        for (int j = i + 1; j < item->getItemCount() && from < 0; ++j)
            if (want && item->children_[static_cast<std::size_t>(j)]->element_ == want)
                from = j;
        if (from >= 0) {
            if (signal)
                beginMoveRows(parentIndex, from, from, parentIndex, i);
            auto moving = std::move(item->children_[static_cast<std::size_t>(from)]);
            item->children_.erase(item->children_.begin() + from);
            item->children_.insert(item->children_.begin() + i, std::move(moving));
            reindex(item, i);
            if (signal)
                endMoveRows();
            reused.push_back(item->children_[static_cast<std::size_t>(i)].get());
            continue;
        }
        // A null entry in wanted gives a placeholder row.
        auto child = std::make_unique<TreeItem>();
        child->parent_ = item;
        child->element_ = want;
        if (want) {
            auto known = collect.childCounts.find(want.key());
            if (known != collect.childCounts.end()) {
                resizeChildren(child.get(), known->second);
                child->countKnown_ = true;
            }
        }
        if (signal)
            beginInsertRows(parentIndex, i, i);
        item->children_.insert(item->children_.begin() + i, std::move(child));
        // The row is mapped after insertion, so the map points at the item now owned by the
        // parent.
        map(item->children_[static_cast<std::size_t>(i)].get());
        reindex(item, i);
        if (signal)
            endInsertRows();
    }
    // Rows past the count are dropped.
    if (item->getItemCount() > count) {
        if (signal)
            removeRows(item, count, item->getItemCount() - 1);
        else
            item->children_.resize(static_cast<std::size_t>(count));
    }
    // Rows that stayed take the counts the provider gave while answering.
    for (TreeItem* child : reused) {
        auto known = collect.childCounts.find(child->element_.key());
        if (known == collect.childCounts.end())
            continue;
        resizeChildren(child, known->second);
        child->countKnown_ = true;
    }
    // One signal covers every position, so all labels are read again.
    if (signal && count > 0)
        emit dataChanged(index(0, 0, parentIndex), index(count - 1, 0, parentIndex));
}

void TreeViewerModel::update(const Element& element)
{
    TreeItem* item = findItem(element);
    if (!item || item == root_.get())
        return;
    QModelIndex changed = indexOf(item);
    emit dataChanged(changed, changed);
}

TreeItem* TreeViewerModel::itemOf(const QModelIndex& index) const
{
    // Invalid or foreign indexes map to the root, which is how the view's top-level parent reaches
    // the input's item.
    if (!index.isValid() || index.model() != this)
        return root_.get();
    return static_cast<TreeItem*>(index.internalPointer());
}

QModelIndex TreeViewerModel::indexOf(const TreeItem* item) const
{
    // The root and detached items have no index; each index uses column 0.
    if (!item || item == root_.get() || !item->parent_)
        return {};
    return createIndex(item->row_, 0, const_cast<TreeItem*>(item));
}

// The view's queries fill items in as they go (the model is lazy); they never change rows the
// view knows, so the const_casts below change only what the view has not seen yet.

QModelIndex TreeViewerModel::index(int row, int column, const QModelIndex& parent) const
{
    // Only column 0 exists; a row past the count gives an invalid index.
    if (column != 0 || row < 0)
        return {};
    ScopedCount query(queryDepth_);
    auto* self = const_cast<TreeViewerModel*>(this);
    TreeItem* parentItem = itemOf(parent);
    self->touch(parentItem);
    // From now on, changes to this item's children are signalled to the view.
    parentItem->reported_ = true;
    TreeItem* item = parentItem->getItem(row);
    return item ? createIndex(row, 0, item) : QModelIndex();
}

QModelIndex TreeViewerModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    TreeItem* item = itemOf(child);
    // Children of the root get an invalid parent, because indexOf(root) is invalid.
    return indexOf(item->parent_);
}

int TreeViewerModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    ScopedCount query(queryDepth_);
    TreeItem* item = itemOf(parent);
    const_cast<TreeViewerModel*>(this)->touch(item);
    // touch runs before reported_ is set, so a count the provider gives at once is applied
    // silently and is already in the returned value.
    item->reported_ = true;
    return item->getItemCount();
}

int TreeViewerModel::columnCount(const QModelIndex&) const { return 1; }

// Asking this also triggers the count request, so an expand arrow appears only once a nonzero
// count is known.
bool TreeViewerModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant TreeViewerModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    ScopedCount query(queryDepth_);
    TreeItem* item = itemOf(index);
    // A placeholder is filled in first; one still without an element shows nothing.
    const_cast<TreeViewerModel*>(this)->materialize(item);
    const Element& element = item->element_;
    if (!element)
        return {};
    QVariant result;
    guarded("TreeViewer.label", [&] {
        switch (role) {
        case Qt::DisplayRole:
            if (labels_)
                result = QString::fromStdString(labels_->getText(element));
            break;
        case Qt::EditRole:
            if (modifier_)
                result = QString::fromStdString(modifier_->getValue(element, property(index.column())));
            break;
        case Qt::DecorationRole:
            if (labels_) {
                QIcon icon = labels_->getImage(element);
                // A null icon leaves the role empty.
                if (!icon.isNull())
                    result = icon;
            }
            break;
        case Qt::ForegroundRole:
            if (colors_)
                if (auto color = colors_->getForeground(element))
                    result = QBrush(*color);
            break;
        case Qt::BackgroundRole:
            if (colors_)
                if (auto color = colors_->getBackground(element))
                    result = QBrush(*color);
            break;
        default:
            break;
        }
    });
    return result;
}

bool TreeViewerModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !modifier_)
        return false;
    // Only rows with an element reach the modifier, with the column's property name and the edited
    // text.
    Element element = itemOf(index)->element_;
    if (!element)
        return false;
    guarded("TreeViewer.modify",
            [&] { modifier_->modify(element, property(index.column()), value.toString().toStdString()); });
    return true;
}

Qt::ItemFlags TreeViewerModel::flags(const QModelIndex& index) const
{
    // Free space accepts drops, so a drop below the last row reaches the adapter.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    Element element = itemOf(index)->element_;
    if (element && modifier_) {
        bool editable = false;
        // A modifier that throws leaves the row not editable.
        guarded("TreeViewer.canModify", [&] { editable = modifier_->canModify(element, property(index.column())); });
        if (editable)
            result |= Qt::ItemIsEditable;
    }
    return result;
}

Qt::DropActions TreeViewerModel::supportedDragActions() const { return Qt::CopyAction | Qt::MoveAction; }

Qt::DropActions TreeViewerModel::supportedDropActions() const { return Qt::CopyAction | Qt::MoveAction; }

std::string TreeViewerModel::property(int column) const
{
    // A column without a property name gives an empty string.
    return column >= 0 && static_cast<std::size_t>(column) < properties_.size() ? properties_[static_cast<std::size_t>(column)]
                                                                                 : std::string();
}

}  // namespace platform::toolkit
