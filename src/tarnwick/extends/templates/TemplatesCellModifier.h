// The cell modifier of the template table: only the mark is edited; it names the site's
// default template. A table of one row, or a row without id, keeps its mark as it is.
#pragma once

#include "tarnwick/extends/preference/RowTable.h"

namespace tarnwick::extends::templates {

class TemplatesCellModifier : public preference::RowCellModifier {
protected:
    db::RowListModel* model() const override;
    const db::Columns& readOnlyColumns() const override { return db::templateReadOnlyColumns; }
    bool updateCell(const std::string& id, const std::string& column, const std::string& value) override;
    void showMessage(std::initializer_list<std::string_view> parts) override;
    void refresh() override;
    std::string displayName(const RowMap& row) const override { return getField(row, "name"); }
    const char* className() const override { return "tarnwick.extends.templates.TemplatesCellModifier.TemplatesCellModifier"; }
    const char* shortName() const override { return "TemplatesCellModifier"; }
    bool mayChangeMark(const RowMap& row) const override;
    void showMarkMessage(const RowMap& row, const std::string& newValue) override;
};

}  // namespace tarnwick::extends::templates
