/*
 * Holds the behaviour every field editor shares. createControl reserves a grid row and has the
 * subclass fill it. load, loadDefault and store hand off to doLoad, doLoadDefault and doStore
 * around the flag that marks the default as presented. Errors and changes go to the page and the
 * listener. Nothing is loaded or stored until a store is set.
 */
#include "platform/toolkit/FieldEditor.h"

#include "platform/toolkit/Grid.h"
#include "platform/toolkit/PreferencePage.h"

namespace platform::toolkit {

FieldEditor::FieldEditor(std::string name, std::string labelText)
    : preferenceName_(std::move(name)), labelText_(std::move(labelText))
{
}

void FieldEditor::setLabelText(const std::string& text)
{
    labelText_ = text;
    if (label_)
        label_->setText(QString::fromStdString(text));
}

QLabel* FieldEditor::getLabelControl(QWidget* parent)
{
    if (!label_) {
        label_ = new QLabel(QString::fromStdString(labelText_), parent);
        label_->setTextFormat(Qt::PlainText);
        label_->setFont(parent->font());
    }
    return label_;
}

void FieldEditor::createControl(QWidget* parent)
{
    gridLayoutOf(parent);
    gridRow_ = nextGridRow(parent);
    doFillIntoGrid(parent, getNumberOfControls());
}

void FieldEditor::load()
{
    if (!store_)
        return;
    isDefaultPresented_ = false;
    doLoad();
    refreshValidState();
}

void FieldEditor::loadDefault()
{
    if (!store_)
        return;
    isDefaultPresented_ = true;
    doLoadDefault();
    // doLoadDefault reports the new text as a change, which would count as the user's.
    isDefaultPresented_ = true;
    refreshValidState();
}

void FieldEditor::store()
{
    if (!store_)
        return;
    // Presenting the default stores no value of its own; the store is told to use its default for
    // the key.
    if (isDefaultPresented_)
        store_->setToDefault(preferenceName_);
    else
        doStore();
}

void FieldEditor::fireStateChanged(const std::string& property, bool oldValue, bool newValue)
{
    // Only a real flip is reported, as the text "true" or "false", which is what the page's
    // propertyChange compares against.
    if (oldValue != newValue)
        fireValueChanged(property, oldValue ? "true" : "false", newValue ? "true" : "false");
}

void FieldEditor::fireValueChanged(const std::string& property, const std::string& oldValue,
                                   const std::string& newValue)
{
    if (listener_)
        listener_(PropertyChangeEvent{this, property, oldValue, newValue});
}

void FieldEditor::clearErrorMessage()
{
    shownError_.clear();
    // An empty message tells the page that this editor's error is gone, so the page may show
    // another editor's instead.
    if (page_)
        page_->fieldErrorChanged({});
}

void FieldEditor::showErrorMessage(const std::string& message)
{
    shownError_ = message;
    if (page_)
        page_->fieldErrorChanged(message);
}

}  // namespace platform::toolkit
