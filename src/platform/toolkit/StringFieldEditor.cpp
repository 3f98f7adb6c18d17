#include "platform/toolkit/StringFieldEditor.h"

#include "platform/toolkit/Grid.h"
#include "platform/toolkit/Guard.h"

#include <QFontMetrics>

#include <stdexcept>

namespace platform::toolkit {

std::string StringFieldEditor::trimmed(const std::string& text)
{
    const char* blanks = " \t\r\n\f\v";
    auto begin = text.find_first_not_of(blanks);
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(blanks) - begin + 1);
}

StringFieldEditor::StringFieldEditor(std::string name, std::string labelText, int width, int strategy)
    : FieldEditor(std::move(name), std::move(labelText)), widthInChars_(width)
{
    setValidateStrategy(strategy);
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

void StringFieldEditor::setValidateStrategy(int strategy)
{
    if (strategy != VALIDATE_ON_KEY_STROKE && strategy != VALIDATE_ON_FOCUS_LOST)
        throw std::invalid_argument("Unknown validate strategy");
    validateStrategy_ = strategy;
}

void StringFieldEditor::setTextLimit(int limit)
{
    textLimit_ = limit;
    if (textField_ && limit > 0)
        textField_->setMaxLength(limit);
}

void StringFieldEditor::adjustForNumColumns(int numColumns)
{
    if (textField_ && gridRow() >= 0)
        placeInGrid(textField_->parentWidget(), textField_, gridRow(), 1, numColumns - 1);
}

void StringFieldEditor::doFillIntoGrid(QWidget* parent, int numColumns)
{
    placeInGrid(parent, getLabelControl(parent), gridRow(), 0, 1);
    QLineEdit* text = getTextControl(parent);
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
        if (textField_->parentWidget() != parent)
            throw std::logic_error("text control asked for with another parent");
        return textField_;
    }
    auto* control = new QLineEdit(parent);
    control->setFont(parent->font());
    setUpTextControl(control);
    return textField_;
}

void StringFieldEditor::setUpTextControl(QLineEdit* control)
{
    textField_ = control;
    if (validateStrategy_ == VALIDATE_ON_KEY_STROKE) {
        QObject::connect(control, &QLineEdit::textEdited, hooks().context(),
                         [this] { guarded("text edited", [this] { valueChanged(); }); });
        hooks().listen(control, QEvent::FocusIn, [this](QEvent&) { refreshValidState(); });
        hooks().listen(control, QEvent::FocusOut, [this](QEvent&) { clearErrorMessage(); });
    } else {
        hooks().listen(control, QEvent::KeyPress, [this](QEvent&) { clearErrorMessage(); });
        hooks().listen(control, QEvent::FocusIn, [this](QEvent&) { refreshValidState(); });
        hooks().listen(control, QEvent::FocusOut, [this](QEvent&) {
            valueChanged();
            clearErrorMessage();
        });
    }
    if (textLimit_ > 0)
        control->setMaxLength(textLimit_);
}

std::string StringFieldEditor::getStringValue() const
{
    if (textField_)
        return textField_->text().toStdString();
    return getPreferenceStore() ? getPreferenceStore()->getString(getPreferenceName()) : std::string();
}

void StringFieldEditor::setStringValue(const std::string& value)
{
    if (!textField_)
        return;
    oldValue_ = textField_->text().toStdString();
    if (oldValue_ != value) {
        textField_->setText(QString::fromStdString(value));
        valueChanged();
    }
}

void StringFieldEditor::setFocus()
{
    if (textField_)
        textField_->setFocus();
}

bool StringFieldEditor::checkState()
{
    bool result = emptyStringAllowed_ || (textField_ && !trimmed(textField_->text().toStdString()).empty());
    result = result && doCheckState();
    if (result)
        clearErrorMessage();
    else
        showErrorMessage();
    return result;
}

void StringFieldEditor::refreshValidState() { isValid_ = checkState(); }

void StringFieldEditor::valueChanged()
{
    setPresentsDefaultValue(false);
    bool oldState = isValid_;
    refreshValidState();
    if (isValid_ != oldState)
        fireStateChanged(IS_VALID, oldState, isValid_);
    std::string newValue = textField_ ? textField_->text().toStdString() : std::string();
    if (newValue != oldValue_) {
        fireValueChanged(VALUE, oldValue_, newValue);
        oldValue_ = newValue;
    }
}

void StringFieldEditor::doLoad()
{
    if (!textField_)
        return;
    std::string value = getPreferenceStore()->getString(getPreferenceName());
    textField_->setText(QString::fromStdString(value));
    oldValue_ = value;
}

void StringFieldEditor::doLoadDefault()
{
    if (!textField_)
        return;
    textField_->setText(QString::fromStdString(getPreferenceStore()->getDefaultString(getPreferenceName())));
    valueChanged();
}

void StringFieldEditor::doStore()
{
    if (textField_)
        getPreferenceStore()->setValue(getPreferenceName(), textField_->text().toStdString());
}

}  // namespace platform::toolkit
