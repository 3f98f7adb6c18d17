// The program's preference dialog: the main window's page tree, the active site's name as its
// title, a Home button, and the services the pages and the site switch use while it is open:
// reloading the field-editor pages from a newly given store, a message or an error line on the
// current page, and message boxes over the dialog.
//
// Made for one opening (OptionsAction::openPage). MainDialog::shared() is the dialog most
// recently made, from its constructor until it closes; with no dialog open it is null.
// User-interface thread only.
#pragma once

#include "platform/toolkit/PreferenceDialog.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace tarnwick::preference {

class MainDialog : public platform::toolkit::PreferenceDialog {
public:
    static constexpr int HOME_ID = 102;

    MainDialog(QWidget* parentShell, platform::toolkit::PreferenceManager& manager);
    ~MainDialog() override;

    // The open dialog, or null.
    static MainDialog* shared();

    bool close() override;
    // OK, Cancel and Help as the framework does; Home opens the home page; others: nothing.
    void buttonPressed(int id) override;

    // The title becomes a blank and the name of the marked site.
    virtual void updateTitle();
    // Every page already made that is a field-editor page of the program binds its editors to
    // its current store and loads them again; a failure is logged and stops the walk.
    virtual void initializePage();
    // The texts joined by single blanks as the current page's message; true.
    virtual bool setPageMessage(std::initializer_list<std::string_view> texts);
    // The texts joined by single blanks as the current page's error message; false.
    virtual bool setPageError(std::initializer_list<std::string_view> texts);
    // A Yes/No box with the warning icon over the dialog; true for Yes.
    virtual bool confirm(const std::string& message, const std::string& title);
    // An OK box with the information icon over the dialog; true.
    virtual bool showInfo(const std::string& message, const std::string& title);
    // The program's home page in the web browser.
    virtual void openHelp();
    // Every field-editor page already made stores its values into its store (a site switch
    // does this while the store is still the active site's).
    void storePendingValues();

protected:
    void configureShell(QDialog& shell) override;
    // The framework's dialog style without the maximise box.
    Qt::WindowFlags getShellStyle() const override;
    // Home at the left, then free space, then OK and Cancel.
    QWidget* createButtonBar(QWidget* parent) override;
    // Also refused while the General page holds an about page id or sticky post ids that name
    // no entry of the active site: that page comes to the front with the error, nothing is
    // stored, and the dialog stays open. The store of a site whose settings file could not be
    // read keeps that file until an OK that closes the dialog after one of the site's settings
    // pages was shown: the pages' values are then stored in the file's place.
    void okPressed() override;
    // The box says what to do (for a folder in the file's place: remove or rename it, then OK
    // again); the status line, when OK ends, says it too, or again names a settings file that is
    // still kept unread, so that no message of a listener hides it.
    void saveFailed(const platform::store::PreferenceStore& store, const std::string& reason) override;

private:
    // Whether a page made so far edits settings (a field-editor page).
    bool showsSettingsPages();

    // Set while okPressed runs the framework's OK; closedByOk_ tells that it closed the dialog.
    bool confirming_ = false;
    bool closedByOk_ = false;
    // What the last OK's failed save told the user ("" when it saved).
    std::string saveFailure_;
};

}  // namespace tarnwick::preference
