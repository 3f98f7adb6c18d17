/*
 * Builds a multi-line text field editor: a label set at the top of its grid cell beside a wrapping
 * text control that fills the remaining columns. getTextControl makes the control on the first
 * call and keeps it in textField_, and controlText, setControlText and applyTextLimit do nothing
 * until it exists. settingText_ is raised around each setPlainText the editor makes itself, so the
 * textChanged handler skips the limit and the edit report for text it did not get from the user.
 */
#include "cdt/managedbuilder/ui/properties/MultiLineTextFieldEditor.h"

#include "platform/toolkit/Grid.h"
#include "platform/toolkit/Guard.h"

#include <stdexcept>

namespace cdt::managedbuilder::ui::properties {

using platform::toolkit::guarded;
using platform::toolkit::placeInGrid;

// Stores the settings only; every constructor passes through here, so each one gets the same
// invalid-input message.
MultiLineTextFieldEditor::MultiLineTextFieldEditor(std::string name, std::string labelText, int width, int strategy)
    : TextFieldEditor(std::move(name), std::move(labelText), width, strategy, "Please give correct input")
{
}

MultiLineTextFieldEditor::MultiLineTextFieldEditor(std::string name, std::string labelText, int width, int strategy,
                                                   QWidget* parent)
    : MultiLineTextFieldEditor(std::move(name), std::move(labelText), width, strategy)
{
    // createControl runs only after the delegated constructor has stored every setting.
    createControl(parent);
}

// Defaults the strategy to validating on each key stroke.
MultiLineTextFieldEditor::MultiLineTextFieldEditor(std::string name, std::string labelText, int width,
                                                   QWidget* parent)
    : MultiLineTextFieldEditor(std::move(name), std::move(labelText), width, VALIDATE_ON_KEY_STROKE, parent)
{
}

// Defaults the width to UNLIMITED, and through the constructor above the strategy to key-stroke
// validation.
MultiLineTextFieldEditor::MultiLineTextFieldEditor(std::string name, std::string labelText, QWidget* parent)
    : MultiLineTextFieldEditor(std::move(name), std::move(labelText), UNLIMITED, parent)
{
}

void MultiLineTextFieldEditor::doFillIntoGrid(QWidget* parent, int numColumns)
{
    // The label takes column 0 with a span of 1, aligned to the top of the cell so it sits by the
    // first line of a taller control.
    placeInGrid(parent, getLabelControl(parent), gridRow(), 0, 1, Qt::AlignTop);
    MultiLineText* text = getTextControl(parent);
    // These hints are also the minimum size hint, so the layout does not shrink the control below
    // 100 by 70.
    text->setSizeHints(100, 70);
    text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The text takes every remaining column: with numColumns 3 it starts at column 1 and spans 2.
    placeInGrid(parent, text, gridRow(), 1, numColumns - 1);
}

MultiLineText* MultiLineTextFieldEditor::getTextControl(QWidget* parent)
{
    // Later calls return the stored control, which must have been made in this same parent.
    if (textField_) {
        if (textField_->parentWidget() != parent)
            throw std::logic_error("text control asked for with another parent");
        return textField_;
    }
    textField_ = new MultiLineText(parent);
    MultiLineText* control = textField_;
    control->setFont(parent->font());
    control->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    control->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    control->setFrameShape(QFrame::StyledPanel);
    // hooks().context() is the connection's context object, so the handler goes away with that
    // object.
    QObject::connect(control, &QPlainTextEdit::textChanged, hooks().context(), [this] {
        guarded("text changed", [this] {
            // Changes the editor makes itself are skipped, so cutting the text to the limit does
            // not call the handler again or report an edit.
            if (settingText_)
                return;
            applyTextLimit();
            textEdited();
        });
    });
    listenToControl(control);
    // The limit is applied at creation as well as on every change.
    applyTextLimit();
    return control;
}

std::string MultiLineTextFieldEditor::controlText() const
{
    // Empty before the control exists.
    return textField_ ? textField_->toPlainText().toStdString() : std::string();
}

void MultiLineTextFieldEditor::setControlText(const std::string& text)
{
    // Without a control the text is dropped, not kept for later.
    if (!textField_)
        return;
    settingText_ = true;
    textField_->setPlainText(QString::fromStdString(text));
    settingText_ = false;
    // The new text may exceed the limit; it is cut after the guard is lowered, and applyTextLimit
    // raises the guard again itself.
    applyTextLimit();
}

void MultiLineTextFieldEditor::applyTextLimit()
{
    // A limit of 0 or less means no limit. Length is counted in QString units, so with a limit of
    // 5 "abcdefg" becomes "abcde".
    if (!textField_ || textLimit_ <= 0 || textField_->toPlainText().size() <= textLimit_)
        return;
    settingText_ = true;
    textField_->setPlainText(textField_->toPlainText().left(textLimit_));
    // setPlainText leaves the cursor at the start; moving it to the end lets typing go on after
    // the cut text.
    textField_->moveCursor(QTextCursor::End);
    settingText_ = false;
}

}  // namespace cdt::managedbuilder::ui::properties
