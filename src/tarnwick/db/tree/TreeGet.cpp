#include "tarnwick/db/tree/TreeGet.h"

#include "tarnwick/config/Logger.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/Settings.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/utils/Nodes.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace tarnwick::db::tree {

namespace {

// The ids of the node and of its ancestors up to the root ("0"). A stored row that holds one of
// them below the node (a damaged or hand-edited database: a row with the root's id, or parents
// that lead round in a ring) would make the node its own descendant, and every walk down the
// tree would go on until the stack ran out.
std::unordered_set<std::string> idsUpToTheRoot(const TreeGuiNode& node)
{
    std::unordered_set<std::string> ids{nodeId(node)};
    for (NodePtr at = node.parentNode(); at; at = at->parentNode())
        ids.insert(nodeId(*at));
    return ids;
}

}  // namespace

void treeGetChildren(TreeGuiNode& node)
{
    NodeList loaded;
    Work work;
    try {
        // The order comes first, from the ids alone: sorting the whole rows of a big category
        // would make the database copy them all (and spill them to disk) before the first
        // one is read. Then the rows, unsorted, each put at its place.
        std::string order = settings().entryOrder();
        std::string orderText = fmt::format("SELECT {} FROM {} WHERE {} = ? ORDER BY {} {}, {} {};", quoteName("id"),
                                            quoteName(entryTable()), quoteName("parent"), quoteName("order_id"), order,
                                            quoteName("id"), order);
        sql::SQLiteData parent = textValue(nodeId(node));
        std::unordered_map<std::string, std::size_t> place;
        for (bool row = work.run(orderText, {parent}); row; row = work.cursor().next())
            place.emplace(work.cursor().getText(0), place.size());
        loaded.resize(place.size());

        std::string text = fmt::format("SELECT {} FROM {} WHERE {} = ?;", quoteNames(entryColumns),
                                       quoteName(entryTable()), quoteName("parent"));
        NodePtr self = node.shared_from_this();
        std::unordered_set<std::string> above = idsUpToTheRoot(node);
        RowReader reader;
        for (bool row = work.run(text, {parent}); row; row = work.cursor().next()) {
            NodePtr child = TreeGuiNode::create(reader.read(work.cursor()), self);
            if (above.count(nodeId(*child))) {
                config::logger().error("treeGetChildren leaves out the row with id {} (\"{}\") below the node with id {}: "
                                       "it would be its own ancestor",
                                       nodeId(*child), rowTitle(child->record), nodeId(node));
                continue;
            }
            auto at = place.find(nodeId(*child));
            if (at != place.end() && !loaded[at->second])
                loaded[at->second] = std::move(child);
        }
        loaded.erase(std::remove(loaded.begin(), loaded.end(), nullptr), loaded.end());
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
