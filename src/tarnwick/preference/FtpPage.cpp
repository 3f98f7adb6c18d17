#include "tarnwick/preference/FtpPage.h"

#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/config/Secret.h"

#include <QLineEdit>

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
    // The field loads as empty when the stored password cannot be opened; it says so itself,
    // and the page says why, until a new one is typed.
    passwordUnreadable_ = store && !config::unreadablePasswordMessage(*store).empty();
    if (passwordUnreadable_)
        ftpPassword->getTextControl()->setPlaceholderText(QString::fromStdString(tr("cannot be read: type it again")));
    std::string missing = std::move(nextMessage());
    nextMessage().clear();
    listsMissing_ = !missing.empty();
    showMessages(missing);
}

void FtpPage::propertyChange(const PropertyChangeEvent& event)
{
    MyFieldEditorPreferencePage::propertyChange(event);
    if ((event.property == FieldEditor::VALUE || event.property == "ftpPassword") &&
        (listsMissing_ || passwordUnreadable_))
        updateMessages();
    if (event.property != "remotePath")
        return;
    std::string path = StringFieldEditor::trimmed(event.newValue);
    // "/" alone is the server's root, not a path with a slash too many.
    if (path.size() < 2 || path.back() != '/')
        return;
    if (auto store = getPreferenceStore())
        store->setValue("remotePath", path.substr(0, path.size() - 1));
}

void FtpPage::updateMessages()
{
    std::vector<std::string> missing;
    const std::pair<std::string, StringFieldEditor*> fields[] = {
        {"Remote Path", remotePath}, {"Host", ftpHost}, {"Username", ftpUsername}, {"Password", ftpPassword}};
    for (const auto& [label, field] : fields)
        if (field && StringFieldEditor::trimmed(field->getStringValue()).empty() &&
            !(field == ftpPassword && !unreadablePassword().empty()))
            missing.push_back(tr(label));
    // The message told what the fields lacked then; it follows them until nothing lacks.
    if (listsMissing_)
        listsMissing_ = !missing.empty();
    showMessages(listsMissing_ ? missingFtpSettingsMessage(missing) : std::string());
}

std::string FtpPage::unreadablePassword() const
{
    auto store = getPreferenceStore();
    return store ? config::unreadablePasswordMessage(*store) : std::string();
}

void FtpPage::showMessages(const std::string& missing)
{
    std::string text = missing;
    // Typed over, the unreadable password is on its way out: the page no longer dwells on it.
    if (ftpPassword && ftpPassword->getStringValue().empty())
        if (std::string unreadable = unreadablePassword(); !unreadable.empty())
            text += (text.empty() ? "" : "\n") + unreadable;
    setMessage(text);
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
        // A password that is stored but cannot be opened is not missing: the upload says why it
        // cannot use it.
        if (!c || ((c->*read)().empty() && !(read == &config::Config::ftpPassword &&
                                             !config::unreadablePasswordMessage().empty())))
            missing.push_back(tr(label));
    }
    return missing;
}

bool ftpSettingsComplete() { return missingFtpSettings().empty(); }

void setNextFtpPageMessage(std::string message) { nextMessage() = std::move(message); }

}  // namespace tarnwick::preference
