// The rows of the active site's author table in memory (see RowListModel). One instance for
// the run, made after the database object; a site switch reloads it in place.
#pragma once

#include "tarnwick/db/RowListModel.h"

namespace tarnwick::db::authors {

class AuthorsGuiNode : public RowListModel {
public:
    // Keeps the rows and becomes the instance.
    explicit AuthorsGuiNode(std::vector<RowMap> rows);
    ~AuthorsGuiNode() override;

    // The rows read afresh from the active site's table.
    virtual void reload();
    // Trimmed id to trimmed nickname.
    virtual RowMap idToNickname() const;
};

// The instance, or null before it is made.
AuthorsGuiNode* authorsGuiNode();
// The instance exists and holds at least one row (a node needs an author).
bool authorsLoaded();

}  // namespace tarnwick::db::authors
