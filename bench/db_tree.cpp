// Content-tree storage timings on a site of 100 categories with 100 entries each and one
// category of 10,000 entries: loading a category's children (of each size), and saving
// (updating) one node. Runs in a throw-away data folder.
#include "tarnwick/config/Config.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/db/tree/TreeUpdate.h"
#include "tarnwick/utils/Nodes.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

using namespace tarnwick;
namespace sql = corvel::database::sqlite;
using Clock = std::chrono::steady_clock;

namespace {

// The site is 100 small categories of 100 entries each plus one category of 10,000, so a load of
// 100 children can be compared with one of 10,000.
constexpr int categories = 100;
constexpr int entriesPerCategory = 100;
constexpr int bigCategoryEntries = 10000;

// Rows written straight into the table in one transaction: the set-up is not what is timed.
// The categories (`count` of them, `entries` entries each) get the ids after `id`.
void fillCategories(int& id, int count, int entries)
{
    // Every row goes through one transaction, committed only after the last insert, so the fill is
    // not slowed by a commit per row.
    sql::Connection& conn = db::connection();
    sql::Transaction tx(conn);
    sql::Cursor cursor(conn);
    // The nine placeholders are id, order_id, basename, title, body, parent, belongto, child_type
    // and type; status and both dates are fixed in the text.
    std::string insert = "INSERT INTO entry_1 (id,order_id,basename,title,body,status,parent,belongto,child_type,"
                         "type,created_on,modified_on) VALUES (?,?,?,?,?,'0',?,?,?,?,'2024-01-01T00:00:00',"
                         "'2024-01-01T00:00:00')";
    for (int c = 0; c < count; ++c) {
        // Ids are pre-incremented, so each category takes entries + 1 ids: from id 100 the first
        // category is 101, its entries 102 to 201, and the next category 202.
        int categoryId = ++id;
        std::string categoryPath = formatIdPath({"0", std::to_string(categoryId)});
        // Categories get a null body, parent "0", type "0" and child_type "1", and their own path
        // as belongto.
        cursor.executeArgs(insert, {categoryId, categoryId, std::optional<std::string>("category " + std::to_string(categoryId)),
                                    std::optional<std::string>("Category " + std::to_string(categoryId)),
                                    std::optional<std::string>(), std::optional<std::string>("0"),
                                    std::optional<std::string>(categoryPath), std::optional<std::string>("1"),
                                    std::optional<std::string>("0")});
        for (int e = 0; e < entries; ++e) {
            int entryId = ++id;
            // Entries get a 2,000-byte body, their category's id as parent, and the category path
            // extended by their own id as belongto.
            cursor.executeArgs(insert, {entryId, entryId, std::optional<std::string>("entry " + std::to_string(entryId)),
                                        std::optional<std::string>("Entry " + std::to_string(entryId)),
                                        std::optional<std::string>(std::string(2000, 'x')),
                                        std::optional<std::string>(std::to_string(categoryId)),
                                        std::optional<std::string>(categoryPath + " " + formatId(std::to_string(entryId))),
                                        std::optional<std::string>("4"), std::optional<std::string>("1")});
        }
    }
    cursor.close();
    tx.commit();
}

double millisSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Processor time of this process: unlike the wall clock, it does not count the time other
// programs of a busy machine take.
double cpuMillis()
{
    // Both clock results are in milliseconds: 1 s and 500,000,000 ns give 1,500 ms.
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace

int main()
{
    // mkdtemp overwrites the trailing XXXXXX in the string's own buffer, so home names the folder
    // it created.
    std::string home = (std::filesystem::temp_directory_path() / "tarnwick-bench-XXXXXX").string();
    if (!::mkdtemp(home.data()))
        return 1;
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    int rc = 0;
    try {
        config::initialize();
        db::DB database;
        // After the 100 small categories id is 100 + 100 × 101 = 10,200, so the big category is
        // 10,201.
        int id = 100;
        fillCategories(id, categories, entriesPerCategory);
        // bigId is taken before the call because fillCategories advances id.
        std::string bigId = std::to_string(id + 1);
        fillCategories(id, 1, bigCategoryEntries);
        auto root = db::tree::makeRootNode();
        // One root child is the big category, hence the minus one.
        fmt::print("site: {} categories x {} entries and 1 x {}\n", root->childCount() - 1, entriesPerCategory,
                   bigCategoryEntries);

        auto start = Clock::now();
        std::size_t loaded = 0;
        std::size_t smallCategories = 0;
        db::tree::NodePtr big, sample;
        for (const auto& category : root->children) {
            if (rowId(category->record) == bigId) {
                big = category;
                continue;
            }
            // A new node from the same record loads its children anew; the measured time includes
            // creating it, averaged over the small categories only.
            auto fresh = db::tree::TreeGuiNode::create(category->record, root);
            loaded += fresh->getChildren().size();
            ++smallCategories;
            // The last small category holding exactly 100 children becomes the sample for the
            // saves.
            if (fresh->children.size() == entriesPerCategory)
                sample = category;
        }
        double loadMs = millisSince(start) / static_cast<double>(smallCategories);
        fmt::print("load a category's children: {:.3f} ms ({} nodes loaded in all)\n", loadMs, loaded);

        // The big category, best of five loads (a busy machine only ever adds time).
        double bestMs = 0, bestCpuMs = 0;
        std::size_t bigLoaded = 0;
        for (int round = 0; round < 5; ++round) {
            // The node is made before the clocks start, so only getChildren is timed.
            auto fresh = db::tree::TreeGuiNode::create(big->record, root);
            start = Clock::now();
            double cpuStart = cpuMillis();
            bigLoaded = fresh->getChildren().size();
            double ms = millisSince(start), cpuMs = cpuMillis() - cpuStart;
            // Wall and processor bests are kept apart and may come from different rounds.
            if (round == 0 || ms < bestMs)
                bestMs = ms;
            if (round == 0 || cpuMs < bestCpuMs)
                bestCpuMs = cpuMs;
        }
        fmt::print("load the children of a {}-entry category: {:.1f} ms, {:.1f} ms processor time (best of 5)\n",
                   bigLoaded, bestMs, bestCpuMs);

        // The entries are loaded from the root's own category node, not a fresh one.
        const auto& entries = sample->getChildren();
        start = Clock::now();
        int saved = 0;
        for (const auto& entry : entries) {
            setRowBody(entry->record, "changed " + std::to_string(saved));
            // Only updates that report success count as saved; the average still divides by every
            // entry.
            saved += db::tree::treeUpdate(*entry) ? 1 : 0;
        }
        fmt::print("save a node: {:.3f} ms ({} of {} saved)\n", millisSince(start) / static_cast<double>(entries.size()),
                   saved, entries.size());
        // The root is cleared while the database object still exists; that object is destroyed at
        // the end of this block.
        db::tree::setRootNode(nullptr);
    } catch (const std::exception& e) {
        fmt::print(stderr, "db_tree: {}\n", e.what());
        // A failure still reaches the shutdown and folder removal below, with status 1.
        rc = 1;
    }
    config::shutdown();
    std::filesystem::remove_all(home);
    return rc;
}
