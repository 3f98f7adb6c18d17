// A page of a preference dialog: its contents (createContents, written by each page), an
// optional row with Restore Defaults and Apply, a title, a message and an error message that
// the dialog shows above the page, a valid flag (an invalid page can be neither applied nor
// confirmed with OK, nor left for another page), and the answers to OK, Cancel, Apply and
// Restore Defaults.
//
// A page is made by its preference node and owned by it; the dialog hands it its container
// and builds its control the first time the page is shown. The page's widgets belong to that
// control, which the page deletes when it goes (the dialog lets its pages go when it closes).
// A page without a store of its own edits its container's current store, asked anew at every
// use, so a page follows a store that the dialog was given while open. Not copyable.
// User-interface thread only.
#pragma once

#include "platform/store/PreferenceStore.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <memory>
#include <string>

namespace platform::toolkit {

class PreferenceDialog;

class PreferencePage {
public:
    explicit PreferencePage(std::string title = {});
    virtual ~PreferencePage();
    PreferencePage(const PreferencePage&) = delete;
    PreferencePage& operator=(const PreferencePage&) = delete;

    // Builds the page in the composite: its contents, then (unless switched off) the row with
    // Restore Defaults and Apply.
    void createControl(QWidget* parent);
    // The page's control, or null before it was built (or after it went).
    QWidget* getControl() const { return control_; }

    const std::string& getTitle() const { return title_; }
    void setTitle(std::string title);

    void setContainer(PreferenceDialog* container) { container_ = container; }
    PreferenceDialog* getContainer() const { return container_; }
    // The page's own store when it was given one, else its container's current store (null
    // without either).
    std::shared_ptr<store::PreferenceStore> getPreferenceStore() const;
    void setPreferenceStore(std::shared_ptr<store::PreferenceStore> store) { store_ = std::move(store); }

    bool isValid() const { return valid_; }
    void setValid(bool valid);
    // Checks the page's values again as they stand now and answers whether the page is valid:
    // a value may have changed without the page hearing of it (a text not checked yet, a
    // folder made or removed meanwhile). Asked before the dialog shows another page, before
    // OK stores anything (of every page that was made) and before Apply.
    virtual bool checkValues() { return isValid(); }
    // Whether the dialog may show another page instead of this one: while its values check out.
    virtual bool okToLeave() { return checkValues(); }

    const std::string& getMessage() const { return message_; }
    void setMessage(const std::string& message);
    const std::string& getErrorMessage() const { return errorMessage_; }
    void setErrorMessage(const std::string& message);
    // A field editor of the page showed its message (or cleared its own, when empty): here
    // the message becomes the page's error message; pages with several editors show the
    // message of any editor that still has one.
    virtual void fieldErrorChanged(const std::string& message) { setErrorMessage(message); }

    // OK: store the page's values; false keeps the dialog open.
    virtual bool performOk() { return true; }
    // Cancel: false keeps the dialog open.
    virtual bool performCancel() { return true; }
    // Restore Defaults.
    virtual void performDefaults() {}
    // Apply: the page's values into the store at once (as OK does, without closing), once
    // they check out again.
    virtual void performApply()
    {
        if (checkValues())
            performOk();
    }

    // The window that message boxes of the page belong to: the dialog's, else the control's.
    QWidget* getShell() const;
    QPushButton* getDefaultsButton() const { return defaultsButton_; }
    QPushButton* getApplyButton() const { return applyButton_; }

protected:
    // The page's own widgets in the composite; the result is the contents' top widget.
    virtual QWidget* createContents(QWidget* parent) = 0;
    // Switches the Restore Defaults and Apply row off; call before the control is built.
    void noDefaultAndApplyButton() { createDefaultAndApplyButton_ = false; }

private:
    void updateContainer();

    std::string title_;
    std::string message_;
    std::string errorMessage_;
    bool valid_ = true;
    bool createDefaultAndApplyButton_ = true;
    PreferenceDialog* container_ = nullptr;
    std::shared_ptr<store::PreferenceStore> store_;
    QPointer<QWidget> control_;
    QPointer<QPushButton> defaultsButton_;
    QPointer<QPushButton> applyButton_;
};

}  // namespace platform::toolkit
