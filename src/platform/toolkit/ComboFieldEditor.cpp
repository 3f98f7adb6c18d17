/*
 * A drop-down field editor that keeps the chosen entry's value in value_ and the combo's index in
 * step with it. doFillIntoGrid fills the combo from entries_, and each user activation maps the
 * chosen index back to that entry's value and reports the change. Loading goes through
 * updateComboForValue, which falls back to the first entry, and doStore writes value_ as it
 * stands.
 */
#include "platform/toolkit/ComboFieldEditor.h"

#include "platform/toolkit/Grid.h"
#include "platform/toolkit/Guard.h"

namespace platform::toolkit {

ComboFieldEditor::ComboFieldEditor(std::string name, std::string labelText, Entries entryNamesAndValues,
                                   QWidget* parent)
    : FieldEditor(std::move(name), std::move(labelText)), entries_(std::move(entryNamesAndValues))
{
    createControl(parent);
}

void ComboFieldEditor::doFillIntoGrid(QWidget* parent, int numColumns)
{
    placeInGrid(parent, getLabelControl(parent), gridRow(), 0, 1);
    combo_ = new QComboBox(parent);
    combo_->setFont(parent->font());
    for (const auto& [label, value] : entries_)
        combo_->addItem(QString::fromStdString(label));
    QObject::connect(combo_, &QComboBox::activated, hooks().context(), [this](int index) {
        guarded("combo selection", [&] {
            std::string old = value_;
            // An index outside the entries leaves value_ as it was, yet the change is still
            // reported, with the old and new values equal.
            if (index >= 0 && static_cast<std::size_t>(index) < entries_.size())
                value_ = entries_[index].second;
            setPresentsDefaultValue(false);
            fireValueChanged(VALUE, old, value_);
        });
    });
    // The combo takes every column after the label: with 3 columns it spans columns 1 and 2.
    placeInGrid(parent, combo_, gridRow(), 1, numColumns - 1, Qt::AlignLeft);
}

void ComboFieldEditor::adjustForNumColumns(int numColumns)
{
    if (combo_ && gridRow() >= 0)
        placeInGrid(combo_->parentWidget(), combo_, gridRow(), 1, numColumns - 1, Qt::AlignLeft);
}

void ComboFieldEditor::setFocus()
{
    if (combo_)
        combo_->setFocus();
}

void ComboFieldEditor::updateComboForValue(const std::string& value)
{
    value_ = value;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].second == value) {
            combo_->setCurrentIndex(static_cast<int>(i));
            return;
        }
    }
    // With no entries, value_ keeps the loaded text even though the combo shows no item.
    if (!entries_.empty()) {
        value_ = entries_.front().second;
        combo_->setCurrentIndex(0);
    }
}

void ComboFieldEditor::doLoad()
{
    if (combo_)
        updateComboForValue(getPreferenceStore()->getString(getPreferenceName()));
}

void ComboFieldEditor::doLoadDefault()
{
    if (combo_)
        updateComboForValue(getPreferenceStore()->getDefaultString(getPreferenceName()));
}

void ComboFieldEditor::doStore() { getPreferenceStore()->setValue(getPreferenceName(), value_); }

}  // namespace platform::toolkit
