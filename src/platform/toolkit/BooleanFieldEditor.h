// A field editor for a switch: one check box whose text is the label, spanning the row. Stores
// "true" or "false", and only when that differs from the store's boolean, as a boolean setting
// does; reports VALUE ("true"/"false") when the user toggles it.
#pragma once

#include "platform/toolkit/FieldEditor.h"

#include <QCheckBox>
#include <QPointer>

#include <string>

namespace platform::toolkit {

class BooleanFieldEditor : public FieldEditor {
public:
    BooleanFieldEditor(std::string name, std::string labelText, QWidget* parent);

    int getNumberOfControls() const override { return 1; }
    void adjustForNumColumns(int numColumns) override;
    void setFocus() override;
    void setLabelText(const std::string& text) override;
    // The check box's state, or the store's value while there is no check box.
    bool getBooleanValue() const;

protected:
    // The check box, made in the composite on the first call.
    QCheckBox* getChangeControl(QWidget* parent);

    void doFillIntoGrid(QWidget* parent, int numColumns) override;
    void doLoad() override;
    void doLoadDefault() override;
    void doStore() override;

private:
    void valueChanged(bool oldValue, bool newValue);

    QPointer<QCheckBox> checkBox_;
    bool wasSelected_ = false;
};

}  // namespace platform::toolkit
