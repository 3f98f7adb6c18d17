#include "cdt/managedbuilder/ui/properties/MultiLineTextFieldEditor.h"

#include "platform/toolkit/Grid.h"
#include "platform/toolkit/Guard.h"

#include <stdexcept>

namespace cdt::managedbuilder::ui::properties {

using platform::toolkit::guarded;
using platform::toolkit::placeInGrid;

namespace {

bool isBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos; }

}  // namespace

MultiLineTextFieldEditor::MultiLineTextFieldEditor(std::string name, std::string labelText, int width, int strategy)
    : FieldEditor(std::move(name), std::move(labelText)), widthInChars_(width),
      errorMessage_("Please give correct input")
{
    setValidateStrategy(strategy);
}

MultiLineTextFieldEditor::MultiLineTextFieldEditor(std::string name, std::string labelText, int width, int strategy,
                                                   QWidget* parent)
    : MultiLineTextFieldEditor(std::move(name), std::move(labelText), width, strategy)
{
    createControl(parent);
}

MultiLineTextFieldEditor::MultiLineTextFieldEditor(std::string name, std::string labelText, int width,
                                                   QWidget* parent)
    : MultiLineTextFieldEditor(std::move(name), std::move(labelText), width, VALIDATE_ON_KEY_STROKE, parent)
{
}

MultiLineTextFieldEditor::MultiLineTextFieldEditor(std::string name, std::string labelText, QWidget* parent)
    : MultiLineTextFieldEditor(std::move(name), std::move(labelText), UNLIMITED, parent)
{
}

void MultiLineTextFieldEditor::setValidateStrategy(int strategy)
{
    if (strategy != VALIDATE_ON_KEY_STROKE && strategy != VALIDATE_ON_FOCUS_LOST)
        throw std::invalid_argument("Unknown validate strategy");
    validateStrategy_ = strategy;
}

void MultiLineTextFieldEditor::adjustForNumColumns(int numColumns)
{
    if (textField_ && gridRow() >= 0)
        placeInGrid(textField_->parentWidget(), textField_, gridRow(), 1, numColumns - 1);
}

void MultiLineTextFieldEditor::doFillIntoGrid(QWidget* parent, int numColumns)
{
    placeInGrid(parent, getLabelControl(parent), gridRow(), 0, 1, Qt::AlignTop);
    MultiLineText* text = getTextControl(parent);
    text->setSizeHints(100, 70);
    text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    placeInGrid(parent, text, gridRow(), 1, numColumns - 1);
}

MultiLineText* MultiLineTextFieldEditor::getTextControl(QWidget* parent)
{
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
    auto& h = hooks();
    QObject::connect(control, &QPlainTextEdit::textChanged, h.context(), [this] {
        guarded("text changed", [this] {
            if (settingText_)
                return;
            applyTextLimit();
            if (validateStrategy_ == VALIDATE_ON_KEY_STROKE)
                valueChanged();
            else
                clearErrorMessage();
        });
    });
    h.listen(control, QEvent::FocusIn, [this](QEvent&) { refreshValidState(); });
    h.listen(control, QEvent::FocusOut, [this](QEvent&) {
        if (validateStrategy_ == VALIDATE_ON_FOCUS_LOST)
            valueChanged();
        clearErrorMessage();
    });
    applyTextLimit();
    return control;
}

void MultiLineTextFieldEditor::setText(const std::string& text)
{
    settingText_ = true;
    textField_->setPlainText(QString::fromStdString(text));
    settingText_ = false;
    applyTextLimit();
}

void MultiLineTextFieldEditor::setTextLimit(int limit)
{
    textLimit_ = limit;
    applyTextLimit();
}

void MultiLineTextFieldEditor::applyTextLimit()
{
    if (!textField_ || textLimit_ <= 0 || textField_->toPlainText().size() <= textLimit_)
        return;
    settingText_ = true;
    textField_->setPlainText(textField_->toPlainText().left(textLimit_));
    textField_->moveCursor(QTextCursor::End);
    settingText_ = false;
}

void MultiLineTextFieldEditor::setFocus()
{
    if (textField_)
        textField_->setFocus();
}

std::string MultiLineTextFieldEditor::getStringValue() const
{
    if (textField_)
        return textField_->toPlainText().toStdString();
    return getPreferenceStore() ? getPreferenceStore()->getString(getPreferenceName()) : std::string();
}

void MultiLineTextFieldEditor::setStringValue(const std::string& value)
{
    if (!textField_)
        return;
    oldValue_ = textField_->toPlainText().toStdString();
    if (oldValue_ != value) {
        setText(value);
        valueChanged();
    }
}

bool MultiLineTextFieldEditor::checkState()
{
    bool result = emptyStringAllowed_ || !isBlank(getStringValue());
    result = result && doCheckState();
    if (result)
        clearErrorMessage();
    else
        showErrorMessage();
    return result;
}

void MultiLineTextFieldEditor::refreshValidState() { isValid_ = checkState(); }

void MultiLineTextFieldEditor::valueChanged()
{
    setPresentsDefaultValue(false);
    bool oldState = isValid_;
    refreshValidState();
    if (isValid_ != oldState)
        fireStateChanged(IS_VALID, oldState, isValid_);
    std::string newValue = getStringValue();
    if (newValue != oldValue_) {
        fireValueChanged(VALUE, oldValue_, newValue);
        oldValue_ = newValue;
    }
}

void MultiLineTextFieldEditor::doLoad()
{
    if (!textField_)
        return;
    std::string value = getPreferenceStore()->getString(getPreferenceName());
    setText(value);
    oldValue_ = value;
}

void MultiLineTextFieldEditor::doLoadDefault()
{
    if (!textField_)
        return;
    setText(getPreferenceStore()->getDefaultString(getPreferenceName()));
    valueChanged();
}

void MultiLineTextFieldEditor::doStore()
{
    getPreferenceStore()->setValue(getPreferenceName(), getStringValue());
}

}  // namespace cdt::managedbuilder::ui::properties
