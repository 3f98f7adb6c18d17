#include "tarnwick/db/tree/TreeGet.h"

#include "corvel/database/sqlite/Errors.h"
#include "corvel/text/Blank.h"
#include "tarnwick/config/Logger.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/Settings.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/utils/Nodes.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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

// One line for every row left out of the tree because it would be its own ancestor.
void logLeftOut(const std::string& id, const std::string& title, const std::string& parent)
{
    config::logger().error("treeGetChildren leaves out the row with id {} (\"{}\") below the node with id {}: "
                           "it would be its own ancestor",
                           id, title, parent);
}

// A read that failed: logged with the statement, and noted for the command that needed it,
// which must not go on as if the table held nothing more. The engine's own text says why
// ("database disk image is malformed"), but only for a failure the engine reported.
void readFailed(const char* operation, const std::exception& e, const Work& work)
{
    std::string error = lastError();
    config::logger().error("{} catch {} {}, sql {}", operation, e.what(), error, work.sql);
    bool fromEngine = dynamic_cast<const sql::SQLiteVMException*>(&e) && !error.empty();
    noteReadFailure(fromEngine ? error : std::string(e.what()));
}

// The entry tables whose rings were looked for since the database was last opened. Only a
// change from outside the program can make a ring (a move into a node's own subtree is
// refused), so one look per site and run serves; the look reads the whole table, far too much
// to pay at every load of the root's children (every fresh root loads them again).
std::set<std::string>& tablesCheckedForRings()
{
    static std::uint64_t open = 0;
    static std::set<std::string> tables;
    if (open != openCount()) {
        open = openCount();
        tables.clear();
    }
    return tables;
}

// The rows whose parents lead round in a ring (a row its own parent being the smallest ring):
// no walk down from the root reaches them, so they would be missing from the tree and every
// compile without a word. Each is logged as a row with the root's id is. One query: the rows
// that a walk down from the root reaches, each step through the parent index, and the others
// returned. A failed look is noted as a failed read and made again at the next load.
void logRowsInRings()
{
    const std::string tableName = entryTable();
    if (tablesCheckedForRings().count(tableName))
        return;
    struct Row {
        std::string parent, title;
    };
    std::map<std::string, Row> unreached;  // by id
    Work work;
    try {
        // "parent" holds text: the id it is compared with must be text too, or the engine
        // compares numbers, cannot use the index, and every step reads the whole table.
        std::string table = quoteName(tableName);
        std::string text = fmt::format(
            "WITH RECURSIVE reached(id) AS (SELECT {0} FROM {1} WHERE {2} = '0' UNION SELECT {1}.{0} FROM {1} "
            "JOIN reached ON {1}.{2} = CAST(reached.id AS TEXT)) SELECT {0}, {2}, {3} FROM {1} WHERE {0} NOT IN "
            "(SELECT id FROM reached) ORDER BY {0};",
            quoteName("id"), table, quoteName("parent"), quoteName("title"));
        for (bool row = work.run(text); row; row = work.cursor().next())
            unreached[work.cursor().getText(0)] = {work.cursor().getText(1), corvel::text::trimmed(work.cursor().getText(2))};
    } catch (const std::exception& e) {
        readFailed("treeGetChildren", e, work);
        return;
    }
    tablesCheckedForRings().insert(tableName);
    // Follow each row's parents among the unreached rows; a walk that comes back to a row of
    // its own path has found a ring. Rows below a ring or below a missing parent end elsewhere.
    enum class Seen { onPath, done };
    std::map<std::string, Seen> seen;
    std::set<std::string> inRing;
    for (const auto& [id, row] : unreached) {
        std::vector<std::string> path;
        std::string at = id;
        while (unreached.count(at) && !seen.count(at)) {
            seen[at] = Seen::onPath;
            path.push_back(at);
            at = unreached.at(at).parent;
        }
        auto met = seen.find(at);
        if (met != seen.end() && met->second == Seen::onPath)
            inRing.insert(std::find(path.begin(), path.end(), at), path.end());
        for (const std::string& walked : path)
            seen[walked] = Seen::done;
    }
    for (const std::string& id : inRing)
        logLeftOut(id, unreached.at(id).title, unreached.at(id).parent);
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
                logLeftOut(nodeId(*child), rowTitle(child->record), nodeId(node));
                continue;
            }
            auto at = place.find(nodeId(*child));
            if (at != place.end() && !loaded[at->second])
                loaded[at->second] = std::move(child);
        }
        loaded.erase(std::remove(loaded.begin(), loaded.end(), nullptr), loaded.end());
    } catch (const std::exception& e) {
        readFailed("treeGetChildren", e, work);
        return;
    }
    node.children.insert(node.children.end(), loaded.begin(), loaded.end());
    if (node.isRoot())
        logRowsInRings();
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
        readFailed("treeGetEntries_idAA", e, work);
    }
    return ids;
}

}  // namespace tarnwick::db::tree
