// The Entry page of the preference dialog: how many entries the home page lists and in which
// order, how many recent entries a page lists, the extension of the page files and the
// continue-reading switch. It sets the store's defaults of its numbers and of the extension
// while its editors are made, and does not watch the store.
#pragma once

#include "platform/toolkit/BooleanFieldEditor.h"
#include "platform/toolkit/ComboFieldEditor.h"
#include "platform/toolkit/IntegerFieldEditor.h"
#include "platform/toolkit/StringFieldEditor.h"
#include "tarnwick/extends/preference/MyFieldEditorPreferencePage.h"

namespace tarnwick::preference {

// A boolean field editor whose check box the page can reach (for its tooltip).
class MyBooleanFieldEditor : public platform::toolkit::BooleanFieldEditor {
public:
    MyBooleanFieldEditor(std::string name, std::string labelText, QWidget* parent)
        : BooleanFieldEditor(std::move(name), std::move(labelText), parent)
    {
    }
    using BooleanFieldEditor::getChangeControl;
};

class EntryPage : public extends::preference::MyFieldEditorPreferencePage {
public:
    platform::toolkit::IntegerFieldEditor* entryListingDefault = nullptr;
    platform::toolkit::ComboFieldEditor* entryOrder = nullptr;
    platform::toolkit::IntegerFieldEditor* maxRecentItems = nullptr;
    platform::toolkit::StringFieldEditor* fileExtension = nullptr;
    MyBooleanFieldEditor* useContinueReading = nullptr;

protected:
    void createFieldEditors() override;
};

}  // namespace tarnwick::preference
