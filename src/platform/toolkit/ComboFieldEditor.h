// A field editor for a choice from a fixed list: a label and a read-only drop-down of the
// entries' names; the store holds the chosen entry's value. A stored value that names no entry
// shows (and, when stored, becomes) the first entry.
#pragma once

#include "platform/toolkit/FieldEditor.h"

#include <QComboBox>
#include <QPointer>

#include <string>
#include <utility>
#include <vector>

namespace platform::toolkit {

class ComboFieldEditor : public FieldEditor {
public:
    // Pairs of (shown name, stored value), in the order shown.
    using Entries = std::vector<std::pair<std::string, std::string>>;

    ComboFieldEditor(std::string name, std::string labelText, Entries entryNamesAndValues, QWidget* parent);

    int getNumberOfControls() const override { return 2; }
    void adjustForNumColumns(int numColumns) override;
    void setFocus() override;
    // The value of the entry shown.
    const std::string& getValue() const { return value_; }
    QComboBox* getComboBoxControl() const { return combo_; }

protected:
    void doFillIntoGrid(QWidget* parent, int numColumns) override;
    void doLoad() override;
    void doLoadDefault() override;
    void doStore() override;

private:
    void updateComboForValue(const std::string& value);

    Entries entries_;
    QPointer<QComboBox> combo_;
    std::string value_;
};

}  // namespace platform::toolkit
