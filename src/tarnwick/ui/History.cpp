/*
 * Keeps the navigation history in one function-local static object. Each entry stores weak
 * pointers to the segments of a selected path, root first, and position is the index of the entry
 * shown. historyAdd appends an entry and moves the position to the end. historyBack and
 * historyForward move the position by one and rebuild a path from the entry they reach with
 * pathOf. historyRemove and historyClear shrink the list and bring the position back into range.
 * runHistoryStep connects these to the tree: it steps, selects the node, runs the selection road,
 * and steps the other way if the road fails.
 */
#include "tarnwick/ui/History.h"

#include "tarnwick/Actions.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/extends/tree/TreeViewerVantles.h"
#include "tarnwick/ui/TreeSelection.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace tarnwick {

using db::tree::NodePtr;
using db::tree::TreeGuiNode;

namespace {

using Entry = std::vector<std::weak_ptr<TreeGuiNode>>;

// position indexes entries; while entries is empty it stays 0, so canBack and canForward both
// answer false.
struct History {
    std::vector<Entry> entries;
    int position = 0;
};

// Made on the first call and kept for the run; each public function below reaches the same object
// through it.
History& history()
{
    static History h;
    return h;
}

// An entry's node is its last segment: null for an empty entry, or when that node has been
// destroyed.
NodePtr nodeOf(const Entry& entry) { return entry.empty() ? nullptr : entry.back().lock(); }

// Rebuilds the full path while every segment still locks. E.g. for [root, folder, page]: with
// folder gone the answer is [page]; with page gone as well it is an empty path.
TreePath pathOf(const Entry& entry)
{
    std::vector<platform::toolkit::Element> segments;
    for (const auto& weak : entry) {
        NodePtr node = weak.lock();
        if (!node) {
            // An ancestor is gone (the node moved away from it): the node alone, whose place
            // the tree finds from its parents.
            NodePtr last = nodeOf(entry);
            return last ? TreePath({platform::toolkit::Element(last)}) : TreePath();
        }
        segments.emplace_back(node);
    }
    return TreePath(std::move(segments));
}

}  // namespace

bool historyIsNew(const TreePath& path)
{
    const auto& entries = history().entries;
    // Compares nodes, not paths, so selecting the same node again adds nothing. A last entry whose
    // node is gone gives null, so any live node counts as new.
    return entries.empty() || nodeOf(entries.back()) != nodeOfPath(path);
}

bool historyAdd(const TreePath& path)
{
    if (!historyIsNew(path))
        return false;
    Entry entry;
    // One weak pointer per segment, root first, so pathOf can later give back the whole path
    // rather than the node alone.
    for (const auto& segment : path.segments())
        entry.push_back(segment.as<TreeGuiNode>());
    auto& h = history();
    h.entries.push_back(std::move(entry));
    // Appends at the end even after Back: entries between the old position and the end are kept,
    // and the position jumps past them.
    h.position = static_cast<int>(h.entries.size()) - 1;
    return true;
}

TreePath historyLast()
{
    const auto& entries = history().entries;
    return entries.empty() ? TreePath() : pathOf(entries.back());
}

NodePtr historyLastNode()
{
    const auto& entries = history().entries;
    return entries.empty() ? nullptr : nodeOf(entries.back());
}

void historyRemove(const NodePtr& node)
{
    auto& h = history();
    // Matches only an entry's last segment; an entry that merely passes through the node as an
    // ancestor stays.
    std::erase_if(h.entries, [&](const Entry& entry) { return !entry.empty() && entry.back().lock() == node; });
    // Only a position past the end is pulled back. E.g. 4 entries at position 3 with two removed
    // gives position 1; with all removed it gives 0.
    if (h.position >= static_cast<int>(h.entries.size()))
        h.position = std::max(static_cast<int>(h.entries.size()) - 1, 0);
}

void historyClear()
{
    history().entries.clear();
    history().position = 0;
}

bool canBack() { return history().position > 0; }

bool canForward()
{
    const auto& h = history();
    return h.entries.size() > 1 && h.position < static_cast<int>(h.entries.size()) - 1;
}

TreePath historyBack()
{
    if (!canBack())
        return {};
    auto& h = history();
    // The position moves even when the entry it reaches leads nowhere; pathOf then answers an
    // empty path.
    --h.position;
    return pathOf(h.entries[static_cast<std::size_t>(h.position)]);
}

TreePath historyForward()
{
    if (!canForward())
        return {};
    auto& h = history();
    ++h.position;
    return pathOf(h.entries[static_cast<std::size_t>(h.position)]);
}

std::size_t historySize() { return history().entries.size(); }

int historyPosition() { return history().position; }

void runHistoryStep(bool forward)
{
    if (forward ? !canForward() : !canBack())
        return;
    TreePath path = forward ? historyForward() : historyBack();
    // When the path leads to no node, nothing is selected, but the position has already moved.
    if (nodeOfPath(path)) {
        selectNode(path);
        if (!extends::tree::runSelectionRoad(false))
            forward ? historyBack() : historyForward();
    }
    // Set after every step taken, so the buttons match the position, including after a step that
    // was undone.
    backAction().setEnabled(canBack());
    forwardAction().setEnabled(canForward());
}

}  // namespace tarnwick
