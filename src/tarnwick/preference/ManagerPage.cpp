/*
 * Implements the shared manager page: createContents builds a table viewer over the subclass's
 * model, columns, providers and cell modifier, publishes it, and adds the add and remove buttons.
 * The remove button's state comes from mayRemove on each selection change. removeSelected checks
 * mayRemove again before asking for confirmation, then takes the row out of the model and deletes
 * it through the subclass.
 */
#include "tarnwick/preference/ManagerPage.h"

#include "platform/toolkit/Guard.h"
#include "platform/toolkit/MessageBox.h"
#include "tarnwick/Utils.h"
#include "tarnwick/preference/AuthorsPage.h"
#include "tarnwick/preference/MainDialog.h"

#include <QGridLayout>
#include <QHeaderView>

namespace tarnwick::preference {

using namespace platform::toolkit;

void ManagerPage::showMessage(std::initializer_list<std::string_view> parts)
{
    // With no dialog open the message is dropped.
    if (auto* dialog = MainDialog::shared())
        dialog->setPageMessage(parts);
}

QWidget* ManagerPage::createContents(QWidget* parent)
{
    noDefaultAndApplyButton();
    auto* composite = new QWidget(parent);
    auto* grid = new QGridLayout(composite);
    grid->setContentsMargins(0, 0, 0, 0);

    auto viewer = std::make_shared<TableViewer>(composite);
    QTableWidget* table = viewer->getTable();
    viewer->addSelectionChangedListener([this] { handleSelection(); });
    table->setMinimumHeight(300);
    // The table spans every grid column; the buttons below take the first two, and the last column
    // stretches.
    grid->addWidget(table, 0, 0, 1, gridColumns());

    viewer->setContentProvider(makeContentProvider());
    viewer->setLabelProvider(makeLabelProvider(table));
    const db::Columns& keys = columns();
    viewer->setColumnProperties(keys);
    std::vector<std::shared_ptr<CellEditor>> editors;
    // Editors are kept in column order: a checkbox for the checked column, text for every other.
    for (const std::string& key : keys) {
        if (key == "checked")
            editors.push_back(std::make_shared<CheckboxCellEditor>());
        else
            editors.push_back(std::make_shared<TextCellEditor>());
    }
    viewer->setCellEditors(std::move(editors));
    viewer->setCellModifier(makeCellModifier());
    for (const std::string& key : keys)
        viewer->addColumn(key);
    table->horizontalHeader()->show();
    table->setShowGrid(true);
    for (int i = 0; i < table->columnCount(); ++i)
        table->setColumnWidth(i, widthOf(table->horizontalHeaderItem(i)->text().toStdString()));
    viewer_ = viewer;
    publishViewer(viewer_);
    viewer->setInput(model());

    addButton_ = new QPushButton(QString::fromStdString(tr(addLabelKey())), composite);
    decorateAddButton(*addButton_);
    QObject::connect(addButton_, &QPushButton::clicked, composite,
                     [this] { guarded("ManagerPage add", [this] { addRows(); }); });
    removeButton_ = new QPushButton(QString::fromStdString(tr(removeLabelKey())), composite);
    QObject::connect(removeButton_, &QPushButton::clicked, composite,
                     [this] { guarded("ManagerPage remove", [this] { removeSelected(); }); });
    grid->addWidget(addButton_, 1, 0, Qt::AlignLeft);
    grid->addWidget(removeButton_, 1, 1, Qt::AlignLeft);
    grid->setColumnStretch(gridColumns() - 1, 1);
    return composite;
}

std::shared_ptr<RowMap> ManagerPage::getSelectedRow()
{
    if (!viewer_)
        return nullptr;
    auto selection = viewer_->getSelection();
    // With several rows selected, the first is used.
    return selection.empty() ? nullptr : selection.front().as<RowMap>();
}

void ManagerPage::showInfo(const std::string& message, const std::string& title)
{
    openMessageBox(getShell(), IconInformation | ButtonOk, title, message);
}

bool ManagerPage::confirm(const std::string& message, const std::string& title)
{
    return openMessageBox(getShell(), IconWarning | ButtonYes | ButtonNo, title, message) == ButtonYes;
}

bool ManagerPage::mayRemove(const RowMap& row) const
{
    std::string id = getField(row, "id");
    // The row with id 1 and the marked row are never removable; a row with checked equal to 1, for
    // example, returns false before any lookup.
    if (id == "1" || getField(row, "checked") == "1")
        return false;
    const char* column = usageColumn();
    // Without a usage column nothing is looked up; otherwise a row is removable only when no entry
    // of the active site's entry table names its id.
    return !column || !AuthorsPage::exists(db::entryTable(), column, id);
}

void ManagerPage::updateButtons()
{
    if (!removeButton_)
        return;
    std::shared_ptr<RowMap> row = getSelectedRow();
    // No selection disables the button.
    removeButton_->setEnabled(row && mayRemove(*row));
}

void ManagerPage::handleSelection() { updateButtons(); }

ManagerPage::Answer ManagerPage::confirmAgain(const std::string&, const std::string&) { return Answer::Yes; }

bool ManagerPage::keepInTable(const std::string&, const std::string&) { return false; }

void ManagerPage::removeSelected()
{
    // Held, not borrowed: the questions below dispatch events, and the list may be reloaded.
    std::shared_ptr<RowMap> row = getSelectedRow();
    if (!row) {
        showMessage({"Select a row first"});
        return;
    }
    // The button may be stale (a row marked since it was selected): never the first, the
    // marked or a used row.
    if (!mayRemove(*row)) {
        updateButtons();
        return;
    }
    const std::string id = getField(*row, "id");
    const std::string name = getField(*row, nameColumn());
    // Declining the first question answers No without asking confirmAgain.
    Answer answer = confirm("Do you want to Delete " + name, confirmTitle()) ? confirmAgain(id, name) : Answer::No;
    // Stop leaves quietly, with no message.
    if (answer == Answer::Stop)
        return;
    if (answer == Answer::No) {
        showMessage({"delete canceled", name});
        return;
    }
    // The row leaves the model first; keepInTable returning true ends here, before deleteRow
    // touches the database.
    model()->removeRow(id);
    if (keepInTable(id, name))
        return;
    // The message carries the id; success also refreshes the viewer.
    if (deleteRow(id)) {
        showMessage({removedText(), id});
        if (viewer_)
            viewer_->refresh();
    } else {
        showMessage({failedText(), id});
    }
}

}  // namespace tarnwick::preference
