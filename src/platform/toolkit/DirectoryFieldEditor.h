// A field editor for a folder: a label, a line edit and a "Browse..." button that opens the
// desktop's folder chooser. Valid when the text is empty (while empty text is allowed) or names
// an existing folder; checked when the line edit loses the focus.
#pragma once

#include "platform/toolkit/StringFieldEditor.h"

#include <QPointer>
#include <QPushButton>

#include <string>

namespace platform::toolkit {

class DirectoryFieldEditor : public StringFieldEditor {
public:
    DirectoryFieldEditor(std::string name, std::string labelText, QWidget* parent);

    int getNumberOfControls() const override { return 3; }
    void adjustForNumColumns(int numColumns) override;
    QPushButton* getChangeControl() const { return button_; }

protected:
    bool doCheckState() override;
    void doFillIntoGrid(QWidget* parent, int numColumns) override;
    // The folder chosen in the chooser, or none when it was cancelled.
    virtual std::string changePressed();

private:
    QPointer<QPushButton> button_;
};

}  // namespace platform::toolkit
