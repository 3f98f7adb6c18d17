/*
 * A check-box field editor: getChangeControl makes the box on its first call, and doFillIntoGrid
 * places it across all grid columns. wasSelected_ holds the last known state, so each click can
 * report an old and a new value. Loading sets both the box and wasSelected_ from the store or from
 * its default, and storing writes only when the store's boolean differs.
 */
#include "platform/toolkit/BooleanFieldEditor.h"

#include "platform/toolkit/Grid.h"
#include "platform/toolkit/Guard.h"

namespace platform::toolkit {

BooleanFieldEditor::BooleanFieldEditor(std::string name, std::string labelText, QWidget* parent)
    : FieldEditor(std::move(name), std::move(labelText))
{
    createControl(parent);
}

QCheckBox* BooleanFieldEditor::getChangeControl(QWidget* parent)
{
    if (!checkBox_) {
        checkBox_ = new QCheckBox(QString::fromStdString(getLabelText()), parent);
        checkBox_->setFont(parent->font());
        // Tying the connection to hooks().context() ends it when that object is destroyed; guarded
        // catches what the handler throws.
        QObject::connect(checkBox_, &QCheckBox::clicked, hooks().context(), [this](bool checked) {
            guarded("check box", [&] {
                valueChanged(wasSelected_, checked);
                // Updated only after reporting, so listeners see the state before the click as the
                // old value.
                wasSelected_ = checked;
            });
        });
    }
    return checkBox_;
}

void BooleanFieldEditor::setLabelText(const std::string& text)
{
    FieldEditor::setLabelText(text);
    if (checkBox_)
        checkBox_->setText(QString::fromStdString(text));
}

void BooleanFieldEditor::doFillIntoGrid(QWidget* parent, int numColumns)
{
    placeInGrid(parent, getChangeControl(parent), gridRow(), 0, numColumns);
}

void BooleanFieldEditor::adjustForNumColumns(int numColumns)
{
    if (checkBox_ && gridRow() >= 0)
        placeInGrid(checkBox_->parentWidget(), checkBox_, gridRow(), 0, numColumns);
}

void BooleanFieldEditor::setFocus()
{
    if (checkBox_)
        checkBox_->setFocus();
}

bool BooleanFieldEditor::getBooleanValue() const
{
    if (checkBox_)
        return checkBox_->isChecked();
    // Without a check box the store decides, and a missing store counts as false.
    return getPreferenceStore() && getPreferenceStore()->getBoolean(getPreferenceName());
}

void BooleanFieldEditor::valueChanged(bool oldValue, bool newValue)
{
    setPresentsDefaultValue(false);
    fireStateChanged(VALUE, oldValue, newValue);
}

void BooleanFieldEditor::doLoad()
{
    if (!checkBox_)
        return;
    wasSelected_ = getPreferenceStore()->getBoolean(getPreferenceName());
    checkBox_->setChecked(wasSelected_);
}

void BooleanFieldEditor::doLoadDefault()
{
    if (!checkBox_)
        return;
    // The default is compared as text, so only exactly "true" checks the box; "TRUE" or "1" leave
    // it clear.
    wasSelected_ = getPreferenceStore()->getDefaultString(getPreferenceName()) == "true";
    checkBox_->setChecked(wasSelected_);
}

void BooleanFieldEditor::doStore()
{
    bool value = getBooleanValue();
    auto& store = *getPreferenceStore();
    // Comparing first means that storing an unchanged value does not rewrite the setting.
    if (store.getBoolean(getPreferenceName()) != value)
        store.setValue(getPreferenceName(), value ? "true" : "false");
}

}  // namespace platform::toolkit
