// The General page of the preference dialog: the site's name, keywords, description, address,
// output folder, locale, page layout, about page and sticky posts. It watches its store and
// keeps three values sound when they change: the about-page id and the sticky-post ids must
// name entries of the active site (otherwise the page shows an error and the value is reset),
// and the output folder always ends in "/".
//
// The newest General page is reachable through current() while it exists (from the dialog's
// first showing of it until the dialog closes); the site switch has it store its values first.
#pragma once

#include "platform/toolkit/ComboFieldEditor.h"
#include "platform/toolkit/DirectoryFieldEditor.h"
#include "platform/toolkit/IntegerFieldEditor.h"
#include "platform/toolkit/StringFieldEditor.h"
#include "tarnwick/extends/preference/MyFieldEditorPreferencePage.h"

#include <string>

namespace tarnwick::preference {

class GeneralPage : public extends::preference::MyFieldEditorPreferencePage {
public:
    GeneralPage();
    ~GeneralPage() override;

    // The newest General page, or null.
    static GeneralPage* current();

    void propertyChange(const platform::toolkit::PropertyChangeEvent& event) override;
    // The store's defaults of "siteName", "siteUrl" and "outputDirectory": the product's name
    // and home page and the active site's default output folder.
    virtual void initDefaults();
    // Loads the editors from the page's current store (also the new site's store after a
    // switch) with that store's defaults; a name, address or output folder stored blank shows
    // the default the program uses for it.
    void initialize() override;
    // What is wrong with the about page id and the sticky post ids as they stand in their
    // fields: the page error for the first that names no entry of the active site, or empty.
    // Only values that differ from the store's are judged (the store keeps what it held).
    std::string idsError() const;
    // Stores nothing while idsError has a message; it is shown as the page's error instead.
    void performApply() override;

    platform::toolkit::StringFieldEditor* siteName = nullptr;
    platform::toolkit::StringFieldEditor* siteKeywords = nullptr;
    platform::toolkit::StringFieldEditor* siteDescription = nullptr;
    platform::toolkit::StringFieldEditor* siteUrl = nullptr;
    platform::toolkit::DirectoryFieldEditor* outputDirectory = nullptr;
    platform::toolkit::ComboFieldEditor* siteLocale = nullptr;
    platform::toolkit::ComboFieldEditor* pageLayout = nullptr;
    platform::toolkit::IntegerFieldEditor* aboutId = nullptr;
    platform::toolkit::StringFieldEditor* stickyId = nullptr;

protected:
    void createFieldEditors() override;

private:
    void aboutIdChanged(const std::string& value);
    void stickyIdChanged(const std::string& value);
    void outputDirectoryChanged(const std::string& value);

    // Puts the value into the store without checking it again.
    void putBack(const char* key, const char* value);

    // Set while the page itself puts a refused value back, so that the refusal's message
    // keeps the value the user gave.
    bool resetting_ = false;
};

// True when the table has a row whose column holds the number (see rowExists).
bool exists(const std::string& table, const std::string& column, long long value);
// The text is not empty and made of decimal digits only.
bool isNumber(const std::string& text);

}  // namespace tarnwick::preference
