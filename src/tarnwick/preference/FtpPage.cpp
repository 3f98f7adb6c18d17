#include "tarnwick/preference/FtpPage.h"

#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"

namespace tarnwick::preference {

using namespace platform::toolkit;
using cdt::managedbuilder::ui::properties::PasswordFieldEditor;

void FtpPage::createFieldEditors()
{
    QWidget* parent = getFieldEditorParent();
    auto store = getPreferenceStore();
    remotePath = addField(std::make_unique<StringFieldEditor>("remotePath", tr("Remote Path") + ":", parent));
    ftpHost = addField(std::make_unique<StringFieldEditor>("ftpHost", tr("Host") + ":", parent));
    ftpPort = addField(std::make_unique<IntegerFieldEditor>("ftpPort", tr("Port") + ":", parent, 5));
    if (store)
        store->setDefault("ftpPort", "21");
    ftpPort->setValidRange(0, 10000);
    ftpUsername = addField(std::make_unique<StringFieldEditor>("ftpUsername", tr("Username") + ":", parent));
    ftpPassword = addField(std::make_unique<PasswordFieldEditor>("ftpPassword", tr("Password") + ":", parent));
    ftpTimeout = addField(std::make_unique<IntegerFieldEditor>("ftpTimeout", tr("Timeout Seconds") + ":", parent, 2));
    if (store)
        store->setDefault("ftpTimeout", "10");
    ftpTimeout->setValidRange(10, 99);
    listenToPreferenceStore();
}

void FtpPage::propertyChange(const PropertyChangeEvent& event)
{
    MyFieldEditorPreferencePage::propertyChange(event);
    if (event.property != "remotePath")
        return;
    std::string path = StringFieldEditor::trimmed(event.newValue);
    if (path.empty() || path.back() != '/')
        return;
    if (auto store = getPreferenceStore())
        store->setValue("remotePath", path.substr(0, path.size() - 1));
}

bool ftpSettingsComplete()
{
    auto* c = config::config();
    return c && !c->remotePath().empty() && !c->ftpHost().empty() && !c->ftpUsername().empty() &&
           !c->ftpPassword().empty();
}

}  // namespace tarnwick::preference
