/*
 * Edits a tree node's title in place. canModify allows every cell, and getValue starts the editor
 * with the node's display title. modify writes the trimmed new title into the node's record and
 * mirrors it into the Edit tab when that tab holds the same node. It then marks the node dirty,
 * saves it and redraws its row.
 */
#include "tarnwick/extends/tree/TreeCellModifier.h"

#include "corvel/text/Blank.h"
#include "platform/toolkit/ModifyListener.h"
#include "tarnwick/Actions.h"
#include "tarnwick/Tarnwick.h"
#include "tarnwick/Utils.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/extends/tree/TreeViewerVantles.h"

#include <QLabel>
#include <QLineEdit>
#include <QString>

namespace tarnwick::extends::tree {

using db::tree::NodePtr;
using db::tree::TreeGuiNode;
using platform::toolkit::EditorActivationEvent;
using platform::toolkit::Element;

bool TreeCellModifier::canModify(const Element&, const std::string&) { return true; }

std::string TreeCellModifier::getValue(const Element& element, const std::string&)
{
    NodePtr node = element.as<TreeGuiNode>();
    return node ? node->toString() : std::string();
}

void TreeCellModifier::modify(const Element& element, const std::string& property, const std::string& value)
{
    NodePtr node = element.as<TreeGuiNode>();
    if (!node)
        return;
    // Trimming comes first, so "  Notes " against a stored "Notes" counts as unchanged and nothing
    // is written.
    std::string title = corvel::text::trimmed(value);
    if (title == node->toString()) {
        traceOut(title, "same as old value");
        return;
    }
    // An empty or all-blank title is dropped without a word: the node keeps its old title.
    if (title.empty())
        return;
    // Written under the column property, which setupCellEditing sets to "title".
    setField(node->record, property, title);
    // The editors follow only when they hold this node: their listeners write into the node
    // they hold, so showing another node's title there would rename that one.
    if (MainWindow* window = mainWindow(); window && node == editedNode()) {
        if (window->titleLabel)
            window->titleLabel->setText(QString::fromStdString(title));
        if (window->titleField)
            platform::toolkit::setText(window->titleField.data(), title);
        if (window->basenameField && corvel::text::trimmed(platform::toolkit::getText(window->basenameField.data())).empty() &&
            isValidBasename(title))
            platform::toolkit::setText(window->basenameField.data(), QString::fromStdString(title).toLower().toStdString());
    }
    // Marked dirty before the save; the label provider draws a dirty node in red.
    node->dirty = true;
    saveAction().save(node);
    viewer_.update(element);
}

bool TreeColumnViewerEditorActivationStrategy::isEditorActivationEvent(const EditorActivationEvent& event)
{
    return event.eventType == EditorActivationEvent::Traversal ||
           (event.eventType == EditorActivationEvent::KeyPressed && event.keyCode == Qt::Key_F2) ||
           event.eventType == EditorActivationEvent::Programmatic;
}

}  // namespace tarnwick::extends::tree
