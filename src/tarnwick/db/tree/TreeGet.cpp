#include "tarnwick/db/tree/TreeGet.h"

#include "tarnwick/config/Logger.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/Settings.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/utils/Nodes.h"

#include <fmt/format.h>

#include <stdexcept>

namespace tarnwick::db::tree {

void treeGetChildren(TreeGuiNode& node)
{
    NodeList loaded;
    Work work;
    try {
        std::string order = settings().entryOrder();
        std::string text = fmt::format("SELECT {} FROM {} WHERE {} = ? ORDER BY {} {}, {} {};",
                                       quoteNames(entryColumns), quoteName(entryTable()), quoteName("parent"),
                                       quoteName("order_id"), order, quoteName("id"), order);
        NodePtr self = node.shared_from_this();
        for (bool row = work.run(text, {textValue(nodeId(node))}); row; row = work.cursor().next())
            loaded.push_back(TreeGuiNode::create(readRow(work.cursor()), self));
    } catch (const std::exception& e) {
        config::logger().error("treeGetChildren catch {} {}, sql {}", e.what(), lastError(), work.sql);
        return;
    }
    node.children.insert(node.children.end(), loaded.begin(), loaded.end());
}

std::unordered_map<std::string, int> treeGetEntries_idAA(const TreeGuiNode& category, const std::string& orderColumn,
                                                         const std::string& limit)
{
    std::unordered_map<std::string, int> ids;
    Work work;
    try {
        if (!isColumnOf(entryColumns, orderColumn))
            throw std::invalid_argument(fmt::format("not an entry column: '{}'", orderColumn));
        // Every descendant's path is the category's path, a blank and more: a range of the
        // path index, where a LIKE pattern could not use it.
        std::string path = category.computeBelongto();
        std::string text = fmt::format(
            "SELECT {} FROM {} WHERE {} = ? AND {} = ? AND {} > ? AND {} < ? ORDER BY {} {} LIMIT ?;",
            quoteName("id"), quoteName(entryTable()), quoteName("type"), quoteName("status"), quoteName("belongto"),
            quoteName("belongto"), quoteName(orderColumn), settings().entryOrder());
        Values values{textValue(typeEntry), textValue(statusPublished), textValue(path + " "), textValue(path + "!"),
                      idValue(limit)};
        int position = 0;
        for (bool row = work.run(text, values); row; row = work.cursor().next())
            ids[work.cursor().getText(0)] = position++;
    } catch (const std::exception& e) {
        config::logger().error("treeGetEntries_idAA catch {} {}, sql {}", e.what(), lastError(), work.sql);
    }
    return ids;
}

}  // namespace tarnwick::db::tree
