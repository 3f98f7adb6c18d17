/*
 * Deletes one stored row with a single statement whose own condition checks that no row names it
 * as parent, so a category with stored children stays even when its children list in memory is
 * empty.
 */
#include "tarnwick/db/tree/TreeRemove.h"

#include "tarnwick/config/Logger.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/utils/Nodes.h"

#include <fmt/format.h>

namespace tarnwick::db::tree {

bool treeRemove(const TreeGuiNode& node)
{
    if (node.isRoot() || !hasId(&node))
        return false;
    Work work;
    try {
        // Whatever memory says, a row that still has children in the table stays.
        std::string table = quoteName(entryTable());
        work.run(fmt::format("DELETE FROM {0} WHERE {1}=? AND NOT EXISTS ( SELECT 1 FROM {0} WHERE {2}=? );", table,
                             quoteName("id"), quoteName("parent")),
                 {idValue(nodeId(node)), textValue(nodeId(node))});
        // Zero changes is an answer here, not an error: the row was absent or still had children.
        return work.changes() > 0;
    } catch (const std::exception& e) {
        config::logger().error("treeRemove catch {} {} \r\nsql: {}", e.what(), lastError(), work.sql);
        return false;
    }
}

}  // namespace tarnwick::db::tree
