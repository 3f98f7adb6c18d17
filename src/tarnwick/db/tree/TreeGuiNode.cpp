#include "tarnwick/db/tree/TreeGuiNode.h"

#include "tarnwick/Utils.h"
#include "tarnwick/config/Logger.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/Settings.h"
#include "tarnwick/db/tree/TreeGet.h"
#include "tarnwick/db/tree/TreeStore.h"
#include "tarnwick/db/tree/TreeUpdate.h"
#include "tarnwick/utils/Nodes.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>

namespace tarnwick::db::tree {

namespace {

NodePtr& rootSlot()
{
    static NodePtr root;
    return root;
}

bool hasStoredChildrenToLoad(const TreeGuiNode& node)
{
    return node.children.empty() && isTypeCategory(nodeType(node)) && !nodeId(node).empty();
}

// The order id as the database sorts it (an integer column); none for a node without one.
std::optional<long long> orderNumber(const TreeGuiNode& node)
{
    std::string text = nodeOrderId(node);
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Whether order id a is listed before order id b when the children are loaded.
bool listedBefore(long long a, long long b, bool descending) { return descending ? a > b : a < b; }

// The stored children stand in the order a reload gives them.
bool inLoadedOrder(const NodeList& children, bool descending)
{
    std::optional<long long> previous;
    for (const auto& child : children) {
        auto number = orderNumber(*child);
        if (!number)
            continue;
        if (previous && listedBefore(*number, *previous, descending))
            return false;
        previous = number;
    }
    return true;
}

}  // namespace

NodePtr rootNode() { return rootSlot(); }
void setRootNode(NodePtr root) { rootSlot() = std::move(root); }

NodePtr makeRootNode()
{
    NodePtr root = TreeGuiNode::create({{"id", "0"}, {"order_id", "0"}, {"type", "0"}, {"child_type", "0"}, {"status", "0"}},
                                       nullptr);
    setRootNode(root);
    return root;
}

NodePtr TreeGuiNode::create(RowMap record, const NodePtr& parent)
{
    return std::make_shared<TreeGuiNode>(Key(), std::move(record), parent);
}

TreeGuiNode::TreeGuiNode(Key, RowMap rec, const NodePtr& par) : parent(par), record(std::move(rec)) {}

std::string TreeGuiNode::toString() const { return nodeTitle(*this); }

bool TreeGuiNode::isRoot() const { return rootSlot().get() == this; }

const NodeList& TreeGuiNode::getChildren()
{
    if (hasStoredChildrenToLoad(*this))
        treeGetChildren(*this);
    return children;
}

std::size_t TreeGuiNode::childCount()
{
    return hasStoredChildrenToLoad(*this) ? getChildren().size() : children.size();
}

std::size_t TreeGuiNode::indexOfChild(const TreeGuiNode* node) const
{
    auto it = std::find_if(children.begin(), children.end(), [node](const NodePtr& c) { return c.get() == node; });
    return static_cast<std::size_t>(it - children.begin());
}

std::size_t TreeGuiNode::indexInParent() const
{
    NodePtr p = parentNode();
    return p ? p->indexOfChild(this) : 0;
}

std::string TreeGuiNode::getTitle() const { return isRoot() ? settings().siteName() : rowTitle(record); }

std::string TreeGuiNode::getBody() const { return rowBody(record); }

std::string TreeGuiNode::computeBelongto() const
{
    if (isRoot())
        return orderSegment(*this);
    NodePtr p = parentNode();
    if (!p)
        throw std::logic_error("a node outside the tree has no path");
    return p->computeBelongto() + " " + orderSegment(*this);
}

void TreeGuiNode::updateBelongto(bool recursive)
{
    setNodeBelongto(*this, computeBelongto());
    if (!recursive)
        return;
    for (const auto& child : NodeList(getChildren()))
        child->updateBelongto(true);
}

NodePtr TreeGuiNode::findNode(bool loadChildren, const Predicate& predicate)
{
    for (const auto& child : NodeList(loadChildren ? getChildren() : children)) {
        if (predicate(child))
            return child;
        if (NodePtr found = child->findNode(loadChildren, predicate))
            return found;
    }
    return nullptr;
}

void TreeGuiNode::findNodes(bool loadChildren, NodeList& result, const Predicate& predicate)
{
    NodeList kids = loadChildren ? getChildren() : children;
    for (const auto& child : kids)
        if (predicate(child))
            result.push_back(child);
    for (const auto& child : kids)
        child->findNodes(loadChildren, result, predicate);
}

NodePtr TreeGuiNode::getAboutNode()
{
    if (aboutNode)
        return aboutNode;
    std::string id = nodeAboutId(*this);
    if (id.empty())
        return nullptr;
    aboutNode = findNode(true, [&id](const NodePtr& n) { return nodeId(*n) == id; });
    return aboutNode;
}

NodeList TreeGuiNode::getStickyNodes()
{
    if (!stickyNodes.empty())
        return stickyNodes;
    std::string text = nodeStickyId(*this);
    if (text.empty())
        return {};
    if (text.find(',') == std::string::npos) {
        if (NodePtr found = findNode(true, [&text](const NodePtr& n) { return nodeId(*n) == text; }))
            stickyNodes = {found};
        return stickyNodes;
    }
    // Each distinct id gets the position of its first appearance.
    std::map<std::string, std::size_t> positions;
    std::size_t start = 0;
    for (std::size_t end = 0; end != std::string::npos; start = end + 1) {
        end = text.find(',', start);
        std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty())
            positions.emplace(part, positions.size());
    }
    // A read that fails on the way hides the nodes below it: what was found then goes to the
    // caller, whose command fails on that read, but is not kept, or every later page of the
    // node would show a part of the list as the whole.
    ReadWatch reads;
    std::map<std::size_t, NodePtr> found;
    findNode(true, [&](const NodePtr& n) {
        auto it = positions.find(nodeId(*n));
        if (it != positions.end())
            found.emplace(it->second, n);
        return false;
    });
    NodeList nodes;
    for (const auto& [position, node] : found)
        nodes.push_back(node);
    if (!reads.failed())
        stickyNodes = nodes;
    return nodes;
}

NodePtr TreeGuiNode::getPreviousNode()
{
    NodePtr p = parentNode();
    if (isRoot() || !p || p->childCount() <= 1)
        return nullptr;
    const NodeList& siblings = p->getChildren();
    std::size_t at = p->indexOfChild(this);
    // A node already taken out of its parent's children has no neighbours there.
    if (at >= siblings.size())
        return nullptr;
    for (std::size_t i = at; i > 0; --i)
        if (isPublished(siblings[i - 1]))
            return siblings[i - 1];
    return nullptr;
}

NodePtr TreeGuiNode::getNextNode()
{
    NodePtr p = parentNode();
    if (isRoot() || !p || p->childCount() <= 1)
        return nullptr;
    const NodeList& siblings = p->getChildren();
    std::size_t at = p->indexOfChild(this);
    if (at >= siblings.size())
        return nullptr;
    for (std::size_t i = at + 1; i < siblings.size(); ++i)
        if (isPublished(siblings[i]))
            return siblings[i];
    return nullptr;
}

NodePtr TreeGuiNode::createDefault(const char* title, const char* type, const char* childType)
{
    RowMap fresh;
    for (const auto& column : entryColumns)
        fresh[column] = "";
    setRowTitle(fresh, title);
    setRowType(fresh, type);
    setRowChildType(fresh, childType);
    setRowStatus(fresh, statusPublished);
    setRowParent(fresh, nodeId(*this));
    NodePtr node = create(std::move(fresh), shared_from_this());
    node->dirty = true;
    // The stored children come first: a child added to an unloaded list would hide them.
    getChildren();
    addChild(node);
    return node;
}

NodePtr TreeGuiNode::createDefaultCategory() { return createDefault("[default category]", typeCategory, childTypeUnknown); }
NodePtr TreeGuiNode::createDefaultEntry() { return createDefault("[default entry]", typeEntry, childTypeNone); }
NodePtr TreeGuiNode::createDefaultPage() { return createDefault("[default page]", typePage, childTypeNone); }

void TreeGuiNode::addChild(const NodePtr& node)
{
    children.push_back(node);
    if (children.size() == 1) {
        setNodeChildType(*this, rowType(node->record));
        dirty = true;
        save(false);
    }
}

bool TreeGuiNode::adoptChild(const NodePtr& node)
{
    if (!node || !hasId(node) || node->parentNode().get() == this)
        return false;
    for (NodePtr p = shared_from_this(); p; p = p->parentNode()) {
        if (p == node) {
            config::logger().error("adoptChild refused: '{}' cannot move into its own subtree", node->toString());
            return false;
        }
    }
    getChildren();
    TreeSnapshot before;
    before.takeSubtree(node);
    std::weak_ptr<TreeGuiNode> formerParent = node->parent;
    node->parent = weak_from_this();
    setRowParent(node->record, nodeId(*this));
    try {
        setLoadedPaths(*node);
    } catch (const std::exception& e) {
        config::logger().error("adoptChild catch {}", e.what());
        node->parent = formerParent;
        before.restore();
        return false;
    }
    if (!treeUpdateMoved(*node)) {
        node->parent = formerParent;
        before.restore();
        return false;
    }
    addChild(node);
    placeChild(node);
    return true;
}

void TreeGuiNode::placeChild(const NodePtr& node)
{
    auto at = std::find(children.begin(), children.end(), node);
    if (at == children.end())
        return;
    NodePtr child = node;  // the argument may be an element of the list changed below
    children.erase(at);
    bool descending = settings().isDescending();
    // Before the first child that a reload lists after it. A node not stored yet takes the next
    // row id as its order id when it is, so it is listed as the newest.
    auto listing = [](const TreeGuiNode& n) { return orderNumber(n).value_or(std::numeric_limits<long long>::max()); };
    long long number = listing(*child);
    auto place = std::find_if(children.begin(), children.end(), [&](const NodePtr& other) {
        return listedBefore(number, listing(*other), descending);
    });
    children.insert(place, child);
}

bool TreeGuiNode::removeChild(const NodePtr& child)
{
    if (children.empty())
        return false;
    NodePtr node = child;  // the argument may be an element of the list changed below
    auto end = std::remove(children.begin(), children.end(), node);
    bool dropped = end != children.end();
    children.erase(end, children.end());
    if (!dropped) {
        setStatus("not removed");
        return false;
    }
    setStatus("removed");
    if (children.empty()) {
        setNodeChildType(*this, childTypeUnknown);
        dirty = true;
        save(false);
    }
    return true;
}

bool TreeGuiNode::reorderChild(const NodePtr& node, std::size_t position)
{
    NodePtr child = node;  // the argument may be an element of the list changed below
    std::size_t from = indexOfChild(child);
    if (from >= children.size() || position >= children.size())
        return false;
    if (from == position)
        return true;
    std::size_t lo = std::min(from, position);
    std::size_t hi = std::max(from, position);
    bool descending = settings().isDescending();
    // Children shown in another order than a reload gives (the entry order was changed since
    // they were loaded) are all numbered anew, or the reload would not show what was dropped.
    if (!inLoadedOrder(children, descending)) {
        lo = 0;
        hi = children.size() - 1;
    }
    NodeList run(children.begin() + static_cast<std::ptrdiff_t>(lo), children.begin() + static_cast<std::ptrdiff_t>(hi) + 1);
    // An unstored node has no order id to hand on, and no row to take one.
    if (!std::all_of(run.begin(), run.end(), [](const NodePtr& n) { return hasId(n) && orderNumber(*n); }))
        return false;
    // Each position of the run takes the order ids in the order a reload lists them: for
    // children already in that order, every position keeps its own.
    std::vector<std::string> orderIds = orderIdsOf(run);
    std::stable_sort(orderIds.begin(), orderIds.end(), [descending](const std::string& a, const std::string& b) {
        return listedBefore(std::stoll(a), std::stoll(b), descending);
    });
    TreeSnapshot before;
    before.takeChildren(shared_from_this());
    for (const auto& node : run)
        before.takeSubtree(node);

    children.erase(children.begin() + static_cast<std::ptrdiff_t>(from));
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(position), child);
    NodeList moved(children.begin() + static_cast<std::ptrdiff_t>(lo), children.begin() + static_cast<std::ptrdiff_t>(hi) + 1);
    setNodeOrderIds(moved, orderIds);
    if (!treeUpdateOrderId(moved)) {
        before.restore();
        return false;
    }
    return true;
}

void TreeGuiNode::save(bool recursive)
{
    if (!isRoot())
        treeUpdate(*this);
    if (!recursive)
        return;
    for (const auto& child : NodeList(getChildren()))
        child->save(true);
}

}  // namespace tarnwick::db::tree
