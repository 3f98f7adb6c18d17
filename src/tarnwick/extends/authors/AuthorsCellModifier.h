// The cell modifier of the author table: nickname, full name, e-mail address and the mark
// (the site's default author) are edited. A nickname must be non-empty and unique.
#pragma once

#include "tarnwick/extends/preference/RowTable.h"

namespace tarnwick::extends::authors {

class AuthorsCellModifier : public preference::RowCellModifier {
protected:
    db::RowListModel* model() const override;
    const db::Columns& readOnlyColumns() const override { return db::authorReadOnlyColumns; }
    bool updateCell(const std::string& id, const std::string& column, const std::string& value) override;
    void showMessage(std::initializer_list<std::string_view> parts) override;
    void refresh() override;
    std::string displayName(const RowMap& row) const override { return getField(row, "nickname"); }
    const char* className() const override { return "tarnwick.extends.authors.AuthorsCellModifier.AuthorsCellModifier"; }
    const char* shortName() const override { return "AuthorsCellModifier"; }
    bool acceptText(const RowMap& row, const std::string& property, const std::string& newValue) override;
};

}  // namespace tarnwick::extends::authors
