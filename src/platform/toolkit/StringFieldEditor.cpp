/*
 * Edits a single-line text for a field editor. The constructors chain down to one that hands the
 * base a fixed invalid-value message, and those given a parent build the control at once. The line
 * edit is made only once, wired to report user edits, and given the text limit when that limit is
 * positive.
 */
#include "platform/toolkit/StringFieldEditor.h"

#include "platform/toolkit/Grid.h"
#include "platform/toolkit/Guard.h"

#include <QFontMetrics>

#include <stdexcept>

namespace platform::toolkit {

StringFieldEditor::StringFieldEditor(std::string name, std::string labelText, int width, int strategy)
    : TextFieldEditor(std::move(name), std::move(labelText), width, strategy, "Field contains an invalid value")
{
}

StringFieldEditor::StringFieldEditor(std::string name, std::string labelText, int width, int strategy,
                                     QWidget* parent)
    : StringFieldEditor(std::move(name), std::move(labelText), width, strategy)
{
    createControl(parent);
}

StringFieldEditor::StringFieldEditor(std::string name, std::string labelText, int width, QWidget* parent)
    : StringFieldEditor(std::move(name), std::move(labelText), width, VALIDATE_ON_KEY_STROKE, parent)
{
}

StringFieldEditor::StringFieldEditor(std::string name, std::string labelText, QWidget* parent)
    : StringFieldEditor(std::move(name), std::move(labelText), UNLIMITED, parent)
{
}

void StringFieldEditor::doFillIntoGrid(QWidget* parent, int numColumns)
{
    placeInGrid(parent, getLabelControl(parent), gridRow(), 0, 1);
    QLineEdit* text = getTextControl(parent);
    // A width in characters fixes the field at the font's average character width times that
    // count: for example 8 px × 20 = 160 px. The field is then aligned left instead of filling the
    // remaining columns.
    if (widthInChars_ != UNLIMITED) {
        text->setFixedWidth(QFontMetrics(text->font()).averageCharWidth() * widthInChars_);
        placeInGrid(parent, text, gridRow(), 1, numColumns - 1, Qt::AlignLeft);
    } else {
        placeInGrid(parent, text, gridRow(), 1, numColumns - 1);
    }
}

QLineEdit* StringFieldEditor::getTextControl(QWidget* parent)
{
    if (textField_) {
        // The field is made only once, so asking for it under a different parent throws
        // std::logic_error.
        if (textField_->parentWidget() != parent)
            throw std::logic_error("text control asked for with another parent");
        return textField_;
    }
    auto* control = new QLineEdit(parent);
    control->setFont(parent->font());
    setUpTextControl(control);
    // setUpTextControl has just stored the new control in textField_, so this returns it.
    return textField_;
}

void StringFieldEditor::setUpTextControl(QLineEdit* control)
{
    textField_ = control;
    // QLineEdit emits textEdited only for edits by the user, so text put in by setControlText does
    // not reach this handler.
    QObject::connect(control, &QLineEdit::textEdited, hooks().context(),
                     [this] { guarded("text edited", [this] { textEdited(); }); });
    listenToControl(control);
    applyTextLimit();
}

std::string StringFieldEditor::controlText() const { return textField_ ? textField_->text().toStdString() : ""; }

void StringFieldEditor::setControlText(const std::string& text)
{
    if (textField_)
        textField_->setText(QString::fromStdString(text));
}

void StringFieldEditor::applyTextLimit()
{
    // A limit of zero or less leaves the line edit's own maximum length as it is.
    if (textField_ && textLimit_ > 0)
        textField_->setMaxLength(textLimit_);
}

}  // namespace platform::toolkit
