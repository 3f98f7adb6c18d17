// A field editor: the controls that edit one key of a preference store on a preference page,
// laid out as one row of the page's grid (label first). It loads the key's value from the
// store, stores it back, loads the store's default, knows whether its content is valid, and
// reports to its page (the property-change listener) when its validity flips (IS_VALID) or its
// value changes (VALUE).
//
// Construction: a concrete editor's full constructor makes its controls in the composite it is
// given (createControl); the controls belong to that composite and go with it, the editor
// keeps guarded pointers to them and reads a vanished control as absent. Subclasses that change
// how a control is made call a base constructor that makes none and then createControl
// themselves. The page owns its editors; an editor keeps its store alive while bound to it.
// Not copyable. User-interface thread only.
#pragma once

#include "platform/store/PreferenceStore.h"
#include "platform/toolkit/EventHooks.h"
#include "platform/toolkit/PropertyChange.h"

#include <QLabel>
#include <QPointer>

#include <memory>
#include <string>

namespace platform::toolkit {

class PreferencePage;

class FieldEditor {
public:
    static constexpr const char* IS_VALID = "field_editor_is_valid";
    static constexpr const char* VALUE = "field_editor_value";

    virtual ~FieldEditor() = default;
    FieldEditor(const FieldEditor&) = delete;
    FieldEditor& operator=(const FieldEditor&) = delete;

    const std::string& getPreferenceName() const { return preferenceName_; }
    void setPreferenceName(std::string name) { preferenceName_ = std::move(name); }
    const std::string& getLabelText() const { return labelText_; }
    virtual void setLabelText(const std::string& text);
    // The label, or null before it was made (or after its composite went).
    QLabel* getLabelControl() const { return label_; }
    // The label, made in the composite on the first call.
    QLabel* getLabelControl(QWidget* parent);

    // The page whose message line shows this editor's errors (may be null).
    void setPage(PreferencePage* page) { page_ = page; }
    PreferencePage* getPage() const { return page_; }
    void setPreferenceStore(std::shared_ptr<store::PreferenceStore> store) { store_ = std::move(store); }
    const std::shared_ptr<store::PreferenceStore>& getPreferenceStore() const { return store_; }
    void setPropertyChangeListener(PropertyChangeListener listener) { listener_ = std::move(listener); }

    // The key's value from the store into the controls (nothing without a store).
    void load();
    // The store's default for the key into the controls; the editor then presents the default.
    void loadDefault();
    // The controls' value into the store: the default is stored as the key's value when the
    // editor presents it, otherwise the editor's own value (nothing without a store).
    void store();
    bool presentsDefaultValue() const { return isDefaultPresented_; }

    virtual bool isValid() const { return true; }
    // The message this editor last showed on its page and has not cleared since (empty: none).
    const std::string& getShownError() const { return shownError_; }
    virtual void refreshValidState() {}
    // Checks what the controls hold now, as leaving them does: an edit not reported yet is
    // reported (VALUE) and the validity is found again (IS_VALID when it flips). A text typed
    // into a field that checks when it is left, or a folder made or removed since, counts as
    // it stands before the page is left or anything is stored.
    virtual void checkCurrentValue() { refreshValidState(); }
    virtual void setFocus() {}
    virtual int getNumberOfControls() const = 0;
    // Lays the editor out again for a grid of this many columns.
    virtual void adjustForNumColumns(int numColumns) = 0;
    // The grid row the editor's controls occupy (-1 before they were made).
    int gridRow() const { return gridRow_; }

protected:
    FieldEditor() = default;
    FieldEditor(std::string name, std::string labelText);

    // Makes the controls in a fresh row of the composite's grid.
    void createControl(QWidget* parent);
    virtual void doFillIntoGrid(QWidget* parent, int numColumns) = 0;
    virtual void doLoad() = 0;
    virtual void doLoadDefault() = 0;
    virtual void doStore() = 0;

    void setPresentsDefaultValue(bool presents) { isDefaultPresented_ = presents; }
    void fireStateChanged(const std::string& property, bool oldValue, bool newValue);
    void fireValueChanged(const std::string& property, const std::string& oldValue, const std::string& newValue);
    // This editor's message on the page's error line: gone, or shown (see
    // PreferencePage::fieldErrorChanged).
    void clearErrorMessage();
    void showErrorMessage(const std::string& message);
    // Listeners on the editor's controls; they end with the editor.
    EventHooks& hooks() { return hooks_; }

private:
    EventHooks hooks_;
    std::string preferenceName_;
    std::string labelText_;
    QPointer<QLabel> label_;
    PreferencePage* page_ = nullptr;
    std::shared_ptr<store::PreferenceStore> store_;
    PropertyChangeListener listener_;
    std::string shownError_;
    bool isDefaultPresented_ = false;
    int gridRow_ = -1;
};

}  // namespace platform::toolkit
