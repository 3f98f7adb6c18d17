/*
 * Builds and drives a QTableWidget from providers. setInput or refresh pulls the elements from the
 * content provider, fills each cell with a read-only item labelled by the label provider, and
 * keeps the earlier selected element selected while it is still shown. A cell click goes to
 * editElement, which either toggles a check box value through the cell modifier or lays a
 * CellTextEditor over the cell. applyEditorValue, cancelEditing, refresh and the destructor all go
 * through closeEditor, which clears the edit state before it removes the editor. Connections use
 * hooks_.context() as their receiver.
 */
#include "platform/toolkit/TableViewer.h"

#include "platform/toolkit/Guard.h"

#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>

namespace platform::toolkit {

namespace {

// The text editor over a cell: Enter applies and Escape drops the value; neither reaches the
// window (in a dialog, Enter would press its default button).
class CellTextEditor : public QLineEdit {
public:
    CellTextEditor(QWidget* parent, std::function<void()> apply, std::function<void()> cancel)
        : QLineEdit(parent), apply_(std::move(apply)), cancel_(std::move(cancel))
    {
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Accepting the key event keeps it from propagating to the parent window.
            event->accept();
            guarded("TableViewer apply", apply_);
            return;
        case Qt::Key_Escape:
            event->accept();
            guarded("TableViewer cancel", cancel_);
            return;
        default:
            QLineEdit::keyPressEvent(event);
        }
    }

private:
    std::function<void()> apply_;
    std::function<void()> cancel_;
};

}  // namespace

TableViewer::TableViewer(QWidget* parent)
{
    table_ = new QTableWidget(parent);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Qt's own editing is switched off; cells are edited only through editElement's overlay
    // editor.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setFrameShape(QFrame::StyledPanel);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->verticalHeader()->hide();
    QObject::connect(table_, &QTableWidget::cellClicked, hooks_.context(), [this](int row, int column) {
        guarded("TableViewer click", [&] {
            // Rows follow elements_ in order, so the row index picks the element; a row outside
            // elements_ is ignored.
            if (row >= 0 && static_cast<std::size_t>(row) < elements_.size())
                editElement(elements_[row], column);
        });
    });
    QObject::connect(table_, &QTableWidget::itemSelectionChanged, hooks_.context(), [this] {
        // Iterates over a copy, so a listener that adds listeners does not disturb the loop.
        auto listeners = selectionListeners_;
        for (auto& listener : listeners)
            guarded("TableViewer selection", listener);
    });
}

TableViewer::~TableViewer()
{
    guarded("TableViewer dispose", [this] {
        // The open editor is closed and the content provider is told its input goes to null before
        // both providers are disposed.
        closeEditor();
        if (contentProvider_) {
            contentProvider_->inputChanged(*this, input_, nullptr);
            contentProvider_->dispose();
        }
        if (labelProvider_)
            labelProvider_->dispose();
    });
}

void TableViewer::setContentProvider(std::shared_ptr<IStructuredContentProvider> provider)
{
    contentProvider_ = std::move(provider);
}

void TableViewer::setLabelProvider(std::shared_ptr<ITableLabelProvider> provider)
{
    labelProvider_ = std::move(provider);
}

void TableViewer::setInput(void* input)
{
    void* old = input_;
    input_ = input;
    // The provider hears of the change, with the old and new input, before refresh asks it for
    // elements.
    if (contentProvider_)
        contentProvider_->inputChanged(*this, old, input);
    refresh();
}

int TableViewer::addColumn(const std::string& header)
{
    // table_ is a QPointer: once the parent composite deletes the table, this and the other
    // guarded methods do nothing.
    if (!table_)
        return -1;
    int index = table_->columnCount();
    table_->setColumnCount(index + 1);
    auto* item = new QTableWidgetItem(QString::fromStdString(header));
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table_->setHorizontalHeaderItem(index, item);
    return index;
}

void TableViewer::refresh()
{
    if (!table_)
        return;
    // An open editor is dropped without applying its text.
    closeEditor();
    // Read before the rows are rebuilt, since clearing and resizing the table loses the selection.
    std::vector<Element> before = getSelection();
    elements_ = contentProvider_ ? contentProvider_->getElements(input_) : std::vector<Element>{};
    {
        // Signals are blocked while rows are rebuilt, so itemSelectionChanged does not fire for
        // the clearing and reselecting; the listeners are run once below if the selection differs.
        QSignalBlocker block(table_);
        table_->clearSelection();
        table_->setRowCount(static_cast<int>(elements_.size()));
        for (int row = 0; row < table_->rowCount(); ++row) {
            for (int column = 0; column < table_->columnCount(); ++column) {
                auto* item = new QTableWidgetItem;
                // Selectable and enabled but not editable.
                item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
                if (labelProvider_) {
                    item->setText(QString::fromStdString(labelProvider_->getColumnText(elements_[row], column)));
                    item->setIcon(labelProvider_->getColumnImage(elements_[row], column));
                }
                table_->setItem(row, column, item);
            }
        }
        if (!before.empty() && rowOf(before.front()) >= 0)
            table_->selectRow(rowOf(before.front()));
    }
    table_->viewport()->update();
    // Example: the provider drops the selected element e, so before is {e} and the selection is
    // now {}; the listeners run once.
    if (getSelection() != before) {
        auto listeners = selectionListeners_;
        for (auto& listener : listeners)
            guarded("TableViewer selection", listener);
    }
}

std::vector<Element> TableViewer::getSelection() const
{
    if (!table_)
        return {};
    // selectedItems holds one item per cell of the selected row; the first one inside elements_
    // gives the single element.
    for (QTableWidgetItem* item : table_->selectedItems()) {
        int row = item->row();
        if (row >= 0 && static_cast<std::size_t>(row) < elements_.size())
            return {elements_[row]};
    }
    return {};
}

void TableViewer::setSelection(const Element& element)
{
    if (!table_)
        return;
    int row = rowOf(element);
    // Not under a signal blocker, so the selection listeners run through itemSelectionChanged; an
    // element that is not shown clears the selection.
    if (row < 0)
        table_->clearSelection();
    else
        table_->selectRow(row);
}

void TableViewer::addSelectionChangedListener(std::function<void()> listener)
{
    selectionListeners_.push_back(std::move(listener));
}

int TableViewer::rowOf(const Element& element) const
{
    auto it = std::find(elements_.begin(), elements_.end(), element);
    return it == elements_.end() ? -1 : static_cast<int>(it - elements_.begin());
}

void TableViewer::editElement(Element element, int column)
{
    if (!table_ || !cellModifier_ || column < 0)
        return;
    int row = rowOf(element);
    auto index = static_cast<std::size_t>(column);
    // A column needs a property name and a non-null cell editor at its index; with three columns
    // but two properties, a click in column 2 does nothing.
    if (row < 0 || index >= columnProperties_.size() || index >= cellEditors_.size() || !cellEditors_[index])
        return;
    const std::string property = columnProperties_[index];
    if (!cellModifier_->canModify(element, property))
        return;
    // Any earlier editor is dropped without applying before the new one opens.
    closeEditor();
    CellValue value = cellModifier_->getValue(element, property);
    if (dynamic_cast<CheckboxCellEditor*>(cellEditors_[index].get())) {
        // A value that is not a bool counts as false, so the toggle writes true; no editor opens.
        bool checked = std::holds_alternative<bool>(value) && std::get<bool>(value);
        cellModifier_->modify(element, property, CellValue(!checked));
        return;
    }
    // Any other CellEditor subclass gets no editor.
    if (!dynamic_cast<TextCellEditor*>(cellEditors_[index].get()))
        return;
    // An editor laid over the cell, owned by the viewport; it closes when applied or dropped.
    auto* editor = new CellTextEditor(
        table_->viewport(), [this] { applyEditorValue(); }, [this] { cancelEditing(); });
    // A value that is not a string starts the editor empty.
    editor->setText(QString::fromStdString(std::holds_alternative<std::string>(value) ? std::get<std::string>(value)
                                                                                     : std::string()));
    // Placed over the cell's visible rectangle, in viewport coordinates.
    editor->setGeometry(table_->visualItemRect(table_->item(row, column)));
    textEditor_ = editor;
    editedElement_ = element;
    editedProperty_ = property;
    // Leaving the editor applies its value too.
    QObject::connect(editor, &QLineEdit::editingFinished, hooks_.context(),
                     [this] { guarded("TableViewer apply", [this] { applyEditorValue(); }); });
    editor->show();
    editor->selectAll();
    editor->setFocus();
}

void TableViewer::applyEditorValue()
{
    if (!textEditor_)
        return;
    std::string text = textEditor_->text().toStdString();
    // Element and property are copied because closeEditor clears them, and modify runs only after
    // the editor is closed.
    Element element = editedElement_;
    std::string property = editedProperty_;
    closeEditor();
    if (cellModifier_)
        cellModifier_->modify(element, property, CellValue(text));
}

void TableViewer::cancelEditing() { closeEditor(); }

void TableViewer::closeEditor()
{
    QLineEdit* editor = textEditor_;
    // The state is cleared first, so a second applyEditorValue call triggered while closing finds
    // no editor and returns.
    textEditor_ = nullptr;
    editedElement_ = Element();
    editedProperty_.clear();
    if (!editor)
        return;
    // Disconnected before hide, because hiding moves the focus and can emit editingFinished, which
    // would apply again.
    QObject::disconnect(editor, nullptr, hooks_.context(), nullptr);
    editor->hide();
    // Deleted later, since closeEditor can run inside the editor's own key handler.
    editor->deleteLater();
}

}  // namespace platform::toolkit
