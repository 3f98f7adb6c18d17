/*
 * Supplies the author-specific parts of a ManagerPage: the row model, the content, label and
 * cell-modifier providers, the column widths, the delete call and the adding of a placeholder
 * author. The viewer handed in through publishViewer is kept only as a weak pointer. Once that
 * viewer is gone, the static refresh does nothing and viewer returns null.
 */
#include "tarnwick/preference/AuthorsPage.h"

#include "tarnwick/Utils.h"
#include "tarnwick/config/Logger.h"
#include "tarnwick/db/authors/AuthorsGuiNode.h"
#include "tarnwick/db/authors/AuthorsTable.h"
#include "tarnwick/extends/authors/AuthorsCellModifier.h"
#include "tarnwick/extends/authors/AuthorsStructuredContentProvider.h"
#include "tarnwick/extends/authors/AuthorsTableLabelProvider.h"
#include "tarnwick/preference/Lookup.h"

namespace tarnwick::preference {

using platform::toolkit::TableViewer;

namespace {
std::weak_ptr<TableViewer> g_viewer;
constexpr const char* kDefaultName = "[default name]";
}  // namespace

int AuthorsPage::columnWidth(const std::string& key)
{
    // For example, "id" gets 30, "checked" gets 60, and any other key, such as "nickname", gets
    // 100.
    if (key == "id")
        return 30;
    return key == "checked" ? 60 : 100;
}

void AuthorsPage::refresh()
{
    if (auto v = g_viewer.lock())
        v->refresh();
}

std::shared_ptr<TableViewer> AuthorsPage::viewer() { return g_viewer.lock(); }

bool AuthorsPage::exists(const std::string& table, const std::string& column, const std::string& value)
{
    return rowExists(table, column, db::textValue(value));
}

void AuthorsPage::publishViewer(const std::shared_ptr<TableViewer>& viewer) { g_viewer = viewer; }

db::RowListModel* AuthorsPage::model() const { return db::authors::authorsGuiNode(); }

std::shared_ptr<platform::toolkit::IStructuredContentProvider> AuthorsPage::makeContentProvider() const
{
    return std::make_shared<extends::authors::AuthorsStructuredContentProvider>();
}

std::shared_ptr<platform::toolkit::ITableLabelProvider> AuthorsPage::makeLabelProvider(QTableWidget* table) const
{
    return std::make_shared<extends::authors::AuthorsTableLabelProvider>(table);
}

std::shared_ptr<platform::toolkit::ICellModifier> AuthorsPage::makeCellModifier() const
{
    return std::make_shared<extends::authors::AuthorsCellModifier>();
}

bool AuthorsPage::deleteRow(const std::string& id) { return db::authors::deleteAuthorRow(id); }

bool AuthorsPage::keepInTable(const std::string& id, const std::string& name)
{
    // True for an empty name, for a name starting with '[' such as "[default name]", or for an
    // empty id.
    return name.empty() || name.front() == '[' || id.empty();
}

void AuthorsPage::addAuthor()
{
    // Only one placeholder author may exist at a time, so a second add while "[default name]" is
    // in the model does nothing.
    if (model()->hasRow("nickname", kDefaultName))
        return;
    RowMap row{{"nickname", kDefaultName}};
    if (!db::authors::insertNewAuthorRow(row)) {
        showMessage({"create new Author failed", ""});
        return;
    }
    // The new id is read back from the database after the insert and set on the row before the row
    // goes into the model, so the table shows the stored id.
    std::string id = std::to_string(db::lastInsertId());
    setField(row, "id", id);
    model()->addRow(row);
    refresh();
    config::logger().info("added new Author, id: {}", id);
}

}  // namespace tarnwick::preference
