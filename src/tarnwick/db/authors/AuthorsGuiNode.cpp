/*
 * Keeps the process-wide author model in g_instance, which the constructor sets and the destructor
 * clears. reload refills the rows from the author table and notifies listeners.
 */
#include "tarnwick/db/authors/AuthorsGuiNode.h"

#include "tarnwick/db/authors/AuthorsTable.h"

namespace tarnwick::db::authors {

namespace {
AuthorsGuiNode* g_instance = nullptr;
}

AuthorsGuiNode* authorsGuiNode() { return g_instance; }

bool authorsLoaded() { return g_instance && !g_instance->empty(); }

AuthorsGuiNode::AuthorsGuiNode(std::vector<RowMap> initial) : RowListModel(std::move(initial)) { g_instance = this; }

AuthorsGuiNode::~AuthorsGuiNode()
{
    // A newer instance may already own the pointer; only its own is cleared.
    if (g_instance == this)
        g_instance = nullptr;
}

void AuthorsGuiNode::reload() { replaceRows(getAuthors()); }

RowMap AuthorsGuiNode::idToNickname() const { return idTo("nickname"); }

}  // namespace tarnwick::db::authors
