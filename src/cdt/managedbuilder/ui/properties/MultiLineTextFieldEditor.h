// A field editor for a text of several lines (the link and navigation lists, the HTML
// snippets): a title label aligned to the top of its cell and a wrapping, scrolling text
// control of 100 by 70 pixels unless a subclass asks for another size. Validity, strategies
// and reports as for every text field editor (TextFieldEditor); an invalid text shows "Please
// give correct input" on the page.
#pragma once

#include "platform/toolkit/TextFieldEditor.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QSize>

#include <string>

namespace cdt::managedbuilder::ui::properties {

// The text control: its preferred size is the layout's width and height hints.
class MultiLineText : public QPlainTextEdit {
public:
    explicit MultiLineText(QWidget* parent) : QPlainTextEdit(parent) {}
    void setSizeHints(int width, int height) { hint_ = QSize(width, height); }
    QSize sizeHint() const override { return hint_; }
    QSize minimumSizeHint() const override { return hint_; }

private:
    QSize hint_{100, 70};
};

class MultiLineTextFieldEditor : public platform::toolkit::TextFieldEditor {
public:
    MultiLineTextFieldEditor() = default;
    MultiLineTextFieldEditor(std::string name, std::string labelText, int width, int strategy, QWidget* parent);
    MultiLineTextFieldEditor(std::string name, std::string labelText, int width, QWidget* parent);
    MultiLineTextFieldEditor(std::string name, std::string labelText, QWidget* parent);

    MultiLineText* getTextControl() const { return textField_; }
    // The control, made in the composite on the first call; later calls must pass the same
    // composite (std::logic_error otherwise).
    MultiLineText* getTextControl(QWidget* parent);

protected:
    // Keeps the settings without making controls; the caller makes them with createControl.
    MultiLineTextFieldEditor(std::string name, std::string labelText, int width, int strategy);

    void doFillIntoGrid(QWidget* parent, int numColumns) override;
    QWidget* textWidget() const override { return textField_; }
    std::string controlText() const override;
    void setControlText(const std::string& text) override;
    // A longer text is cut to the limit.
    void applyTextLimit() override;

private:
    QPointer<MultiLineText> textField_;
    bool settingText_ = false;
};

}  // namespace cdt::managedbuilder::ui::properties
