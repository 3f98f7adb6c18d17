/*
 * Builds a page of field editors and keeps its valid flag and error line in step with them.
 * createContents makes the editor composite, lets the subclass add editors and sizes the grid.
 * initialize then binds and loads each editor, and checkState sets validity. Editors report
 * through propertyChange and fieldErrorChanged, while OK, defaults and checkValues walk every
 * editor in order. A store listener is kept as a weak reference plus an id, so it can be removed
 * when the page goes or rebinds.
 */
#include "platform/toolkit/FieldEditorPreferencePage.h"

#include "platform/toolkit/Guard.h"

#include <QGridLayout>

#include <algorithm>

namespace platform::toolkit {

FieldEditorPreferencePage::FieldEditorPreferencePage(int style, std::string title)
    : PreferencePage(std::move(title)), style_(style)
{
}

FieldEditorPreferencePage::~FieldEditorPreferencePage()
{
    // The store listener captures this page, so it is removed first.
    stopListening();
    // The controls go before their editors, so that no control event reaches a gone editor.
    delete getControl();
}

QWidget* FieldEditorPreferencePage::createContents(QWidget* parent)
{
    fieldEditorParent_ = new QWidget(parent);
    auto* grid = new QGridLayout(fieldEditorParent_);
    grid->setContentsMargins(0, 0, 0, 0);
    createFieldEditors();
    if (style_ == GRID) {
        // The width is the largest control count, at least 1; editors with 2 and 3 controls make
        // every editor lay out for 3 columns.
        int columns = 1;
        for (const auto& field : fields_)
            columns = std::max(columns, field->getNumberOfControls());
        for (const auto& field : fields_)
            field->adjustForNumColumns(columns);
    }
    // The rows keep their height; the free space goes below them.
    grid->setRowStretch(grid->rowCount(), 1);
    initialize();
    checkState();
    return fieldEditorParent_;
}

void FieldEditorPreferencePage::initialize()
{
    auto store = getPreferenceStore();
    for (const auto& field : fields_) {
        field->setPage(this);
        field->setPropertyChangeListener([this](const PropertyChangeEvent& event) { propertyChange(event); });
        field->setPreferenceStore(store);
        field->load();
    }
    // Rebinds only when listening was asked for and the store just bound differs from the one
    // listened to.
    if (listening_ && store != listenedStore_.lock())
        listenToPreferenceStore();
}

void FieldEditorPreferencePage::checkState()
{
    bool valid = std::all_of(fields_.begin(), fields_.end(), [](const auto& f) { return f->isValid(); });
    setValid(valid);
}

void FieldEditorPreferencePage::propertyChange(const PropertyChangeEvent& event)
{
    if (event.property != FieldEditor::IS_VALID)
        return;
    // One editor turning valid may leave others invalid, so all are checked again; one invalid
    // editor makes the page invalid at once.
    if (event.newValue == "true")
        checkState();
    else
        setValid(false);
}

void FieldEditorPreferencePage::fieldErrorChanged(const std::string& message)
{
    if (message.empty()) {
        for (const auto& field : fields_) {
            // An editor that clears its error empties its own message before calling here, so it
            // is skipped.
            if (!field->getShownError().empty()) {
                setErrorMessage(field->getShownError());
                return;
            }
        }
    }
    setErrorMessage(message);
}

bool FieldEditorPreferencePage::checkValues()
{
    for (const auto& field : fields_)
        field->checkCurrentValue();
    checkState();
    return isValid();
}

bool FieldEditorPreferencePage::performOk()
{
    for (const auto& field : fields_)
        field->store();
    return true;
}

void FieldEditorPreferencePage::performDefaults()
{
    for (const auto& field : fields_)
        field->loadDefault();
    checkState();
}

void FieldEditorPreferencePage::listenToPreferenceStore()
{
    stopListening();
    // Set even without a store, so that a later initialize with a store starts listening.
    listening_ = true;
    auto store = getPreferenceStore();
    if (!store)
        return;
    const void* source = store.get();
    storeListenerId_ = store->addListener(
        [this, source](const std::string& key, const std::string& oldValue, const std::string& newValue) {
            propertyChange(PropertyChangeEvent{source, key, oldValue, newValue});
        });
    listenedStore_ = store;
}

void FieldEditorPreferencePage::stopListening()
{
    if (auto store = listenedStore_.lock())
        store->removeListener(storeListenerId_);
    listenedStore_.reset();
}

}  // namespace platform::toolkit
