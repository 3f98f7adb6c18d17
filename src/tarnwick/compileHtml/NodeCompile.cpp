#include "tarnwick/compileHtml/NodeCompile.h"

#include "platform/io/AtomicFile.h"
#include "platform/io/FileDescriptor.h"
#include "tarnwick/compileHtml/CompileCategory.h"
#include "tarnwick/compileHtml/CompileEntry.h"
#include "tarnwick/compileHtml/CompileMainIndex.h"
#include "tarnwick/compileHtml/CompilePage.h"
#include "tarnwick/compileHtml/CompileRun.h"
#include "tarnwick/config/Logger.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/tree/TreeGet.h"
#include "tarnwick/utils/Fields.h"
#include "tarnwick/utils/Nodes.h"
#include "tarnwick/utils/PageData.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace fs = std::filesystem;

namespace tarnwick::compileHtml {

namespace {

// How many entries the entry list of a category with sub-categories (and the root) holds.
const std::string entryListLimit = "100";
// How many later siblings the related entries hold.
constexpr int relatedAfter = 9;

std::unique_ptr<CompileBase> makeCompiler(TreeGuiNode& node)
{
    std::string type = rowType(node.record);
    if (type == typeEntry)
        return std::make_unique<CompileEntry>(node);
    if (node.isRoot())
        return std::make_unique<CompileMainIndex>(node);
    if (type == typeCategory)
        return std::make_unique<CompileCategory>(node);
    if (type == typePage)
        return std::make_unique<CompilePage>(node);
    throw std::invalid_argument("no page compiler for node type \"" + type + "\"");
}

// The page's whole content, through a temporary file renamed over the page: a reader (or the
// uploader) sees the old page or the new one, never a part. Pages can be built again at any
// time, so they are not flushed to disk one by one; that would cost more than building them.
void writePageFile(const std::string& path, const std::string& content)
{
    platform::io::writeFileAtomically(path, content, 0644, platform::io::Durability::noFlush);
}

// The path names something below the base folder (both compared as they are given).
bool liesBelow(const fs::path& path, const fs::path& base)
{
    fs::path relative = path.lexically_relative(base);
    return !base.empty() && !relative.empty() && *relative.begin() != ".." && *relative.begin() != ".";
}

// The page path must name a file inside the output folder, as written ...
void checkInsideOutputFolder(const std::string& file)
{
    if (!liesBelow(fs::path(file).lexically_normal(), fs::path(outputFolder()).lexically_normal()))
        throw std::runtime_error("page path outside the output folder: " + file);
}

// ... and where it really leads: a node folder that is a symbolic link (or lies below one)
// must not carry the page out of the output folder.
void checkFolderInsideOutputFolder(const std::string& folder, bool isOutputFolder)
{
    fs::path base = fs::canonical(outputFolder());
    fs::path real = fs::canonical(folder);
    if (isOutputFolder ? real != base : !liesBelow(real, base))
        throw std::runtime_error("page folder leads outside the output folder: " + folder);
}

// The page file holds exactly this content already.
bool holdsContent(const std::string& path, const std::string& content)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uintmax_t>(st.st_size) != content.size())
        return false;
    platform::io::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid())
        return false;
    std::string held(content.size(), '\0');
    std::size_t read = 0;
    while (read < held.size()) {
        ssize_t n = ::read(file.get(), held.data() + read, held.size() - read);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        read += static_cast<std::size_t>(n);
    }
    return held == content;
}

// The lists a page compile leaves on its node that hold nodes outside the node's own subtree
// (its recent entries, its category level, an entry's sibling list) are dropped when the
// compile ends: every compile makes them afresh, and kept they would tie siblings and
// parents to each other in rings of shared pointers that outlive the tree.
struct ForeignListsRelease {
    TreeGuiNode& node;
    ~ForeignListsRelease()
    {
        node.recentEntryNodes.clear();
        node.categoryNodes.clear();
        if (rowChildType(node.record) == childTypeNone)
            node.entryNodes.clear();
    }
};

std::string readFailureText(const db::ReadWatch& reads)
{
    return "reading the content database failed: " + reads.reason();
}

NodePtr grandparentOf(const TreeGuiNode& node)
{
    NodePtr parent = node.parentNode();
    return parent ? parent->parentNode() : nullptr;
}

// Every node of the subtree below the node, each before its children, children loaded.
// Nothing runs between two steps that could change the tree, so the children are not copied.
template <typename Visit>
bool walkSubtree(TreeGuiNode& node, Visit& visit)
{
    const NodeList& children = node.getChildren();
    for (std::size_t i = 0; i < children.size(); ++i) {
        NodePtr child = children[i];
        if (!visit(child) || !walkSubtree(*child, visit))
            return false;
    }
    return true;
}

}  // namespace

void CompileCount::add(PageResult result)
{
    switch (result) {
    case PageResult::Built: ++built; break;
    case PageResult::Skipped: ++skipped; break;
    case PageResult::Failed: ++failed; break;
    }
}

CompileCount& CompileCount::operator+=(const CompileCount& other)
{
    built += other.built;
    skipped += other.skipped;
    failed += other.failed;
    return *this;
}

void resetNodeLists(TreeGuiNode& node)
{
    node.entryNodes.clear();
    node.recentEntryNodes.clear();
}

void resetTexts(TreeGuiNode& node)
{
    node.html.clear();
    node.linksHtml.clear();
    node.navHtml.clear();
}

PageResult compilePage(TreeGuiNode& node, bool write)
{
    if (!isPublished(&node))
        return PageResult::Skipped;
    CompileRun run;
    ForeignListsRelease release{node};
    db::ReadWatch reads;
    try {
        resetNodeLists(node);
        resetTexts(node);
        bool complete = makeCompiler(node)->compile();
        // What a failed read left out would look like a site without it (a home page
        // without entries, an empty category): the page as written before stays.
        if (reads.failed()) {
            config::logger().error("compileHtml: the page of {} is not written: {}", node.toString(),
                                   readFailureText(reads));
            return PageResult::Failed;
        }
        if (write)
            writeHtml(node);
        return complete ? PageResult::Built : PageResult::Failed;
    } catch (const std::exception& e) {
        config::logger().error("compileHtml catch {}, node {}", e.what(), node.toString());
        return PageResult::Failed;
    }
}

bool compileHtml(TreeGuiNode& node, bool write) { return compilePage(node, write) == PageResult::Built; }

bool writeHtml(TreeGuiNode& node)
{
    if (node.html.empty()) {
        db::ReadWatch reads;
        compilePage(node, false);
        if (reads.failed())
            throw std::runtime_error(readFailureText(reads));
    }
    auto folder = getOutputFolder(node);
    auto file = getOutputFile(node);
    if (!folder || !file)
        throw std::runtime_error("no output file: the basename is not valid");
    checkInsideOutputFolder(*file);
    if (!fs::is_directory(*folder))
        fs::create_directories(*folder);
    checkFolderInsideOutputFolder(*folder, node.isRoot());
    // An unchanged page keeps its file and so its time stamp: the uploader sends only the
    // pages that changed since their last upload. What a crashed earlier run's write left
    // beside it is cleared once per run, as the writer does for the pages it writes.
    if (holdsContent(*file, node.html))
        platform::io::removeLeftoverTemporariesOnce(*file);
    else
        writePageFile(*file, node.html);
    return true;
}

CompileCount compileChildren(TreeGuiNode& node, bool write, bool recursive)
{
    CompileRun run;
    CompileCount count;
    NodeList children;
    {
        db::ReadWatch reads;
        children = node.getChildren();
        // The pages below are neither built nor counted: the run must not look complete.
        if (reads.failed()) {
            config::logger().error("compileChildren: the pages below {} are not built: {}", node.toString(),
                                   readFailureText(reads));
            count.add(PageResult::Failed);
        }
    }
    for (const NodePtr& child : children) {
        count.add(compilePage(*child, write));
        // Written pages are not kept in memory, nor the texts made for them: a whole site
        // would hold every page at once.
        if (write) {
            std::string().swap(child->html);
            std::string().swap(child->linksHtml);
            std::string().swap(child->navHtml);
        }
    }
    if (recursive)
        for (const NodePtr& child : children)
            count += compileChildren(*child, write, true);
    return count;
}

const SharedNodeList& getCategoryNodes(TreeGuiNode& node)
{
    try {
        std::string childType = rowChildType(node.record);
        NodePtr owner;
        if (childType == typeCategory) {
            node.getChildren();
            node.categoryNodes = SharedNodeList::childrenOf(node, node);
        } else if (childType == typeEntry || childType == typePage) {
            owner = node.parentNode();
        } else if (childType == childTypeNone) {
            owner = grandparentOf(node);
        }
        if (owner) {
            owner->getChildren();
            node.categoryNodes = SharedNodeList::childrenOf(*owner, node);
        }
    } catch (const std::exception& e) {
        config::logger().error("getCategoryNodes catch {}, node: {}", e.what(), node.toString());
    }
    return node.categoryNodes;
}

NodeList getRelatedEntriesNodes(TreeGuiNode& node)
{
    NodeList related;
    try {
        if (NodePtr previous = node.getPreviousNode())
            related.push_back(previous);
        NodePtr next = node.getNextNode();
        for (int i = 0; i < relatedAfter && next; ++i) {
            related.push_back(next);
            if (i + 1 < relatedAfter)
                next = next->getNextNode();
        }
    } catch (const std::exception& e) {
        config::logger().error("getRelatedEntriesNodes catch {}, node: {}", e.what(), node.toString());
    }
    return related;
}

const SharedNodeList& getRecentEntryNodes(TreeGuiNode& node)
{
    try {
        NodePtr level;
        if (node.isRoot())
            node.recentEntryNodes = getEntryNodes(node, false).heldBy(node);
        else if (rowType(node.record) == typeCategory)
            level = node.parentNode();
        else if (isEntryOrPage(&node))
            level = grandparentOf(node);
        if (level)
            node.recentEntryNodes = getEntryNodes(*level, false).heldBy(node);
    } catch (const std::exception& e) {
        config::logger().error("getRecentEntryNodes catch {}, node: {}", e.what(), node.toString());
    }
    return node.recentEntryNodes;
}

const SharedNodeList& getEntryNodes(TreeGuiNode& node, bool reload)
{
    try {
        std::string childType = rowChildType(node.record);
        if (childType == typeCategory) {
            if (!reload && !node.entryNodes.empty())
                return node.entryNodes;
            node.entryNodes.clear();
            // A list made from a failed read is not kept: the next page asks again, and
            // fails as this one does, instead of showing a part of the list as all of it.
            db::ReadWatch reads;
            auto positions = db::tree::treeGetEntries_idAA(node, "order_id", entryListLimit);
            if (positions.empty() || reads.failed())
                return node.entryNodes;
            NodeList entries(positions.size(), nullptr);
            std::size_t missing = positions.size();
            auto place = [&](const NodePtr& candidate) {
                auto found = positions.find(rowId(candidate->record));
                if (found != positions.end() && !entries[found->second]) {
                    entries[found->second] = candidate;
                    --missing;
                }
                return missing > 0;  // the walk ends once every position is filled
            };
            walkSubtree(node, place);
            if (reads.failed())
                return node.entryNodes;
            node.entryNodes = SharedNodeList(std::move(entries));
        } else if (childType == typeEntry || childType == typePage) {
            node.getChildren();
            node.entryNodes = SharedNodeList::childrenOf(node, node);
        } else if (childType == childTypeNone) {
            if (NodePtr parent = node.parentNode())
                node.entryNodes = getEntryNodes(*parent, false).heldBy(node);
        }
    } catch (const std::exception& e) {
        config::logger().error("getEntryNodes catch {}, node: {}", e.what(), node.toString());
    }
    return node.entryNodes;
}

}  // namespace tarnwick::compileHtml
