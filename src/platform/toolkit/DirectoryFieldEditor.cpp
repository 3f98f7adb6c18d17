/*
 * A folder field editor built on the string field editor, with the label, text and Browse button
 * in one grid row. The text takes every column except the first and the last. Browse runs
 * changePressed, and a chosen folder either replaces the text or, when it equals the text,
 * triggers a fresh validity check. doCheckState accepts empty text only when empty text is
 * allowed, and otherwise requires an existing directory.
 */
#include "platform/toolkit/DirectoryFieldEditor.h"

#include "platform/toolkit/Grid.h"
#include "platform/toolkit/Guard.h"

#include <QFileDialog>

#include <filesystem>
#include <system_error>

namespace platform::toolkit {

DirectoryFieldEditor::DirectoryFieldEditor(std::string name, std::string labelText, QWidget* parent)
    : StringFieldEditor(std::move(name), std::move(labelText), UNLIMITED, VALIDATE_ON_FOCUS_LOST)
{
    setErrorMessage("Value must be an existing directory");
    createControl(parent);
}

void DirectoryFieldEditor::doFillIntoGrid(QWidget* parent, int numColumns)
{
    placeInGrid(parent, getLabelControl(parent), gridRow(), 0, 1);
    // With 4 columns the text spans columns 1 and 2 and the button sits in column 3.
    placeInGrid(parent, getTextControl(parent), gridRow(), 1, numColumns - 2);
    button_ = new QPushButton(QStringLiteral("Browse..."), parent);
    button_->setFont(parent->font());
    QObject::connect(button_, &QPushButton::clicked, hooks().context(), [this] {
        guarded("browse", [this] {
            std::string folder = changePressed();
            // An empty result, as from a cancelled chooser, leaves the text and its state
            // untouched.
            if (folder.empty())
                return;
            // The folder chosen may be the text already there, invalid until the folder was
            // made (in the chooser or meanwhile): checked again all the same.
            if (folder == getStringValue())
                refreshValidState();
            else
                setStringValue(folder);
        });
    });
    placeInGrid(parent, button_, gridRow(), numColumns - 1, 1);
}

void DirectoryFieldEditor::adjustForNumColumns(int numColumns)
{
    if (textField_ && gridRow() >= 0)
        placeInGrid(textField_->parentWidget(), textField_, gridRow(), 1, numColumns - 2);
    if (button_ && gridRow() >= 0)
        placeInGrid(button_->parentWidget(), button_, gridRow(), numColumns - 1, 1);
}

bool DirectoryFieldEditor::doCheckState()
{
    // The check uses the trimmed text, so text made only of blanks counts as empty.
    std::string folder = trimmed(getStringValue());
    if (folder.empty())
        return emptyStringAllowed_;
    std::error_code ec;
    // The error_code overload returns false for a path that cannot be examined instead of
    // throwing.
    return std::filesystem::is_directory(folder, ec);
}

std::string DirectoryFieldEditor::changePressed()
{
    // The chooser is parented to the text field's window and opens at the folder now typed;
    // without a text field it has neither a parent nor a starting folder.
    QString chosen = QFileDialog::getExistingDirectory(textField_ ? textField_->window() : nullptr, QString(),
                                                       textField_ ? textField_->text() : QString());
    return chosen.toStdString();
}

}  // namespace platform::toolkit
