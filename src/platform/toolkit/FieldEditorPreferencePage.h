// A preference page made of field editors laid out in one grid: a row per editor, labels in
// the first column, the grid as wide as the widest editor. The page is valid while every
// editor is; it loads the editors when its contents are built (initialize), stores them on OK
// and Apply, loads their defaults on Restore Defaults.
//
// Subclasses make their editors in createFieldEditors, in getFieldEditorParent(), and hand
// them to addField (the page owns them). A page may also listen to the changes of its store
// (listenToPreferenceStore): the store's events then reach propertyChange with the key as the
// property, next to the editors' IS_VALID and VALUE events. The listening ends with the page,
// and follows the page to another store when initialize binds the editors to one.
#pragma once

#include "platform/toolkit/FieldEditor.h"
#include "platform/toolkit/PreferencePage.h"
#include "platform/toolkit/PropertyChange.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::toolkit {

class FieldEditorPreferencePage : public PreferencePage {
public:
    enum Style { GRID = 1 };

    explicit FieldEditorPreferencePage(int style = GRID, std::string title = {});
    ~FieldEditorPreferencePage() override;

    bool performOk() override;
    // Every editor checks what it holds now (FieldEditor::checkCurrentValue); the page is
    // valid while every editor is.
    bool checkValues() override;
    void performDefaults() override;
    // Editors' IS_VALID events keep the page's valid flag; subclasses add their own handling
    // (calling this first).
    virtual void propertyChange(const PropertyChangeEvent& event);
    // The message just shown, else (an editor cleared its own) the message of the first editor
    // that still shows one, else none: an invalid editor's reason stays in view whichever
    // editor the user typed in last.
    void fieldErrorChanged(const std::string& message) override;
    const std::vector<std::unique_ptr<FieldEditor>>& getFieldEditors() const { return fields_; }

protected:
    QWidget* createContents(QWidget* parent) override;
    virtual void createFieldEditors() = 0;
    // The composite the editors are made in (exists while createFieldEditors runs).
    QWidget* getFieldEditorParent() const { return fieldEditorParent_; }
    template <class Editor>
    Editor* addField(std::unique_ptr<Editor> editor)
    {
        Editor* raw = editor.get();
        fields_.push_back(std::move(editor));
        return raw;
    }
    // Binds every editor to this page and to the page's current store and loads its value.
    virtual void initialize();
    // The page is valid while every editor is.
    virtual void checkState();
    // From now on the changes of the page's store reach propertyChange.
    void listenToPreferenceStore();

private:
    void stopListening();

    int style_;
    QPointer<QWidget> fieldEditorParent_;
    std::vector<std::unique_ptr<FieldEditor>> fields_;
    std::weak_ptr<store::PreferenceStore> listenedStore_;
    int storeListenerId_ = 0;
    bool listening_ = false;
};

}  // namespace platform::toolkit
