#include "tarnwick/preference/FtpPage.h"

#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"

#include <utility>

namespace tarnwick::preference {

using namespace platform::toolkit;
using cdt::managedbuilder::ui::properties::PasswordFieldEditor;

namespace {

std::string& nextMessage()
{
    static std::string message;
    return message;
}

}  // namespace

void FtpPage::createFieldEditors()
{
    QWidget* parent = getFieldEditorParent();
    auto store = getPreferenceStore();
    remotePath = addField(std::make_unique<StringFieldEditor>("remotePath", tr("Remote Path") + ":", parent));
    ftpHost = addField(std::make_unique<StringFieldEditor>("ftpHost", tr("Host") + ":", parent));
    ftpPort = addField(std::make_unique<IntegerFieldEditor>("ftpPort", tr("Port") + ":", parent, 5));
    if (store)
        store->setDefault("ftpPort", "21");
    // Every TCP port; 0 stays valid, it has always meant the default port 21.
    ftpPort->setValidRange(0, 65535);
    ftpUsername = addField(std::make_unique<StringFieldEditor>("ftpUsername", tr("Username") + ":", parent));
    ftpPassword = addField(std::make_unique<PasswordFieldEditor>("ftpPassword", tr("Password") + ":", parent));
    ftpTimeout = addField(std::make_unique<IntegerFieldEditor>("ftpTimeout", tr("Timeout Seconds") + ":", parent, 2));
    if (store)
        store->setDefault("ftpTimeout", "10");
    ftpTimeout->setValidRange(10, 99);
    listenToPreferenceStore();
    if (!nextMessage().empty()) {
        setMessage(nextMessage());
        nextMessage().clear();
        listsMissing_ = true;
    }
}

void FtpPage::propertyChange(const PropertyChangeEvent& event)
{
    MyFieldEditorPreferencePage::propertyChange(event);
    if (event.property == FieldEditor::VALUE && listsMissing_)
        updateMissingMessage();
    if (event.property != "remotePath")
        return;
    std::string path = StringFieldEditor::trimmed(event.newValue);
    // "/" alone is the server's root, not a path with a slash too many.
    if (path.size() < 2 || path.back() != '/')
        return;
    if (auto store = getPreferenceStore())
        store->setValue("remotePath", path.substr(0, path.size() - 1));
}

void FtpPage::updateMissingMessage()
{
    std::vector<std::string> missing;
    const std::pair<std::string, StringFieldEditor*> fields[] = {
        {"Remote Path", remotePath}, {"Host", ftpHost}, {"Username", ftpUsername}, {"Password", ftpPassword}};
    for (const auto& [label, field] : fields)
        if (field && StringFieldEditor::trimmed(field->getStringValue()).empty())
            missing.push_back(tr(label));
    // The message told what the fields lacked then; it follows them until nothing lacks.
    listsMissing_ = !missing.empty();
    setMessage(listsMissing_ ? missingFtpSettingsMessage(missing) : std::string());
}

std::string missingFtpSettingsMessage(const std::vector<std::string>& missing)
{
    std::string text = tr("missing") + ":";
    for (std::size_t i = 0; i < missing.size(); ++i)
        text += (i == 0 ? " " : ", ") + missing[i];
    return text;
}

std::vector<std::string> missingFtpSettings()
{
    const config::Config* c = config::config();
    std::vector<std::string> missing;
    const std::pair<std::string, std::string (config::Config::*)() const> settings[] = {
        {"Remote Path", &config::Config::remotePath},
        {"Host", &config::Config::ftpHost},
        {"Username", &config::Config::ftpUsername},
        {"Password", &config::Config::ftpPassword},
    };
    for (const auto& [label, read] : settings) {
        if (!c || (c->*read)().empty())
            missing.push_back(tr(label));
    }
    return missing;
}

bool ftpSettingsComplete() { return missingFtpSettings().empty(); }

void setNextFtpPageMessage(std::string message) { nextMessage() = std::move(message); }

}  // namespace tarnwick::preference
