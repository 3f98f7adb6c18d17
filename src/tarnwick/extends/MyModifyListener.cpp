/*
 * Copies each editor change into the edited node's record through one shared path: modifyText
 * fetches the node, value reads the editor, check validates or normalizes the text, and apply
 * writes it. The apply functions trim the text, and lowercase it for basenames. They compare it
 * with what the node shows and with its own value, and write the column only on a difference.
 * Title and body edits also stamp the modification time. markDirty keeps the Save action and the
 * window's Save button in step with canSaveNode and redraws the node's tree label.
 */
#include "tarnwick/extends/MyModifyListener.h"

#include "corvel/text/Blank.h"
#include "tarnwick/Actions.h"
#include "tarnwick/Tarnwick.h"
#include "tarnwick/Utils.h"
#include "tarnwick/config/Logger.h"
#include "tarnwick/db/authors/AuthorsGuiNode.h"
#include "tarnwick/db/templates/TemplatesGuiNode.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/extends/tree/TreeViewerVantles.h"
#include "tarnwick/ui/ActionState.h"
#include "tarnwick/utils/PageData.h"
#include "tarnwick/ui/TreeSelection.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <chrono>

namespace tarnwick::extends {

using corvel::text::trimmed;
using db::tree::TreeGuiNode;

namespace {

// Timestamp for the record's modified-on field; only title and body changes write one.
std::string now() { return formatTime(std::chrono::system_clock::now()); }

// Writes the value into the column and marks the node, unless it equals `current` (the value
// the node shows, its own or inherited) or the node's own value: filling the editors with
// what the node holds changes nothing, so it never makes the node dirty.
void applyIfChanged(const NodePtr& node, const char* column, const std::string& value, const std::string& current)
{
    // Two comparisons are needed because `current` may be inherited. If the editor shows an
    // inherited "a" and the node's own value is empty, refilling the editor with "a" writes
    // nothing. Typing "b" writes "b" and dirties the node.
    if (!node || value == current || value == getField(node->record, column))
        return;
    setField(node->record, column, value);
    markDirty(node);
}

void showTitleOnTree(const NodePtr& node)
{
    // With no content tree viewer nothing is redrawn, but the record change still stands.
    if (auto* viewer = contentTreeViewer())
        viewer->update(platform::toolkit::Element(node));
}

bool onlyDigits(const std::string& text, bool commas)
{
    // An empty text passes, because all_of is true on an empty range, so an emptied field is
    // always accepted.
    return std::all_of(text.begin(), text.end(), [&](char c) { return (c >= '0' && c <= '9') || (commas && c == ','); });
}

// Rejects a value: the error box, then the editor is emptied (which runs the listener again
// with the empty text, which always passes).
void reject(QWidget* editor, const std::string& message, const std::string& caption)
{
    // The modal box returns before the editor is emptied.
    showError(message, caption);
    // Only single-line editors are emptied; any other widget keeps the rejected text.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        platform::toolkit::setText(line, "");
}

}  // namespace

void markDirty(const NodePtr& node)
{
    // A null node still updates the Save controls below, with whatever canSaveNode gives for it.
    if (node)
        node->dirty = true;
    // Save follows the same rule as everywhere: an entry without a body cannot be stored.
    bool savable = canSaveNode(node);
    saveAction().setEnabled(savable);
    // The action is updated in every case; the button only when the window and its button exist.
    if (MainWindow* window = mainWindow(); window && window->saveButton)
        window->saveButton->setEnabled(savable);
    if (node)
        showTitleOnTree(node);
}

void applyTitle(const std::string& text, const NodePtr& node)
{
    // Compared after trimming, so "  Home " against a node showing "Home" writes nothing.
    std::string title = trimmed(text);
    if (!node || title == node->toString())
        return;
    setRowTitle(node->record, title);
    setRowModifiedOn(node->record, now());
    if (MainWindow* window = mainWindow(); window && window->titleLabel)
        window->titleLabel->setText(QString::fromStdString(title));
    // The flag is set directly rather than through markDirty, so the Save controls keep their
    // enabled state after a title edit.
    node->dirty = true;
    showTitleOnTree(node);
}

void applyBody(const std::string& text, const NodePtr& node)
{
    std::string body = trimmed(text);
    // Compared after trimming, so a change in leading or trailing blanks alone writes nothing.
    if (!node || body == rowBody(node->record))
        return;
    setRowBody(node->record, body);
    setRowModifiedOn(node->record, now());
    // markDirty recomputes Save for the new body; emptying the body can disable it.
    markDirty(node);
}

void applyKeywords(const std::string& text, const NodePtr& node)
{
    if (node)
        applyIfChanged(node, "keywords", trimmed(text), rowKeywords(node->record));
}

void applyBasename(const std::string& text, const NodePtr& node)
{
    // Trimmed and then lowercased before comparing, so " About " is stored as "about".
    if (node)
        applyIfChanged(node, "basename", QString::fromStdString(trimmed(text)).toLower().toStdString(),
                       rowBasename(node->record));
}

void applyStatus(const std::string& index, const NodePtr& node)
{
    // The value is the combo index as text, for example "2".
    if (node)
        applyIfChanged(node, "status", index, rowStatus(node->record));
}

void applyAuthor(const std::string& nickname, const NodePtr& node)
{
    auto* authors = db::authors::authorsGuiNode();
    // The nickname is turned into its author id by key lookup. Without the authors node the id is
    // empty. The result is compared with the node's author id.
    if (node)
        applyIfChanged(node, "author", authors ? getKeyOf(authors->idToNickname(), nickname) : std::string(), getAuthorId(*node));
}

void applyTemplate(const std::string& name, const NodePtr& node)
{
    auto* templates = db::templates::templatesGuiNode();
    if (node)
        applyIfChanged(node, "template", templates ? getKeyOf(templates->idToName(), name) : std::string(),
                       getTemplateId(*node));
}

void applyAboutId(const std::string& text, const NodePtr& node)
{
    if (node)
        applyIfChanged(node, "about_id", text, getAboutId(*node));
}

// From its listener the ids arrive blank-free, for example "3,7".
void applyStickyId(const std::string& text, const NodePtr& node)
{
    // The ids arrive without blanks; an own list stored with them is the same list.
    if (node && text != nodeStickyId(*node))
        applyIfChanged(node, "sticky_id", text, getStickyId(*node));
}

void applyDescription(const std::string& text, const NodePtr& node)
{
    if (node)
        applyIfChanged(node, "description", trimmed(text), rowDescription(node->record));
}

void applyLinks(const std::string& text, const NodePtr& node)
{
    if (node)
        applyIfChanged(node, "links", trimmed(text), getLinks(*node));
}

void applyNav(const std::string& text, const NodePtr& node)
{
    if (node)
        applyIfChanged(node, "nav", trimmed(text), getNav(*node));
}

// The snippet columns below all follow one rule: the trimmed text is compared with the getter's
// value, which may be inherited.
void applyHtmlHeadEnd(const std::string& text, const NodePtr& node)
{
    if (node)
        applyIfChanged(node, "html_head_end", trimmed(text), getHtmlHeadEnd(*node));
}

void applyHeaderInnerEnd(const std::string& text, const NodePtr& node)
{
    if (node)
        applyIfChanged(node, "header_inner_end", trimmed(text), getHeaderInnerEnd(*node));
}

void applyEntryBodyTop(const std::string& text, const NodePtr& node)
{
    if (node)
        applyIfChanged(node, "entry_body_top", trimmed(text), getEntryBodyTop(*node));
}

void applyEntryBodyCenter(const std::string& text, const NodePtr& node)
{
    if (node)
        applyIfChanged(node, "entry_body_center", trimmed(text), getEntryBodyCenter(*node));
}

void applyEntryBodyEnd(const std::string& text, const NodePtr& node)
{
    if (node)
        applyIfChanged(node, "entry_body_end", trimmed(text), getEntryBodyEnd(*node));
}

void applyBetaColumnsLeftEnd(const std::string& text, const NodePtr& node)
{
    if (node)
        applyIfChanged(node, "beta_columns_left_end", trimmed(text), getBetaColumnsLeftEnd(*node));
}

void applyBetaColumnsRightEnd(const std::string& text, const NodePtr& node)
{
    if (node)
        applyIfChanged(node, "beta_columns_right_end", trimmed(text), getBetaColumnsRightEnd(*node));
}

void applyFooterContentEnd(const std::string& text, const NodePtr& node)
{
    if (node)
        applyIfChanged(node, "footer_content_end", trimmed(text), getFooterContentEnd(*node));
}

void applyFooterContentPoweredEnd(const std::string& text, const NodePtr& node)
{
    if (node)
        applyIfChanged(node, "footer_content_powered_end", trimmed(text), getFooterContentPoweredEnd(*node));
}

void NodeModifyListener::modifyText(platform::toolkit::ModifyEvent& event)
{
    // The node the editors were filled from; the root stands for the site and takes no edit.
    NodePtr node = tree::editedNode();
    // Checked before value and check run, so editing while the root is held shows no error box.
    if (!node || node->isRoot())
        return;
    // Set by check; apply is skipped when check returns false.
    std::string applied;
    // value and check are virtual, so subclasses change how text is read or validated while this
    // order stays fixed.
    if (check(event.widget, value(event.widget), applied))
        apply(applied, node);
}

std::string NodeModifyListener::value(QWidget* editor) const
{
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return platform::toolkit::getText(line);
    if (auto* text = qobject_cast<QPlainTextEdit*>(editor))
        return platform::toolkit::getText(text);
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        return platform::toolkit::getText(combo);
    // Any other widget type gives an empty value.
    return {};
}

bool NodeModifyListener::check(QWidget*, const std::string& value, std::string& applied) const
{
    // The default passes the value through unchanged; trimming is left to the apply functions.
    applied = value;
    return true;
}

bool TextBasenameModifyListener::check(QWidget* editor, const std::string& value, std::string& applied) const
{
    // An empty basename skips validation, so clearing the field is allowed and the re-run after
    // reject passes.
    if (!value.empty() && !isValidBasename(value)) {
        // The rejected value becomes the error box's caption.
        reject(editor, "invalid base name", value);
        return false;
    }
    applied = value;
    return true;
}

std::string ComboStatusModifyListener::value(QWidget* editor) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    // A non-combo widget gives an empty value; with no current item QComboBox reports -1, which
    // arrives as "-1".
    return combo ? std::to_string(combo->currentIndex()) : std::string();
}

bool TextAboutModifyListener::check(QWidget* editor, const std::string& value, std::string& applied) const
{
    // Trimmed first, so " 42 " is accepted as "42", while "4 2" or "42a" is rejected.
    std::string id = trimmed(value);
    if (!onlyDigits(id, false)) {
        reject(editor, "invalid About Page ID:" + id, "number alowed only");
        return false;
    }
    applied = id;
    return true;
}

bool TextStickyModifyListener::check(QWidget* editor, const std::string& value, std::string& applied) const
{
    // Blanks are removed first, so "3, 7 ,9" becomes "3,7,9". Only the characters are checked, not
    // where the commas fall.
    std::string ids = corvel::text::withoutBlanks(value);
    if (!onlyDigits(ids, true)) {
        reject(editor, "invalid Sticky Posts ID:" + ids, "numbers separated by , alowed only");
        return false;
    }
    applied = ids;
    return true;
}

void TextBodyModifyListener::modifyText(platform::toolkit::ModifyEvent& event)
{
    // An exception from the shared path, such as one from applyBody or markDirty, is logged here
    // and goes no further.
    try {
        NodeModifyListener::modifyText(event);
    } catch (const std::exception& e) {
        config::logger().error("TextBodyModifyListener catch {}", e.what());
    }
}

// Each getInstance in this file returns a function-local static that is built on its first call
// and kept for the run.
TextTitleModifyListener& TextTitleModifyListener::getInstance()
{
    static TextTitleModifyListener instance;
    return instance;
}

TextBodyModifyListener& TextBodyModifyListener::getInstance()
{
    static TextBodyModifyListener instance;
    return instance;
}

TextKeywordsModifyListener& TextKeywordsModifyListener::getInstance()
{
    static TextKeywordsModifyListener instance;
    return instance;
}

TextBasenameModifyListener& TextBasenameModifyListener::getInstance()
{
    static TextBasenameModifyListener instance;
    return instance;
}

ComboStatusModifyListener& ComboStatusModifyListener::getInstance()
{
    static ComboStatusModifyListener instance;
    return instance;
}

ComboAuthorModifyListener& ComboAuthorModifyListener::getInstance()
{
    static ComboAuthorModifyListener instance;
    return instance;
}

ComboTemplateModifyListener& ComboTemplateModifyListener::getInstance()
{
    static ComboTemplateModifyListener instance;
    return instance;
}

TextAboutModifyListener& TextAboutModifyListener::getInstance()
{
    static TextAboutModifyListener instance;
    return instance;
}

TextStickyModifyListener& TextStickyModifyListener::getInstance()
{
    static TextStickyModifyListener instance;
    return instance;
}

TextDescriptionModifyListener& TextDescriptionModifyListener::getInstance()
{
    static TextDescriptionModifyListener instance;
    return instance;
}

TextLinksModifyListener& TextLinksModifyListener::getInstance()
{
    static TextLinksModifyListener instance;
    return instance;
}

TextNavModifyListener& TextNavModifyListener::getInstance()
{
    static TextNavModifyListener instance;
    return instance;
}

TextHtmlHeadEndModifyListener& TextHtmlHeadEndModifyListener::getInstance()
{
    static TextHtmlHeadEndModifyListener instance;
    return instance;
}

TextHeaderInnerEndModifyListener& TextHeaderInnerEndModifyListener::getInstance()
{
    static TextHeaderInnerEndModifyListener instance;
    return instance;
}

TextEntryBodyTopModifyListener& TextEntryBodyTopModifyListener::getInstance()
{
    static TextEntryBodyTopModifyListener instance;
    return instance;
}

TextEntryBodyCenterModifyListener& TextEntryBodyCenterModifyListener::getInstance()
{
    static TextEntryBodyCenterModifyListener instance;
    return instance;
}

TextEntryBodyEndModifyListener& TextEntryBodyEndModifyListener::getInstance()
{
    static TextEntryBodyEndModifyListener instance;
    return instance;
}

TextBetaColumnsLeftEndModifyListener& TextBetaColumnsLeftEndModifyListener::getInstance()
{
    static TextBetaColumnsLeftEndModifyListener instance;
    return instance;
}

TextBetaColumnsRightEndModifyListener& TextBetaColumnsRightEndModifyListener::getInstance()
{
    static TextBetaColumnsRightEndModifyListener instance;
    return instance;
}

TextFooterContentEndModifyListener& TextFooterContentEndModifyListener::getInstance()
{
    static TextFooterContentEndModifyListener instance;
    return instance;
}

// A new editor needs its own class, apply function and getInstance, following these.
TextFooterContentPoweredEndModifyListener& TextFooterContentPoweredEndModifyListener::getInstance()
{
    static TextFooterContentPoweredEndModifyListener instance;
    return instance;
}

}  // namespace tarnwick::extends
