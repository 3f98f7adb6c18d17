// A table viewer: shows the elements of an input object in a table widget, one row each,
// through a content provider (the input's elements) and a label provider (each cell's text
// and image), and lets cells be edited in place through a cell modifier, with one cell editor
// per column (a one-line text editor, or a check box that toggles and applies at once).
//
// Elements are the program's objects held by shared pointer (ViewerElement.h), as in the tree
// viewer: the viewer keeps the elements of its last refresh alive and never looks inside them;
// the providers and the modifier get their objects back typed with Element::as. A viewer shows
// its elements as they were at its last refresh, so whoever changes the input refreshes the
// viewer (or has its content provider do so). The input is not owned; it must outlive the
// viewer or be replaced first. A click on a cell, or
// editElement, asks the modifier whether the cell may be edited, takes the editor's start
// value from it and hands it the edited value; the modifier writes where it likes.
//
// The viewer holds the table and its editors by guarded pointers: they belong to the parent
// composite and go with it, after which the viewer does nothing. The providers and the
// modifier are shared with the viewer for its lifetime. Not copyable; user-interface thread.
#pragma once

#include "platform/toolkit/EventHooks.h"
#include "platform/toolkit/ViewerElement.h"

#include <QIcon>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace platform::toolkit {

class TableViewer;

// A cell editor's value: none, a check box's state, or a text.
using CellValue = std::variant<std::monostate, bool, std::string>;

class IStructuredContentProvider {
public:
    virtual ~IStructuredContentProvider() = default;
    virtual std::vector<Element> getElements(void* input) = 0;
    virtual void dispose() {}
    virtual void inputChanged(TableViewer& viewer, void* oldInput, void* newInput) = 0;
};

class ITableLabelProvider {
public:
    virtual ~ITableLabelProvider() = default;
    virtual std::string getColumnText(const Element& element, int columnIndex) = 0;
    // A null icon for none.
    virtual QIcon getColumnImage(const Element& element, int columnIndex) = 0;
    virtual void dispose() {}
    virtual bool isLabelProperty(const Element& element, const std::string& property) = 0;
};

class ICellModifier {
public:
    virtual ~ICellModifier() = default;
    virtual bool canModify(const Element& element, const std::string& property) = 0;
    virtual CellValue getValue(const Element& element, const std::string& property) = 0;
    // `element` is what the edited row held (null when it held nothing).
    virtual void modify(const Element& element, const std::string& property, const CellValue& value) = 0;
};

class CellEditor {
public:
    virtual ~CellEditor() = default;
};
// A one-line text editor over the cell; Enter or leaving it applies, Escape cancels.
class TextCellEditor : public CellEditor {};
// Toggles the cell's boolean and applies it at once.
class CheckboxCellEditor : public CellEditor {};

class TableViewer {
public:
    // Makes the table in the composite: full-row, single selection, bordered, scrolling.
    explicit TableViewer(QWidget* parent);
    ~TableViewer();
    TableViewer(const TableViewer&) = delete;
    TableViewer& operator=(const TableViewer&) = delete;

    QTableWidget* getTable() const { return table_; }

    void setContentProvider(std::shared_ptr<IStructuredContentProvider> provider);
    void setLabelProvider(std::shared_ptr<ITableLabelProvider> provider);
    // Tells the content provider and refreshes.
    void setInput(void* input);
    void* getInput() const { return input_; }

    // A left-aligned column with this header; returns its index.
    int addColumn(const std::string& header);
    void setColumnProperties(std::vector<std::string> properties) { columnProperties_ = std::move(properties); }
    const std::vector<std::string>& getColumnProperties() const { return columnProperties_; }
    void setCellEditors(std::vector<std::shared_ptr<CellEditor>> editors) { cellEditors_ = std::move(editors); }
    void setCellModifier(std::shared_ptr<ICellModifier> modifier) { cellModifier_ = std::move(modifier); }

    // Asks the content provider for the elements again and rebuilds every row; an open cell
    // editor is cancelled; the selected element stays selected when it is still shown.
    void refresh();
    // The elements shown, in row order.
    const std::vector<Element>& getElements() const { return elements_; }
    // The selected elements (at most one).
    std::vector<Element> getSelection() const;
    void setSelection(const Element& element);
    // Runs when the table's selection changes.
    void addSelectionChangedListener(std::function<void()> listener);

    // Activates the cell editor of the element's cell in this column, as a click on it does.
    void editElement(Element element, int column);
    // The open text editor, or null.
    QLineEdit* getActiveTextEditor() const { return textEditor_; }
    // Applies / drops the open text editor's value.
    void applyEditorValue();
    void cancelEditing();

private:
    int rowOf(const Element& element) const;
    void closeEditor();

    QPointer<QTableWidget> table_;
    EventHooks hooks_;
    std::shared_ptr<IStructuredContentProvider> contentProvider_;
    std::shared_ptr<ITableLabelProvider> labelProvider_;
    std::shared_ptr<ICellModifier> cellModifier_;
    std::vector<std::shared_ptr<CellEditor>> cellEditors_;
    std::vector<std::string> columnProperties_;
    std::vector<Element> elements_;
    void* input_ = nullptr;
    std::vector<std::function<void()>> selectionListeners_;

    QPointer<QLineEdit> textEditor_;
    Element editedElement_;
    std::string editedProperty_;
};

}  // namespace platform::toolkit
