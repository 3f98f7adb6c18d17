/*
 * Builds the Entry page's five field editors in display order. For the two counts and the file
 * extension, it sets the store's default right after making the editor. A local string editor
 * validates the extension on each keystroke, accepting an empty value or whatever
 * config::isValidFileExtension accepts.
 */
#include "tarnwick/preference/EntryPage.h"

#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"

namespace tarnwick::preference {

using namespace platform::toolkit;

namespace {

// The page files are named "index." and the extension: only an extension that keeps them in
// their folder is accepted (empty means the default, html).
class FileExtensionFieldEditor : public StringFieldEditor {
public:
    FileExtensionFieldEditor(std::string name, std::string labelText, QWidget* parent)
        : StringFieldEditor(std::move(name), std::move(labelText), UNLIMITED, VALIDATE_ON_KEY_STROKE)
    {
        errorMessage_ = "File extension must be 1 to 10 letters or digits";
        createControl(parent);
    }

protected:
    bool doCheckState() override
    {
        // Surrounding blanks are ignored, so "  htm " is checked as "htm"; a blank field counts as
        // empty and is valid.
        std::string extension = trimmed(getStringValue());
        return extension.empty() || config::isValidFileExtension(extension);
    }
};

void setToolTip(QWidget* control, const char* key) { control->setToolTip(QString::fromStdString(tr(key))); }

}  // namespace

void EntryPage::createFieldEditors()
{
    QWidget* parent = getFieldEditorParent();
    auto store = getPreferenceStore();

    entryListingDefault = addField(
        std::make_unique<IntegerFieldEditor>("entryListingDefault", tr("Entry Listing Default") + ":", parent, 2));
    if (store)
        store->setDefault("entryListingDefault", "10");
    // Only 1 to 50 is accepted here, while maxRecentItems below also allows 0.
    entryListingDefault->setValidRange(1, 50);
    setToolTip(entryListingDefault->getTextControl(), "Entry Listing Default Tip");

    entryOrder = addField(std::make_unique<ComboFieldEditor>(
        "entryOrder", tr("Entry Order") + ":",
        ComboFieldEditor::Entries{{"Descending", "Descending"}, {"Ascending", "Ascending"}}, parent));

    maxRecentItems =
        addField(std::make_unique<IntegerFieldEditor>("maxRecentItems", tr("Max Recent Items") + ":", parent, 2));
    if (store)
        store->setDefault("maxRecentItems", "15");
    maxRecentItems->setValidRange(0, 50);
    setToolTip(maxRecentItems->getTextControl(), "Max Recent Items Tip");

    fileExtension = addField(
        std::make_unique<FileExtensionFieldEditor>("fileExtension", tr("File Extension for Archive Files"), parent));
    if (store)
        store->setDefault("fileExtension", "html");

    useContinueReading = addField(
        std::make_unique<MyBooleanFieldEditor>("useContinueReading", tr("Use Continue reading"), parent));
    // The check box is reached through the getChangeControl that MyBooleanFieldEditor makes
    // public, because the base boolean editor keeps it protected.
    setToolTip(useContinueReading->getChangeControl(parent), "Use Continue reading Tip");
}

}  // namespace tarnwick::preference
