// Modify listeners on the text widgets of a form (single-line texts, multi-line texts and
// read-only combo boxes), in the manner of a text widget's modify event: a listener runs after
// every change of the text, typed or set from code, before the change returns. setText runs the
// listeners exactly once, also when the text was already the one set (code that fills a form
// relies on its listeners seeing every value). Listeners are not owned and must outlive the
// widget; what they throw is caught and reported (Guard.h). User-interface thread only.
#pragma once

#include <string>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace platform::toolkit {

struct ModifyEvent {
    QWidget* widget = nullptr;
};

class ModifyListener {
public:
    virtual ~ModifyListener() = default;
    virtual void modifyText(ModifyEvent& event) = 0;
};

void addModifyListener(QLineEdit* widget, ModifyListener& listener);
void addModifyListener(QPlainTextEdit* widget, ModifyListener& listener);
// Runs when the selected item changes.
void addModifyListener(QComboBox* widget, ModifyListener& listener);

void setText(QLineEdit* widget, const std::string& text);
void setText(QPlainTextEdit* widget, const std::string& text);
// Selects the item with this text; a text that is no item leaves the selection and runs no
// listener.
void setText(QComboBox* widget, const std::string& text);

std::string getText(const QLineEdit* widget);
std::string getText(const QPlainTextEdit* widget);
std::string getText(const QComboBox* widget);

}  // namespace platform::toolkit
