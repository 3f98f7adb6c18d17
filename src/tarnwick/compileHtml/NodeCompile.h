// Building a node's page and the node lists a page shows besides the node itself.
//
// compileHtml builds one node's page with the compiler of its kind and, when asked, writes it
// to the node's output file; compileChildren does so for the nodes below a node, all children
// before any grandchild. Drafts are never built. Both catch and log every failure of a page
// and go on, and say how it went, so that a command can show a failure as a failure.
//
// Pages are written to a temporary file in the page's folder and renamed over the old page,
// so an interrupted compile never leaves a truncated page with a fresh time stamp; what an
// interrupted write left is removed at the page's next write. A page whose file holds the
// same content already is not written at all: its time stamp stays, so the uploader does not
// send it again. Every page path is checked to lie inside the output folder first, as
// written and again with the symbolic links of its folder resolved. A page whose compile met a
// failed read of the database (db::ReadWatch) is a failure and is not written: the page
// written before stays, and no list made from that read is kept for a later page.
//
// The list operations cache their result on the node (entryNodes, recentEntryNodes,
// categoryNodes) and return that field; a failure is logged and the list is returned as far
// as it got. The lists are shared, never copied node by node (a category of 5,000 entries
// would copy 5,000 pointers for each of its pages), and a page's lists that lead outside its
// own subtree are dropped once the page is done.
// User-interface thread only.
#pragma once

#include "tarnwick/db/tree/TreeGuiNode.h"

#include <string>

namespace tarnwick::compileHtml {

using db::tree::NodeList;
using db::tree::NodePtr;
using db::tree::SharedNodeList;
using db::tree::TreeGuiNode;

// What became of one node's page.
enum class PageResult {
    Built,    // built completely (and written, when asked)
    Skipped,  // a draft: nothing built, written or reset
    Failed,   // a failure was logged; a page built as far as it got is still written, unless a
              // read of the database failed
};

// Counts of a run over several nodes.
struct CompileCount {
    int built = 0;
    int skipped = 0;
    int failed = 0;
    void add(PageResult result);
    CompileCount& operator+=(const CompileCount& other);
};

// Empties entryNodes and recentEntryNodes / html, linksHtml and navHtml.
void resetNodeLists(TreeGuiNode& node);
void resetTexts(TreeGuiNode& node);

// Builds the node's page into node.html (and writes it when write is set).
PageResult compilePage(TreeGuiNode& node, bool write);
// compilePage seen as a yes/no: the page was built (and written) without a failure.
bool compileHtml(TreeGuiNode& node, bool write);
// Writes node.html (building it first when empty) to the node's output file, creating the
// node's folder (for the home page: the output folder) when missing. Throws when the node
// has no output file, when the path leaves the output folder, or when writing fails; the
// old page is then untouched.
bool writeHtml(TreeGuiNode& node);
// compilePage of every child, then (recursive) compileChildren of every child. With write,
// a child's page text is dropped from memory once it is written.
CompileCount compileChildren(TreeGuiNode& node, bool write, bool recursive);

// Nodes for the sidebar's category widget (by child_type: the own children, the parent's,
// or the grandparent's).
const SharedNodeList& getCategoryNodes(TreeGuiNode& node);
// The nearest earlier published sibling, then up to 9 later published siblings.
NodeList getRelatedEntriesNodes(TreeGuiNode& node);
// The entry list of the node's category level (the root's own, a category's parent's, an
// entry's or page's grandparent's).
const SharedNodeList& getRecentEntryNodes(TreeGuiNode& node);
// The node's entry list: for a node whose children are categories (and the root) the first
// 100 published entries below it in the site's entry order, cached unless reload (an id not
// found in the tree leaves a null position); for one whose children are entries or pages,
// its children; for an entry or page, its parent's list.
const SharedNodeList& getEntryNodes(TreeGuiNode& node, bool reload);

}  // namespace tarnwick::compileHtml
