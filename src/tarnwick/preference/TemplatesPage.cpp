/*
 * Implements the Template Manager page's hooks over the shared manager page. It supplies column
 * widths, the templates extension's content provider, label provider and cell modifier, and row
 * deletion through the templates table. The viewer passed to publishViewer is kept in a weak
 * pointer, so the static refresh and viewer reach it only while it lives. scanTemplates lists the
 * templates folder's sub-folders and adds a row for each folder whose path no row holds as its
 * locale, refreshing after each addition.
 */
#include "tarnwick/preference/TemplatesPage.h"

#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/config/Logger.h"
#include "tarnwick/db/templates/TemplatesGuiNode.h"
#include "tarnwick/db/templates/TemplatesTable.h"
#include "tarnwick/extends/templates/TemplatesCellModifier.h"
#include "tarnwick/extends/templates/TemplatesStructuredContentProvider.h"
#include "tarnwick/extends/templates/TemplatesTableLabelProvider.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tarnwick::preference {

using platform::toolkit::TableViewer;

namespace {

// Held weakly, so refresh does nothing and viewer returns null once the page's viewer is
// destroyed.
std::weak_ptr<TableViewer> g_viewer;

// The names of the sub-folders of the program's templates folder, sorted (a listing has no
// order of its own).
std::vector<std::string> templateFolders()
{
    std::vector<std::string> names;
    std::error_code ec;
    // The error-code form throws nothing; an error while opening or advancing the listing ends the
    // loop and keeps the names found so far.
    for (std::filesystem::directory_iterator it(config::templatesFolder(), ec), end; !ec && it != end;
         it.increment(ec)) {
        // A separate error code, so a failed type check skips only that entry and does not end the
        // listing.
        std::error_code typeError;
        if (it->is_directory(typeError))
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

int TemplatesPage::columnWidth(const std::string& key)
{
    if (key == "id")
        return 30;
    // For example, "id" gives 30, "locale" 250, and any other key 60.
    return key == "locale" ? 250 : 60;
}

void TemplatesPage::refresh()
{
    if (auto v = g_viewer.lock())
        v->refresh();
}

std::shared_ptr<TableViewer> TemplatesPage::viewer() { return g_viewer.lock(); }

void TemplatesPage::publishViewer(const std::shared_ptr<TableViewer>& viewer) { g_viewer = viewer; }

db::RowListModel* TemplatesPage::model() const { return db::templates::templatesGuiNode(); }

std::shared_ptr<platform::toolkit::IStructuredContentProvider> TemplatesPage::makeContentProvider() const
{
    return std::make_shared<extends::templates::TemplatesStructuredContentProvider>();
}

std::shared_ptr<platform::toolkit::ITableLabelProvider> TemplatesPage::makeLabelProvider(QTableWidget* table) const
{
    return std::make_shared<extends::templates::TemplatesTableLabelProvider>(table);
}

std::shared_ptr<platform::toolkit::ICellModifier> TemplatesPage::makeCellModifier() const
{
    return std::make_shared<extends::templates::TemplatesCellModifier>();
}

void TemplatesPage::decorateAddButton(QPushButton& button)
{
    button.setToolTip(QString::fromStdString(tr("Scan Templates Tip") + ": " + config::templatesFolder()));
}

bool TemplatesPage::deleteRow(const std::string& id) { return db::templates::deleteTemplateRow(id); }

void TemplatesPage::scanTemplates()
{
    db::RowListModel* list = model();
    std::vector<std::string> folders = templateFolders();
    // The scan compares counts only: with 3 rows and 3 folders it shows the message without
    // comparing any paths.
    if (list->size() >= folders.size()) {
        showInfo("Please create templates and place it in " + config::templatesFolder() + " first", "error");
        return;
    }
    for (const std::string& name : folders) {
        // This path must match a row's stored locale exactly, because hasRow compares the full
        // string.
        std::string path = config::templatesFolder() + name + "/";
        if (list->hasRow("locale", path))
            continue;
        // Only the first template added to an empty table is checked; each addRow makes the list
        // non-empty for later folders.
        RowMap row{{"name", name}, {"locale", path}, {"checked", list->empty() ? "1" : "0"}};
        // A failed insert adds no row; the message names the folder, and the scan goes on with the
        // next one.
        if (!db::templates::insertNewTemplateRow(row)) {
            showMessage({"failed add new template", name});
            continue;
        }
        // The id is read right after its own insert, before the next folder inserts another row.
        setField(row, "id", std::to_string(db::lastInsertId()));
        list->addRow(row);
        refresh();
        config::logger().info("added new template");
    }
}

}  // namespace tarnwick::preference
