// The FTP Server page of the preference dialog: the upload account. The password is typed
// into a field that never shows it (the store keeps it protected in the settings file). The
// page watches its store and keeps the remote path free of a trailing "/".
#pragma once

#include "cdt/managedbuilder/ui/properties/PasswordFieldEditor.h"
#include "platform/toolkit/IntegerFieldEditor.h"
#include "platform/toolkit/StringFieldEditor.h"
#include "tarnwick/extends/preference/MyFieldEditorPreferencePage.h"

namespace tarnwick::preference {

class FtpPage : public extends::preference::MyFieldEditorPreferencePage {
public:
    void propertyChange(const platform::toolkit::PropertyChangeEvent& event) override;

    platform::toolkit::StringFieldEditor* remotePath = nullptr;
    platform::toolkit::StringFieldEditor* ftpHost = nullptr;
    platform::toolkit::IntegerFieldEditor* ftpPort = nullptr;
    platform::toolkit::StringFieldEditor* ftpUsername = nullptr;
    cdt::managedbuilder::ui::properties::PasswordFieldEditor* ftpPassword = nullptr;
    platform::toolkit::IntegerFieldEditor* ftpTimeout = nullptr;

protected:
    void createFieldEditors() override;
};

// The site's remote path, host, user name and password are all set (as the configuration
// reads them).
bool ftpSettingsComplete();

}  // namespace tarnwick::preference
