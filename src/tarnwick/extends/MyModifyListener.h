// The modify listeners of the "Edit" tab's editors: each change of an editor, typed or set
// from code, is copied at once into the record of the node the editors were filled from
// (MainWindow::editedNode, recorded by initProperties), so the record is always what the user
// sees; the node is then dirty until the Save command or the next selection stores it. With no
// node held, or the root (which stands for the site), nothing is written.
//
// The apply functions take the editor's value and the node: a value equal to the one it is
// compared with (the node's own value, or for inherited properties the value the node
// inherits) writes nothing. One listener instance per editor for the run (getInstance).
// User-interface thread only.
#pragma once

#include "platform/toolkit/ModifyListener.h"
#include "tarnwick/db/tree/TreeGuiNodeFwd.h"

#include <string>

class QWidget;

namespace tarnwick::extends {

using db::tree::NodePtr;

void applyTitle(const std::string& text, const NodePtr& node);
void applyBody(const std::string& text, const NodePtr& node);
void applyKeywords(const std::string& text, const NodePtr& node);
void applyBasename(const std::string& text, const NodePtr& node);
void applyStatus(const std::string& index, const NodePtr& node);
void applyAuthor(const std::string& nickname, const NodePtr& node);
void applyTemplate(const std::string& name, const NodePtr& node);
void applyAboutId(const std::string& text, const NodePtr& node);
void applyStickyId(const std::string& text, const NodePtr& node);
void applyDescription(const std::string& text, const NodePtr& node);
void applyLinks(const std::string& text, const NodePtr& node);
void applyNav(const std::string& text, const NodePtr& node);
void applyHtmlHeadEnd(const std::string& text, const NodePtr& node);
void applyHeaderInnerEnd(const std::string& text, const NodePtr& node);
void applyEntryBodyTop(const std::string& text, const NodePtr& node);
void applyEntryBodyCenter(const std::string& text, const NodePtr& node);
void applyEntryBodyEnd(const std::string& text, const NodePtr& node);
void applyBetaColumnsLeftEnd(const std::string& text, const NodePtr& node);
void applyBetaColumnsRightEnd(const std::string& text, const NodePtr& node);
void applyFooterContentEnd(const std::string& text, const NodePtr& node);
void applyFooterContentPoweredEnd(const std::string& text, const NodePtr& node);
// Sets the node's dirty flag (its label turns red); the Save action and button are enabled
// when the node can be stored (canSaveNode), else disabled.
void markDirty(const NodePtr& node);

// The modify operation shared by all editors: the held node, the editor's value, its check,
// then apply.
class NodeModifyListener : public platform::toolkit::ModifyListener {
public:
    void modifyText(platform::toolkit::ModifyEvent& event) override;

protected:
    // The editor's value: a text's whole text, a combo box's text.
    virtual std::string value(QWidget* editor) const;
    // False rejects the value (the listener has then told the user and emptied the editor);
    // `applied` is what reaches apply.
    virtual bool check(QWidget* editor, const std::string& value, std::string& applied) const;
    virtual void apply(const std::string& value, const NodePtr& node) const = 0;
};

template <void (*Apply)(const std::string&, const NodePtr&)>
class ApplyingModifyListener : public NodeModifyListener {
protected:
    void apply(const std::string& value, const NodePtr& node) const override { Apply(value, node); }
};

class TextTitleModifyListener : public ApplyingModifyListener<applyTitle> {
public:
    static TextTitleModifyListener& getInstance();
};

class TextBodyModifyListener : public ApplyingModifyListener<applyBody> {
public:
    static TextBodyModifyListener& getInstance();
    // Logs its failures as "TextBodyModifyListener catch ...".
    void modifyText(platform::toolkit::ModifyEvent& event) override;
};

class TextKeywordsModifyListener : public ApplyingModifyListener<applyKeywords> {
public:
    static TextKeywordsModifyListener& getInstance();
};

// A non-empty basename must be valid: else "invalid base name" and the field is emptied.
class TextBasenameModifyListener : public ApplyingModifyListener<applyBasename> {
public:
    static TextBasenameModifyListener& getInstance();

protected:
    bool check(QWidget* editor, const std::string& value, std::string& applied) const override;
};

// The value is the selected item's index.
class ComboStatusModifyListener : public ApplyingModifyListener<applyStatus> {
public:
    static ComboStatusModifyListener& getInstance();

protected:
    std::string value(QWidget* editor) const override;
};

class ComboAuthorModifyListener : public ApplyingModifyListener<applyAuthor> {
public:
    static ComboAuthorModifyListener& getInstance();
};

class ComboTemplateModifyListener : public ApplyingModifyListener<applyTemplate> {
public:
    static ComboTemplateModifyListener& getInstance();
};

// Digits only (trimmed): else "invalid About Page ID:..." and the field is emptied.
class TextAboutModifyListener : public ApplyingModifyListener<applyAboutId> {
public:
    static TextAboutModifyListener& getInstance();

protected:
    bool check(QWidget* editor, const std::string& value, std::string& applied) const override;
};

// Digits and "," only once blanks are removed: else "invalid Sticky Posts ID:..." and the field
// is emptied.
class TextStickyModifyListener : public ApplyingModifyListener<applyStickyId> {
public:
    static TextStickyModifyListener& getInstance();

protected:
    bool check(QWidget* editor, const std::string& value, std::string& applied) const override;
};

class TextDescriptionModifyListener : public ApplyingModifyListener<applyDescription> {
public:
    static TextDescriptionModifyListener& getInstance();
};

class TextLinksModifyListener : public ApplyingModifyListener<applyLinks> {
public:
    static TextLinksModifyListener& getInstance();
};

class TextNavModifyListener : public ApplyingModifyListener<applyNav> {
public:
    static TextNavModifyListener& getInstance();
};

class TextHtmlHeadEndModifyListener : public ApplyingModifyListener<applyHtmlHeadEnd> {
public:
    static TextHtmlHeadEndModifyListener& getInstance();
};

class TextHeaderInnerEndModifyListener : public ApplyingModifyListener<applyHeaderInnerEnd> {
public:
    static TextHeaderInnerEndModifyListener& getInstance();
};

class TextEntryBodyTopModifyListener : public ApplyingModifyListener<applyEntryBodyTop> {
public:
    static TextEntryBodyTopModifyListener& getInstance();
};

class TextEntryBodyCenterModifyListener : public ApplyingModifyListener<applyEntryBodyCenter> {
public:
    static TextEntryBodyCenterModifyListener& getInstance();
};

class TextEntryBodyEndModifyListener : public ApplyingModifyListener<applyEntryBodyEnd> {
public:
    static TextEntryBodyEndModifyListener& getInstance();
};

class TextBetaColumnsLeftEndModifyListener : public ApplyingModifyListener<applyBetaColumnsLeftEnd> {
public:
    static TextBetaColumnsLeftEndModifyListener& getInstance();
};

class TextBetaColumnsRightEndModifyListener : public ApplyingModifyListener<applyBetaColumnsRightEnd> {
public:
    static TextBetaColumnsRightEndModifyListener& getInstance();
};

class TextFooterContentEndModifyListener : public ApplyingModifyListener<applyFooterContentEnd> {
public:
    static TextFooterContentEndModifyListener& getInstance();
};

class TextFooterContentPoweredEndModifyListener : public ApplyingModifyListener<applyFooterContentPoweredEnd> {
public:
    static TextFooterContentPoweredEndModifyListener& getInstance();
};

}  // namespace tarnwick::extends
