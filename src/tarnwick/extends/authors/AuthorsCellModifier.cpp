/*
 * Binds the generic row cell modifier to the author list. The model comes from the authors node,
 * writes go through updateNewAuthorRow, and messages and refresh go through AuthorsPage. Only
 * nickname edits are checked.
 */
#include "tarnwick/extends/authors/AuthorsCellModifier.h"

#include "tarnwick/db/authors/AuthorsGuiNode.h"
#include "tarnwick/db/authors/AuthorsTable.h"
#include "tarnwick/preference/AuthorsPage.h"

namespace tarnwick::extends::authors {

db::RowListModel* AuthorsCellModifier::model() const { return db::authors::authorsGuiNode(); }

bool AuthorsCellModifier::updateCell(const std::string& id, const std::string& column, const std::string& value)
{
    return db::authors::updateNewAuthorRow(id, column, value);
}

void AuthorsCellModifier::showMessage(std::initializer_list<std::string_view> parts)
{
    tarnwick::preference::AuthorsPage::showMessage(parts);
}

void AuthorsCellModifier::refresh() { tarnwick::preference::AuthorsPage::refresh(); }

bool AuthorsCellModifier::acceptText(const RowMap&, const std::string& property, const std::string& newValue)
{
    if (property != "nickname")
        return true;
    // An empty nickname is refused without a message.
    if (newValue.empty())
        return false;
    // Uniqueness is checked against the model's rows; with no model, any non-empty nickname
    // passes.
    if (model() && model()->hasRow("nickname", newValue)) {
        showMessage({"Nickname", newValue, "exists"});
        return false;
    }
    return true;
}

}  // namespace tarnwick::extends::authors
