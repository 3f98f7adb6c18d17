/*
 * Implements the preference dialog: a file-wide pointer tracks the newest dialog for shared(), the
 * button bar is laid out in dialog units, and okPressed wraps the framework's OK. Before anything
 * is stored, OK asks the General page whether its ids are sound. When the store reports an unread
 * settings file, OK clears that mark for the framework's save and puts it back unless close() ran
 * during that save. A failed save is reported by saveFailed, and okPressed then repeats it on the
 * status line.
 */
#include "tarnwick/preference/MainDialog.h"

#include "platform/toolkit/Listener.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/PreferencePage.h"
#include "platform/toolkit/WindowTitle.h"
#include "tarnwick/Utils.h"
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
#include <filesystem>
#include <system_error>

namespace tarnwick::preference {

using platform::toolkit::PreferenceManager;

namespace {

// Set by each constructor and cleared only by the dialog it still names, so an older dialog
// closing never clears a newer one.
MainDialog* g_shared = nullptr;

// Converts dialog units to pixels, rounding to nearest: with an average character width of 7, 7
// horizontal units give (49 + 2) / 4 = 12; with a line height of 16, 7 vertical units give (112 +
// 4) / 8 = 14.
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
    // Only a close that happens while okPressed runs the framework's OK counts as closed by OK.
    closedByOk_ = confirming_;
    if (g_shared == this)
        g_shared = nullptr;
    return PreferenceDialog::close();
}

void MainDialog::configureShell(QDialog& shell)
{
    PreferenceDialog::configureShell(shell);
    // The title is refreshed each time the shell is shown, so it names the site checked at that
    // moment.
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
    // An empty label in the stretching column pushes OK and Cancel to the right edge.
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
        platform::toolkit::setWindowTitle(shell, " " + (sites ? sites->checkedName() : std::string()));
}

void MainDialog::initializePage()
{
    try {
        // Pages not yet made have no page object and fail the cast, so only pages already shown
        // are reloaded; an exception ends the walk and leaves later pages as they were.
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
    // The id check comes first: on an error the page is brought to the front and the method
    // returns before any page stores a value.
    auto node = getPreferenceManager().find("GeneralPage");
    auto* general = node ? dynamic_cast<GeneralPage*>(node->getPage().get()) : nullptr;
    if (general) {
        std::string error = general->idsError();
        if (!error.empty()) {
            revealPage(node);
            general->setErrorMessage(error);
            return;
        }
    }
    // A settings file that could not be read is kept until the user stores the site's settings:
    // this OK does, when the user had them in front of them; an OK that stores nothing (a page
    // refused it) keeps the file as before.
    const std::shared_ptr<config::PreferenceStore> store = getPreferenceStore();
    const std::string unread = store ? store->loadFailure() : std::string();
    saveFailure_.clear();
    // A readable file, or no settings page shown, takes the plain OK path and leaves the load mark
    // untouched.
    if (unread.empty() || !showsSettingsPages()) {
        PreferenceDialog::okPressed();
    } else {
        // The mark is cleared so that the framework's save writes the file; confirming_ lets
        // close() record whether this OK ended the dialog.
        store->setLoadFailure({});
        confirming_ = true;
        closedByOk_ = false;
        try {
            PreferenceDialog::okPressed();
        } catch (...) {
            confirming_ = false;
            store->setLoadFailure(unread);
            throw;
        }
        confirming_ = false;
        // An OK that left the dialog open restores the mark.
        if (!closedByOk_)
            store->setLoadFailure(unread);
        else
            // The notice that named the kept file no longer holds.
            setStatus("The site's settings are stored in " + store->fileName() + ".");
    }
    // saveFailure_ was emptied above and is filled only by saveFailed during this OK.
    if (saveFailure_.empty())
        return;
    // Listeners told of the stored values wrote their own messages meanwhile.
    const std::string kept = store ? config::unreadableSettingsMessage(*store) : std::string();
    // A message about a still-unread settings file wins over the save failure's text.
    showStatusError(kept.empty() ? saveFailure_ : kept);
}

void MainDialog::saveFailed(const platform::store::PreferenceStore& store, const std::string& reason)
{
    std::error_code ec;
    // symlink_status with an error code neither throws nor follows a link: a missing path or a
    // link gives false, so only a real folder picks the folder advice.
    const bool folder = std::filesystem::is_directory(std::filesystem::symlink_status(store.fileName(), ec));
    saveFailure_ = "The settings could not be stored: " + reason + ". " +
                   (folder ? "A folder stands in the place of the settings file " + store.fileName() +
                                 ": remove or rename it, then press OK again."
                           : "Make " + store.fileName() +
                                 " writable (its folder, its disk's free space), then press OK again.") +
                   " The values typed stay in this dialog until then.";
    config::logger().error("{}", saveFailure_);
    using namespace platform::toolkit;
    openMessageBox(getShell(), IconError | ButtonOk, "Error", saveFailure_);
}

bool MainDialog::showsSettingsPages()
{
    // Checks the framework's field-editor base, so any field-editor page counts, not only the
    // program's own.
    for (const auto& node : getPreferenceManager().getElements(PreferenceManager::Order::PreOrder))
        if (dynamic_cast<platform::toolkit::FieldEditorPreferencePage*>(node->getPage().get()))
            return true;
    return false;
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
