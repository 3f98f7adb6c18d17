/*
 * Builds the content tree and keeps the Edit tab in step with its selection.
 * createTreeViewerVantles wires the root node, providers, tree listener, title editing, context
 * menu and drag and drop. Clicks and selections then go through runSelectionRoad to
 * followSelection, which first saves a dirty held node via checkLastTreePath. It then fills the
 * editors with initProperties and updates actions, status line, preview or source view by the tab
 * in front. The window's editedNode is the shared state: the editors' listeners write into it, so
 * it is set before fields are filled and reset before they are emptied.
 */
#include "tarnwick/extends/tree/TreeViewerVantles.h"

#include "platform/toolkit/MenuManager.h"
#include "platform/toolkit/ModifyListener.h"
#include "tarnwick/Actions.h"
#include "tarnwick/Tarnwick.h"
#include "tarnwick/Utils.h"
#include "tarnwick/config/Logger.h"
#include "tarnwick/convert/Convert.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/extends/tree/TreeCellModifier.h"
#include "tarnwick/extends/tree/TreeContentProvider.h"
#include "tarnwick/extends/tree/TreeDropAdapter.h"
#include "tarnwick/extends/tree/TreeLabelProvider.h"
#include "tarnwick/subwindow/CompositePreview.h"
#include "tarnwick/ui/ActionState.h"
#include "tarnwick/ui/History.h"
#include "tarnwick/ui/TreeSelection.h"
#include "tarnwick/utils/PageData.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <fmt/format.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tarnwick::extends::tree {

using db::tree::NodePtr;
using db::tree::TreeGuiNode;
using platform::toolkit::Element;
using platform::toolkit::TreeEvent;
using platform::toolkit::TreeItem;
using platform::toolkit::TreePath;
using platform::toolkit::TreeViewer;

namespace {

// Owns an object for as long as a widget lives.
template <class T>
class OwnedByWidget : public QObject {
public:
    // Parented to the widget, so Qt deletes this object, and with it the owned object, when the
    // widget is destroyed.
    OwnedByWidget(QObject* widget, std::unique_ptr<T> object) : QObject(widget), object_(std::move(object)) {}

private:
    std::unique_ptr<T> object_;
};

// Indexed by the record's status number: 0 shows "Published", 1 "Unpublished (Draft)"; any other
// number leaves the combo as it was.
constexpr std::array<const char*, 2> kStatusNames = {"Published", "Unpublished (Draft)"};

template <class Field>
void show(const QPointer<Field>& field, const std::string& text)
{
    // A widget that was never made or is already gone (null QPointer) is skipped.
    if (field)
        platform::toolkit::setText(field.data(), text);
}

template <class Field>
void enable(const QPointer<Field>& field, bool enabled)
{
    if (field)
        field->setEnabled(enabled);
}

// Goes through QString so letters beyond ASCII are lowered as well.
std::string lowerCased(const std::string& text) { return QString::fromStdString(text).toLower().toStdString(); }

// Declared ahead because runSelectionRoad, above its definition, calls it.
bool followSelection(bool recordHistory);

// Every editor of the "Edit" tab that shows a value of the node.
std::vector<QWidget*> editors(const MainWindow& w)
{
    std::vector<QWidget*> all;
    for (QWidget* editor : std::initializer_list<QWidget*>{
             w.titleField, w.bodyField, w.keywordsField, w.basenameField, w.statusCombo, w.authorCombo,
             w.templateCombo, w.descriptionField, w.linksField, w.navField, w.htmlHeadEndField,
             w.headerInnerEndField, w.entryBodyTopField, w.entryBodyCenterField, w.entryBodyEndField,
             w.betaColumnsLeftEndField, w.betaColumnsRightEndField, w.footerContentEndField,
             w.footerContentPoweredEndField, w.aboutIdField, w.stickyIdField})
        if (editor)
            all.push_back(editor);
    return all;
}

}  // namespace

void createTreeViewerVantles(TreeViewer& viewer)
{
    try {
        NodePtr root = db::tree::makeRootNode();
        viewer.setLabelProvider(std::make_unique<TreeLabelProvider>());
        viewer.setContentProvider(std::make_unique<TreeContentProvider>(viewer));
        viewer.setInput(Element(root));
        // Only the root's own child count is read here; deeper levels load lazily through the
        // content provider as items are shown.
        db::ReadWatch reads;
        viewer.setChildCount(Element(root), static_cast<int>(root->childCount()));
        showFailedTreeRead(reads);
        viewer.addTreeListener(handleTreeEvent);
        setupCellEditing(viewer);
        setupContextMenu(viewer);
        setupDragAndDrop(viewer);
        // Nothing is selected yet: nothing typed may seem to be kept.
        clearProperties();
    } catch (const std::exception& e) {
        // Any exception during setup is logged and swallowed; steps after the failing one are not
        // run.
        traceError("createTreeViewerVantles catch", e.what());
    }
}

void setupCellEditing(TreeViewer& viewer)
{
    // The one column property, "title", is what TreeCellModifier::modify receives and writes with
    // setField.
    viewer.setColumnProperties({"title"});
    viewer.setCellModifier(std::make_unique<TreeCellModifier>(viewer));
    viewer.setEditorActivationStrategy(std::make_unique<TreeColumnViewerEditorActivationStrategy>(viewer));
}

void setupContextMenu(TreeViewer& viewer)
{
    auto menu = std::make_unique<platform::toolkit::MenuManager>();
    menu->add(createCategoryAction());
    menu->add(createEntryAction());
    menu->addSeparator();
    menu->add(createPageAction());
    menu->addSeparator();
    menu->add(compileHtmlAction());
    menu->addSeparator();
    menu->add(uploadAction());
    menu->addSeparator();
    menu->add(deleteItemAction());
    menu->createContextMenu(viewer.getControl());
    // Made with new and never deleted here: the QObject parent owns it and keeps the menu manager
    // alive as long as the tree control.
    new OwnedByWidget<platform::toolkit::MenuManager>(viewer.getControl(), std::move(menu));
}

void handleTreeEvent(TreeEvent& event)
{
    // Mouse down, selection and default selection take the same path; other events are ignored.
    switch (event.type) {
    case TreeEvent::MouseDoubleClick:
        onTreeDoubleClick();
        break;
    case TreeEvent::MouseDown:
    case TreeEvent::Selection:
    case TreeEvent::DefaultSelection:
        onTreeMouseDown();
        break;
    }
}

void onTreeDoubleClick()
{
    TreeViewer* viewer = contentTreeViewer();
    TreeItem* item = getSelectedItem();
    if (!viewer || !item)
        return;
    // Double click toggles the item; on expanding, every sibling is collapsed, so at most one
    // branch per level stays open through double clicks.
    bool expand = !viewer->getExpanded(item);
    viewer->setExpanded(item, expand);
    if (!expand)
        return;
    for (TreeItem* sibling : viewer->getItems(item->getParentItem()))
        if (sibling != item)
            viewer->setExpanded(sibling, false);
}

void onTreeMouseDown()
{
    if (!mainWindow())
        return;
    // The cursor location is recorded first because followSelection reads the item under it.
    recordCursorLocation();
    runSelectionRoad(true);
}

bool runSelectionRoad(bool recordHistory)
{
    try {
        return followSelection(recordHistory);
    } catch (const std::exception& e) {
        // Any exception from the selection path ends up here, is logged, and is reported as false.
        config::logger().error("onTreeMouseDown catch {}", e.what());
        return false;
    }
}

namespace {

bool followSelection(bool recordHistory)
{
    MainWindow* window = mainWindow();
    if (!window)
        return false;
    // Null when the click fell on free space; the preview tab then shows the root's page.
    TreeItem* item = itemUnderLastCursor();
    NodePtr node = getSelectedNode();
    bool changed = node != editedNode();
    // Leaving a node with unsaved edits: if saving it fails, the held node is reselected and the
    // actions stay those of the held node.
    if (changed && !checkLastTreePath(getSelectedPath())) {
        updateActions(editedNode());
        return false;
    }
    if (!node) {
        // With no selection the editors are cleared and disabled, and the actions are updated for
        // no node.
        clearProperties();
        updateActions(nullptr);
        return true;
    }
    // History is skipped when asked, as afterSiteSwitch does.
    if (recordHistory)
        historyAdd(getSelectedPath());
    // The editors always show the selected node, whichever tab is in front: what is typed
    // there later must reach the node the tree shows.
    if (changed)
        initProperties(node);
    updateActions(node);
    std::string status = getStatus(node);
    // Without a tab folder the first tab is assumed. Tab 0 shows the status only, tab 1 the page
    // preview, tab 2 the HTML source.
    int tab = window->tabFolder ? window->tabFolder->currentIndex() : 0;
    if (tab == 0) {
        setStatus(status);
    } else if (tab == 1) {
        NodePtr pageOf = item ? node : db::tree::rootNode();
        std::string why = pageOf ? subwindow::noPageReason(*pageOf) : std::string("no page");
        // An empty reason means the node has a page. Its output file's address is then loaded,
        // unless the browser already shows it; in that case it returns before the status line is
        // touched.
        if (why.empty()) {
            std::string address = subwindow::fileUrl(*getOutputFile(*pageOf));
            if (address == subwindow::currentBrowserUrl())
                return true;
            subwindow::navigateTo(address);
            setStatus(status + "\t\tNaviagte to: " + address);
        } else {
            subwindow::clearPreview();
            setStatus(why + "\t" + status);
        }
    } else if (tab == 2) {
        std::string body = nodeBody(*node);
        // An empty body leaves the source view as it was.
        if (!body.empty() && window->sourceView)
            window->sourceView->setPlainText(
                QString::fromStdString(convert::Convert::markdownToHtml(body, convert::Convert::NoHeader)));
    }
    return true;
}

}  // namespace

bool checkLastTreePath(const TreePath& path)
{
    // The path's node is looked up before the try, so the catch can name it.
    NodePtr pathNode = nodeOfPath(path);
    try {
        NodePtr held = editedNode();
        // Nothing to do when no node is held, the path leads back to the held node, or the held
        // node has no unsaved changes.
        if (!held || held == pathNode || !held->dirty)
            return true;
        traceOut(held->toString(), "is dirty, save now");
        if (saveEditedNode())
            return true;
        // The held node stays selected and shown: its edit is still only in memory.
        selectNode(pathOfNode(held));
        showWarning(held->toString() + " not saved", "warning");
        return false;
    } catch (const std::exception& e) {
        // An exception counts as a refusal, so the selection change stops just as on a failed
        // save.
        config::logger().error("checkLastTreePath catch {}, node: {}", e.what(), pathNode ? pathNode->toString() : std::string());
        return false;
    }
}

bool storeEditedNode() { return checkLastTreePath(TreePath()); }

bool saveEditedNode()
{
    NodePtr held = editedNode();
    // True with nothing held or nothing unsaved; otherwise the result of the Save command.
    return !held || !held->dirty || saveAction().save(held);
}

NodePtr editedNode()
{
    MainWindow* window = mainWindow();
    // editedNode is a weak reference: once the node is freed, this returns null just as with no
    // window.
    return window ? window->editedNode.lock() : nullptr;
}

void clearProperties()
{
    MainWindow* window = mainWindow();
    if (!window)
        return;
    // Let go first: emptying the fields runs their listeners, which must reach no node.
    window->editedNode.reset();
    if (window->titleLabel)
        window->titleLabel->setText(QString::fromStdString(tr("Properties") + ":"));
    for (QWidget* editor : editors(*window)) {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            platform::toolkit::setText(line, "");
        else if (auto* text = qobject_cast<QPlainTextEdit*>(editor))
            platform::toolkit::setText(text, "");
        // Every editor is disabled, so nothing can be typed until a node is selected again.
        editor->setEnabled(false);
    }
    if (window->saveButton)
        window->saveButton->setEnabled(false);
}

void afterSiteSwitch()
{
    clearProperties();
    // The page shown is the old site's; nothing of the new site is selected yet.
    subwindow::clearPreview();
    historyClear();
    runSelectionRoad(false);
    // Back and forward follow the emptied history.
    backAction().setEnabled(canBack());
    forwardAction().setEnabled(canForward());
}

void initProperties(const NodePtr& node)
{
    MainWindow* window = mainWindow();
    if (!window)
        return;
    if (!node) {
        clearProperties();
        return;
    }
    try {
        // Held before the first field is set: the fields' listeners write into this node.
        window->editedNode = node;
        // All editors are enabled first; the type checks below disable those that do not apply to
        // this node.
        for (QWidget* editor : editors(*window))
            editor->setEnabled(true);
        const RowMap& record = node->record;
        std::string title = rowTitle(record);
        if (window->titleLabel)
            window->titleLabel->setText(QString::fromStdString(title));
        show(window->titleField, title);
        show(window->bodyField, rowBody(record));
        show(window->keywordsField, rowKeywords(record));
        std::string basename = rowBasename(record);
        // A stored basename that is not valid gives way to the lowercased title if that is valid
        // ("Notes" gives "notes"), else to an empty field.
        if (!isValidBasename(basename))
            basename = isValidBasename(title) ? lowerCased(title) : std::string();
        show(window->basenameField, basename);
        // std::stoul throws on a status that is not a number; the catch below logs it, and the
        // fields after this point keep their previous text.
        std::size_t status = std::stoul(rowStatus(record));
        if (status < kStatusNames.size())
            show(window->statusCombo, kStatusNames[status]);
        show(window->authorCombo, getAuthorName(*node));
        show(window->templateCombo, getTemplateName(*node));
        show(window->descriptionField, rowDescription(record));
        show(window->linksField, nodeLinks(*node));
        show(window->navField, nodeNav(*node));
        // The nav field is enabled only for categories, the entry body fields only for entries and
        // pages, and the about and sticky ids only for type category.
        enable(window->navField, isCategory(node));
        show(window->htmlHeadEndField, nodeHtmlHeadEnd(*node));
        show(window->headerInnerEndField, nodeHeaderInnerEnd(*node));
        show(window->entryBodyTopField, nodeEntryBodyTop(*node));
        show(window->entryBodyCenterField, nodeEntryBodyCenter(*node));
        show(window->entryBodyEndField, nodeEntryBodyEnd(*node));
        show(window->betaColumnsLeftEndField, nodeBetaColumnsLeftEnd(*node));
        show(window->betaColumnsRightEndField, nodeBetaColumnsRightEnd(*node));
        show(window->footerContentEndField, nodeFooterContentEnd(*node));
        show(window->footerContentPoweredEndField, nodeFooterContentPoweredEnd(*node));
        bool entryOrPage = isEntryOrPage(node);
        enable(window->entryBodyTopField, entryOrPage);
        enable(window->entryBodyCenterField, entryOrPage);
        enable(window->entryBodyEndField, entryOrPage);
        show(window->aboutIdField, nodeAboutId(*node));
        show(window->stickyIdField, rowStickyId(record));
        bool category = rowType(record) == typeCategory;
        enable(window->aboutIdField, category);
        enable(window->stickyIdField, category);
    } catch (const std::exception& e) {
        // Logged only; editedNode already points at the node even when filling the fields stopped
        // half way.
        config::logger().error("initProperties catch {}, node: {}", e.what(), node->toString());
    }
}

std::string getStatus(const NodePtr& node)
{
    if (!node)
        return {};
    // A node without an id shows just its title.
    if (!hasId(node))
        return node->toString();
    std::string text;
    try {
        const RowMap& record = node->record;
        text = fmt::format("{}\tID: {}\tType: {}\tCreated: {}\tModified: {}\tOrder: {}", node->toString(), rowId(record),
                           nodeTypeName(*node), formatCreatedOn("{:g}", record), formatModifiedOn("{:g}", record),
                           rowOrderId(record));
        const std::string childType = rowChildType(record);
        // The post count appears only for nodes whose child type is entry or page and that have
        // children.
        if ((childType == typeEntry || childType == typePage) && node->childCount() > 0)
            text += fmt::format("\tPosts: {}", node->childCount());
        text += fmt::format("\t\tbelongto: '{}'", rowBelongto(record));
    } catch (const std::exception& e) {
        // On an exception the text built so far is returned: empty if the first format failed.
        config::logger().error("getStatus catch {}, node {}", e.what(), node->toString());
    }
    return text;
}

bool validateForSave(const NodePtr& node)
{
    // Checks run in the order basename, title, body; the first failing one is reported on the
    // status line and stops the save.
    if (!node)
        return false;
    if (!ensureBasename(node)) {
        showStatusError(node->toString() + " save not executed: Basename not setted");
        return false;
    }
    if (!hasRealTitle(node)) {
        showStatusError(node->toString() + " " + tr("error missing post title"));
        return false;
    }
    if (!hasRequiredBody(node)) {
        showStatusError(node->toString() + " " + tr("error missing post body"));
        return false;
    }
    return true;
}

bool ensureBasename(const NodePtr& node)
{
    if (!node)
        return false;
    std::string title = node->toString();
    // Only an empty basename is filled: with title "Notes" it becomes "notes". A non-empty but
    // invalid basename is kept and reported as false.
    if (rowBasename(node->record).empty() && isValidBasename(title)) {
        std::string basename = lowerCased(title);
        setRowBasename(node->record, basename);
        // Only the editors' own node is shown there: the field's listener writes into it.
        if (MainWindow* window = mainWindow(); window && node == editedNode())
            show(window->basenameField, basename);
        return true;
    }
    return isValidBasename(rowBasename(node->record));
}

bool onSaveButton()
{
    if (!editedNode())
        return false;
    // True once the save is started, whatever its outcome; false only when no node is held.
    saveAction().saveCurrent();
    return true;
}

}  // namespace tarnwick::extends::tree
