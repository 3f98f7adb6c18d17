/*
 * Applies the action-state rules. A function-local point holds the last cursor location.
 * itemUnderLastCursor maps that point into the content tree, which decides whether commands act on
 * the node or the root. updateActions reads the node's record once into NodeFacts, sets the
 * create, delete, save, compile and upload actions, then the navigation actions. checkSiteSettings
 * reports the first missing setting and opens the options.
 */
#include "tarnwick/ui/ActionState.h"

#include "platform/toolkit/Cursor.h"
#include "tarnwick/Actions.h"
#include "tarnwick/Tarnwick.h"
#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/ui/History.h"
#include "tarnwick/ui/TreeSelection.h"

#include <QPushButton>

namespace tarnwick {

using db::tree::NodePtr;

namespace {

QPoint& lastCursor()
{
    // A default QPoint until recordCursorLocation first runs.
    static QPoint point;
    return point;
}

// The record values the rules read; all empty without a node.
struct NodeFacts {
    std::string title, type, childType, basename, body, id;
};

NodeFacts factsOf(const NodePtr& node)
{
    NodeFacts facts;
    // A null node leaves every field empty, so updateActions sees it as not stored.
    if (!node)
        return facts;
    facts.title = rowTitle(node->record);
    facts.type = rowType(node->record);
    facts.childType = rowChildType(node->record);
    facts.basename = rowBasename(node->record);
    facts.body = rowBody(node->record);
    facts.id = rowId(node->record);
    return facts;
}

// Only entries and pages need a body; a category passes with an empty body.
bool hasBodyIfNeeded(const NodeFacts& facts) { return !isEntryOrPageType(facts.type) || !facts.body.empty(); }

// A label of the action's own (which may carry a translated accelerator), then the node's title,
// shown as the user typed it.
struct TitledLabel {
    std::string label, title;
};

void setLabel(platform::toolkit::Action& action, const TitledLabel& label)
{
    // When both parts are empty, the action keeps its previous text. This happens when an item
    // lies under the cursor but the node is null or of no listed type.
    if (!label.label.empty() || !label.title.empty())
        action.setText(label.label, label.title);
}

}  // namespace

void recordCursorLocation() { lastCursor() = platform::toolkit::cursorLocation(); }

QPoint lastCursorLocation() { return lastCursor(); }

platform::toolkit::TreeItem* itemUnderLastCursor()
{
    auto* viewer = contentTreeViewer();
    // The display point is converted into the tree's own coordinates before the item under it is
    // looked up.
    return viewer ? viewer->getItem(viewer->toControl(lastCursor())) : nullptr;
}

void refreshActions() { updateActions(getSelectedNode()); }

bool canSaveNode(const NodePtr& node)
{
    if (!node)
        return false;
    NodeFacts facts = factsOf(node);
    return hasBodyIfNeeded(facts) && isNotDefaultName(facts.basename) && node->dirty;
}

void updateActions(const NodePtr& node)
{
    MainWindow* window = mainWindow();
    if (!window)
        return;
    platform::toolkit::TreeItem* item = itemUnderLastCursor();
    NodeFacts facts = factsOf(node);
    bool hasItem = item != nullptr;
    bool stored = !facts.id.empty();
    bool category = facts.type == typeCategory;

    createCategoryAction().setText(hasItem ? tr("New Category@Ctrl+Alt+C") : tr("New Category to Root"));
    // With no item under the cursor, the category goes to the root and is always allowed. Over an
    // item, the node must be a stored category whose children are categories or of unknown type.
    createCategoryAction().setEnabled(!hasItem ||
                                      (stored && category && (facts.childType == typeCategory || facts.childType == childTypeUnknown)));
    // Entries and pages need a stored category whose child type is unknown or that same type.
    createEntryAction().setEnabled(stored && hasItem && category &&
                                   (facts.childType == childTypeUnknown || facts.childType == typeEntry));
    createPageAction().setEnabled(stored && hasItem && category &&
                                  (facts.childType == childTypeUnknown || facts.childType == typePage));
    // Only a node without children can be deleted; a null node disables the action.
    deleteItemAction().setEnabled(node && node->childCount() == 0);

    bool savable = canSaveNode(node);
    saveAction().setEnabled(savable);
    if (window->saveButton)
        window->saveButton->setEnabled(savable);

    auto* viewer = contentTreeViewer();
    bool treeShowsNodes = viewer && viewer->getItemCount() > 0;
    bool compilable = node && hasBodyIfNeeded(facts) && isNotDefaultName(facts.basename) && stored && isPublished(node);
    // An empty tree disables compiling. With no item under the cursor the whole site compiles,
    // otherwise the node must meet the save rules, be stored and be published.
    compileHtmlAction().setEnabled(treeShowsNodes && (!hasItem || compilable));

    bool uploadable = true;
    TitledLabel compileLabel;
    TitledLabel uploadLabel;
    if (!hasItem) {
        compileLabel = {tr("&Compile Total Site"), ""};
        uploadLabel = {tr("&Upload Total Site"), ""};
        NodePtr root = db::tree::rootNode();
        // Uploading the whole site needs a root with at least one child.
        uploadable = root && root->childCount() > 0;
    } else if (node && facts.type == typeCategory) {
        compileLabel = {tr("&Compile Category"), ": " + facts.title};
        uploadLabel = {tr("&Upload Category"), ": " + facts.title};
        // For example, a published category with 0 children cannot be uploaded.
        uploadable = isPublished(node) && node->childCount() > 0;
    } else if (node && facts.type == typeEntry) {
        compileLabel = {tr("&Compile Entry"), ": " + facts.title};
        uploadLabel = {tr("&Upload Entry"), ":" + facts.title};
        uploadable = isPublished(node) && !facts.body.empty();
    } else if (node && facts.type == typePage) {
        compileLabel = {tr("&Compile Page"), ": " + facts.title};
        uploadLabel = {tr("&Upload Page"), ":" + facts.title};
        uploadable = isPublished(node) && !facts.body.empty();
    }
    setLabel(compileHtmlAction(), compileLabel);
    setLabel(uploadAction(), uploadLabel);
    // The upload action is also disabled while the window is busy.
    uploadAction().setEnabled(uploadable && !window->isBusy());

    updateNavigationActions(node);
}

void refreshNavigationActions() { updateNavigationActions(getSelectedNode()); }

void updateNavigationActions(const NodePtr& node)
{
    stripRedundantSpaceAction().setEnabled(node && !rowBody(node->record).empty());
    backAction().setEnabled(canBack());
    forwardAction().setEnabled(canForward());
}

bool checkSiteSettings()
{
    const config::Config* settings = config::config();
    // Without settings the check fails silently, with no error box.
    if (!settings)
        return false;
    // The name is checked before the address, so only the first missing setting is reported.
    if (settings->siteName().empty())
        return reportSettingError("Site Name not setted");
    if (settings->siteUrl().empty())
        return reportSettingError("Site Url not setted\r\nfor example: https://www.example.com/");
    return true;
}

bool reportSettingError(const std::string& message)
{
    showError(message, "error");
    // The options action opens after the error box; returning false lets callers return this
    // result directly.
    optionsAction().run();
    return false;
}

}  // namespace tarnwick
