#include "tarnwick/commands/NodeCommands.h"

#include "platform/toolkit/MessageBox.h"
#include "tarnwick/Actions.h"
#include "tarnwick/Tarnwick.h"
#include "tarnwick/Utils.h"
#include "tarnwick/config/Logger.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/authors/AuthorsGuiNode.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/db/tree/TreeInsert.h"
#include "tarnwick/db/tree/TreeRemove.h"
#include "tarnwick/db/tree/TreeUpdate.h"
#include "tarnwick/extends/tree/TreeViewerVantles.h"
#include "tarnwick/ui/ActionState.h"
#include "tarnwick/ui/History.h"
#include "tarnwick/ui/TreeSelection.h"

#include <chrono>
#include <exception>

namespace tarnwick::commands {

using platform::toolkit::Element;

namespace {

const char* kindName(NodeKind kind)
{
    switch (kind) {
    case NodeKind::Category:
        return "CreateCategoryAction";
    case NodeKind::Entry:
        return "CreateEntryAction";
    case NodeKind::Page:
        break;
    }
    return "CreatePageAction";
}

// The parent a create command works on, or none.
NodePtr parentFor(NodeKind kind)
{
    bool item = itemUnderLastCursor() != nullptr;
    NodePtr root = db::tree::rootNode();
    switch (kind) {
    case NodeKind::Category:
        return item && root && root->childCount() > 0 ? getSelectedNode() : root;
    case NodeKind::Entry:
        return item ? getSelectedNode() : root;
    case NodeKind::Page:
        break;
    }
    // No fall-back to the root: pages belong to a category that may hold them.
    return getSelectedNode();
}

}  // namespace

std::string statusText(const std::string& messageKey, const TreeGuiNode& node)
{
    return tr(messageKey) + "\t" + node.toString() + "\t" + formatTime(std::chrono::system_clock::now());
}

void createNode(NodeKind kind)
{
    try {
        if (!db::authors::authorsLoaded()) {
            optionsAction().run();
            return;
        }
        createChild(parentFor(kind), kind);
    } catch (const std::exception& e) {
        config::logger().error("{} catch {}", kindName(kind), e.what());
    }
}

NodePtr createChild(const NodePtr& parent, NodeKind kind)
{
    if (!parent)
        return {};
    // The node the editors hold is stored first: once the new node is shown, its edit would
    // have no road left to the database.
    if (!extends::tree::storeEditedNode())
        return {};
    NodePtr child;
    switch (kind) {
    case NodeKind::Category:
        child = parent->createDefaultCategory();
        break;
    case NodeKind::Entry:
        child = parent->createDefaultEntry();
        break;
    case NodeKind::Page:
        child = parent->createDefaultPage();
        break;
    }
    // Where the tree will list it after a restart, so the tree never reorders itself.
    parent->placeChild(child);
    if (auto* viewer = contentTreeViewer()) {
        viewer->refresh(Element(parent));
        // The new node is the selection and the editors' node, so typing, Save and the next
        // selection change all reach it.
        selectNode(pathOfNode(child));
        extends::tree::runSelectionRoad(true);
        viewer->editElement(Element(child), 0);
    } else {
        extends::tree::initProperties(child);
    }
    return child;
}

bool save(const NodePtr& node)
{
    // The root stands for the site and is never stored (it turns dirty when its last child goes).
    if (!node || !node->dirty || node->isRoot())
        return false;
    try {
        if (!extends::tree::validateForSave(node))
            return false;
        std::string id = rowId(node->record);
        std::string basename = rowBasename(node->record);
        std::string type = nodeTypeName(*node);
        bool inUse = false;
        try {
            inUse = id.empty() ? db::basenameExists(basename) : db::basenameExists(id, basename);
        } catch (const std::exception& e) {
            // A check that could not run refuses the save: it may hide another node's folder.
            showError(e.what(), "save not executed");
            return false;
        }
        if (inUse) {
            showError(tr("error basename exists"), basename);
            return false;
        }
        // A new node gets its id, order id and path in the insert's own transaction.
        bool inserted = id.empty();
        if (!(inserted ? db::tree::treeInsert(*node) : db::tree::treeUpdate(*node))) {
            setStatus(statusText((inserted ? "error adding " : "error updating ") + type, *node));
            return false;
        }
        if (auto* viewer = contentTreeViewer())
            viewer->update(Element(node));
        // A stored node has nothing left to save, and its title may have changed the labels.
        refreshActions();
        setStatus(statusText(type + (inserted ? " added ok" : " updated ok"), *node));
        return true;
    } catch (const std::exception& e) {
        config::logger().error("SaveAction.save catch {}, node: {}", e.what(), node->toString());
        return false;
    }
}

void saveCurrent() { save(extends::tree::editedNode()); }

NodePtr selectedScope()
{
    return itemUnderLastCursor() ? getSelectedNode() : NodePtr();
}

void deleteNode(NodePtr node)
{
    if (!node)
        return;
    try {
        std::string type = nodeTypeName(*node);
        if (hasId(node)) {
            using namespace platform::toolkit;
            std::string title = rowTitle(node->record);
            MainWindow* window = mainWindow();
            std::string question = tr("Are your sure you want to delete") + " '" + title + "'?";
            if (window && window->isBusy())
                question += "\n" + tr("The running upload will stop after the file it is sending.");
            int answer = openMessageBox(window ? window->getShell() : nullptr, IconWarning | ButtonYes | ButtonNo,
                                        tr("Delete") + " " + title, question);
            if (answer != ButtonYes)
                return;
            if (!db::tree::treeRemove(*node)) {
                setStatus(statusText("error deleting " + type, *node));
                return;
            }
        }
        // An upload waiting between its steps may hold this node: it completes the file it is
        // sending and stops.
        if (MainWindow* window = mainWindow())
            window->cancelBusyOperation(MainWindow::kStopNodeDeleted);
        historyRemove(node);
        // The editors let the node go unsaved: what they hold of it has no row to reach.
        for (NodePtr held = extends::tree::editedNode(); held; held = held->parentNode())
            if (held == node) {
                extends::tree::clearProperties();
                break;
            }
        if (NodePtr parent = node->parentNode()) {
            parent->removeChild(node);
            if (auto* viewer = contentTreeViewer())
                viewer->refresh(Element(parent));
            if (parent->children.empty())
                save(parent);
        }
        // Whatever the tree selects now (or nothing) is what the editors and actions show.
        if (contentTreeViewer())
            extends::tree::runSelectionRoad(true);
        setStatus(statusText(type + " deleted ok", *node));
    } catch (const std::exception& e) {
        config::logger().error("DeleteItem catch {}", e.what());
    }
}

}  // namespace tarnwick::commands
