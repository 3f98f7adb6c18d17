#include "tarnwick/preference/MainDialog.h"

#include "platform/toolkit/Listener.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/PreferencePage.h"
#include "corvel/text/Blank.h"
#include "tarnwick/Utils.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/preference/GeneralPage.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/config/Logger.h"
#include "tarnwick/db/sites/SitesGuiNode.h"
#include "tarnwick/extends/preference/MyFieldEditorPreferencePage.h"
#include "tarnwick/ui/ImageManager.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>

#include <exception>

namespace tarnwick::preference {

using platform::toolkit::PreferenceManager;
using platform::toolkit::StringFieldEditor;

namespace {

MainDialog* g_shared = nullptr;

// What is wrong with the General page's about page id and sticky post ids as they stand in
// its fields (empty when nothing): each must name an entry of the active site. Only changed
// values are judged; the store keeps what it held before the dialog opened.
std::string idsError(const GeneralPage& page, const platform::store::PreferenceStore& store)
{
    auto namesEntry = [](const std::string& id) {
        return isNumber(id) && id.size() < 19 && exists(db::entryTable(), "id", std::stoll(id));
    };
    std::string about = StringFieldEditor::trimmed(page.aboutId->getStringValue());
    if (about != store.getString("aboutId") && !about.empty() && about != "0" && !namesEntry(about))
        return tr("error incorrect about page id") + " " + about;
    std::string sticky = page.stickyId->getStringValue();
    if (sticky == store.getString("stickyId"))
        return {};
    std::erase_if(sticky, corvel::text::isBlank);
    if (sticky.empty())
        return {};
    std::size_t start = 0;
    for (std::size_t end = 0; end != std::string::npos; start = end + 1) {
        end = sticky.find(',', start);
        std::string part = sticky.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "0" || !namesEntry(part))
            return tr("error incorrect sticky posts id") + " " + part;
    }
    return {};
}

int horizontalDlus(const QWidget& w, int dlus) { return (QFontMetrics(w.font()).averageCharWidth() * dlus + 2) / 4; }
int verticalDlus(const QWidget& w, int dlus) { return (QFontMetrics(w.font()).height() * dlus + 4) / 8; }

}  // namespace

MainDialog::MainDialog(QWidget* parentShell, PreferenceManager& manager) : PreferenceDialog(parentShell, manager)
{
    g_shared = this;
}

MainDialog::~MainDialog()
{
    if (g_shared == this)
        g_shared = nullptr;
}

MainDialog* MainDialog::shared() { return g_shared; }

bool MainDialog::close()
{
    if (g_shared == this)
        g_shared = nullptr;
    return PreferenceDialog::close();
}

void MainDialog::configureShell(QDialog& shell)
{
    PreferenceDialog::configureShell(shell);
    platform::toolkit::addListener(&shell, QEvent::Show, [this](QEvent&) { updateTitle(); });
}

Qt::WindowFlags MainDialog::getShellStyle() const
{
    return PreferenceDialog::getShellStyle() & ~Qt::WindowMaximizeButtonHint;
}

QWidget* MainDialog::createButtonBar(QWidget* parent)
{
    auto* bar = new QWidget(parent);
    bar->setFont(parent->font());
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(horizontalDlus(*bar, 7), verticalDlus(*bar, 7), horizontalDlus(*bar, 7),
                             verticalDlus(*bar, 7));
    grid->setHorizontalSpacing(horizontalDlus(*bar, 4));
    grid->setVerticalSpacing(verticalDlus(*bar, 4));
    QPushButton* home = createButton(bar, HOME_ID, "    " + tr("Home"), false);
    home->setIcon(ui::ImageManager::getInstance().getImage("go-home16.png"));
    grid->addWidget(home, 0, 0);
    grid->addWidget(new QLabel(bar), 0, 1);
    grid->setColumnStretch(1, 1);
    grid->addWidget(createButton(bar, OK_ID, "OK", true), 0, 2);
    grid->addWidget(createButton(bar, CANCEL_ID, "Cancel", false), 0, 3);
    return bar;
}

void MainDialog::buttonPressed(int id)
{
    if (id == OK_ID || id == CANCEL_ID || id == HELP_ID)
        PreferenceDialog::buttonPressed(id);
    else if (id == HOME_ID)
        openHelp();
}

void MainDialog::updateTitle()
{
    auto* sites = db::sites::sitesGuiNode();
    if (QDialog* shell = getShell())
        shell->setWindowTitle(QString::fromStdString(" " + (sites ? sites->checkedName() : std::string())));
}

void MainDialog::initializePage()
{
    try {
        for (const auto& node : getPreferenceManager().getElements(PreferenceManager::Order::PreOrder)) {
            if (auto* page = dynamic_cast<extends::preference::MyFieldEditorPreferencePage*>(node->getPage().get()))
                page->initialize();
        }
    } catch (const std::exception& e) {
        config::logger().error("MainDialog.shared.initializePage catch {}", e.what());
    }
}

bool MainDialog::setPageMessage(std::initializer_list<std::string_view> texts)
{
    if (auto* page = getCurrentPage())
        page->setMessage(joinTexts(texts));
    return true;
}

bool MainDialog::setPageError(std::initializer_list<std::string_view> texts)
{
    if (auto* page = getCurrentPage())
        page->setErrorMessage(joinTexts(texts));
    return false;
}

bool MainDialog::confirm(const std::string& message, const std::string& title)
{
    using namespace platform::toolkit;
    return openMessageBox(getShell(), IconWarning | ButtonYes | ButtonNo, title, message) == ButtonYes;
}

bool MainDialog::showInfo(const std::string& message, const std::string& title)
{
    using namespace platform::toolkit;
    openMessageBox(getShell(), IconInformation | ButtonOk, title, message);
    return true;
}

void MainDialog::okPressed()
{
    auto node = getPreferenceManager().find("GeneralPage");
    auto* general = node ? dynamic_cast<GeneralPage*>(node->getPage().get()) : nullptr;
    if (general && general->aboutId && general->stickyId && getPreferenceStore()) {
        std::string error = idsError(*general, *getPreferenceStore());
        if (!error.empty()) {
            revealPage(node);
            general->setErrorMessage(error);
            return;
        }
    }
    PreferenceDialog::okPressed();
}

void MainDialog::storePendingValues()
{
    for (const auto& node : getPreferenceManager().getElements(PreferenceManager::Order::PreOrder))
        if (auto* page = dynamic_cast<platform::toolkit::FieldEditorPreferencePage*>(node->getPage().get()))
            page->performOk();
}

void MainDialog::openHelp()
{
    if (auto* c = config::config())
        c->openHomePage();
}

}  // namespace tarnwick::preference
