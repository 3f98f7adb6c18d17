/*
 * Ties the template table's cell modifier to the template list model, its database row update and
 * the templates page's message line and refresh, and narrows when a row's mark may change.
 */
#include "tarnwick/extends/templates/TemplatesCellModifier.h"

#include "tarnwick/db/templates/TemplatesGuiNode.h"
#include "tarnwick/db/templates/TemplatesTable.h"
#include "tarnwick/preference/TemplatesPage.h"

namespace tarnwick::extends::templates {

db::RowListModel* TemplatesCellModifier::model() const { return db::templates::templatesGuiNode(); }

bool TemplatesCellModifier::updateCell(const std::string& id, const std::string& column, const std::string& value)
{
    return db::templates::updateNewTemplateRow(id, column, value);
}

void TemplatesCellModifier::showMessage(std::initializer_list<std::string_view> parts)
{
    tarnwick::preference::TemplatesPage::showMessage(parts);
}

void TemplatesCellModifier::refresh() { tarnwick::preference::TemplatesPage::refresh(); }

bool TemplatesCellModifier::mayChangeMark(const RowMap& row) const
{
    // Refuses the change for a row without id, when there is no list model, and when the list
    // holds exactly one row.
    return !getField(row, "id").empty() && model() && model()->size() != 1;
}

void TemplatesCellModifier::showMarkMessage(const RowMap& row, const std::string& newValue)
{
    // Marking shows "<name> updated: 1"; unmarking keeps the base message.
    if (newValue == "1")
        showMessage({displayName(row), "updated:", newValue});
    else
        RowCellModifier::showMarkMessage(row, newValue);
}

}  // namespace tarnwick::extends::templates
