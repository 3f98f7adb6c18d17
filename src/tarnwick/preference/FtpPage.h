// The FTP Server page of the preference dialog: the upload account. The password is typed
// into a field that never shows it (the store keeps it protected in the settings file). The
// page watches its store and keeps the remote path free of a trailing "/" ("/" alone, the
// server's root, stays). A stored password that cannot be opened loads as an empty field that
// says so; the page tells why until a new password is typed, and storing the empty field
// leaves the stored one as it is.
#pragma once

#include "cdt/managedbuilder/ui/properties/PasswordFieldEditor.h"
#include "platform/toolkit/IntegerFieldEditor.h"
#include "platform/toolkit/StringFieldEditor.h"
#include "tarnwick/extends/preference/MyFieldEditorPreferencePage.h"

#include <string>
#include <vector>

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

private:
    // The page shows which of remote path, host, user name and password are empty, and, while
    // the password field is empty, why a stored password cannot be read.
    void updateMessages();
    void showMessages(const std::string& missing);
    // What the store says of a stored password it cannot open (empty when none).
    std::string unreadablePassword() const;
    bool listsMissing_ = false;
    bool passwordUnreadable_ = false;
};

// The labels (translated, without colon) of the site's remote path, host, user name and
// password that are empty as the configuration reads them, in the page's order (a password that
// is stored but cannot be opened is not missing).
std::vector<std::string> missingFtpSettings();
// None of them is missing.
bool ftpSettingsComplete();
// The message that names the missing settings: "missing: " and the labels joined by ", ".
std::string missingFtpSettingsMessage(const std::vector<std::string>& missing);
// A message that the FTP page shows once, when it is next built; the empty text: none. The
// page takes it for a list of missing settings and keeps it in step with its fields.
void setNextFtpPageMessage(std::string message);

}  // namespace tarnwick::preference
