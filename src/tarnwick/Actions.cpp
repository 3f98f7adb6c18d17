/*
 * Creates the program's actions once, keeps them in one static set, and says what each does when
 * run. Each constructor only sets text, icons and tooltip through setUp. Each run hands the work
 * to the commands, the configuration, the desktop opener or the preference dialog. createActions
 * must run first: the accessors throw std::logic_error while their action is missing, and several
 * run methods reach optionsAction through one. resetActionsForTests empties the set, so a later
 * createActions builds new objects.
 */
#include "tarnwick/Actions.h"

#include "tarnwick/Tarnwick.h"
#include "tarnwick/Utils.h"
#include "tarnwick/commands/CompileCommand.h"
#include "tarnwick/commands/NodeCommands.h"
#include "tarnwick/commands/OtherCommands.h"
#include "tarnwick/commands/UploadCommand.h"
#include "tarnwick/compileHtml/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/config/Logger.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/preference/MainDialog.h"
#include "tarnwick/ui/History.h"
#include "tarnwick/ui/ImageManager.h"
#include "tarnwick/ui/TreeSelection.h"

#include <exception>
#include <memory>
#include <stdexcept>

namespace tarnwick {

using platform::toolkit::Action;

namespace {

// key is either a translation key passed to tr or text shown as written, depending on the flag.
struct Label {
    const char* key;
    bool translated;  // the compile and upload labels are fixed English
};

// Label, icon, disabled icon (may be null) and tooltip key (may be null) of one action.
void setUp(Action& action, Label label, const char* icon, const char* disabledIcon, const char* toolTipKey)
{
    // The whole key goes to tr, the part after @ included, so "Save@Ctrl+S" is looked up as one
    // string.
    action.setText(label.translated ? tr(label.key) : label.key);
    // Every constructor here passes an icon; only the disabled icon and the tooltip are optional.
    action.setImageDescriptor(ui::embeddedImage(icon));
    if (disabledIcon)
        action.setDisabledImageDescriptor(ui::embeddedImage(disabledIcon));
    // Tooltip keys are always translated, even for the labels that are not.
    if (toolTipKey)
        action.setToolTipText(tr(toolTipKey));
}

// Owns every action through its own slot; the slots stay null until createActions fills them.
struct ActionSet {
    std::unique_ptr<SaveAction> saveAction;
    std::unique_ptr<ExitAction> exitAction;
    std::unique_ptr<OptionsAction> optionsAction;
    std::unique_ptr<SiteManagerAction> siteManagerAction;
    std::unique_ptr<AuthorManagerAction> authorManagerAction;
    std::unique_ptr<TemplateManagerAction> templateManagerAction;
    std::unique_ptr<FtpServerAction> ftpServerAction;
    std::unique_ptr<HomeAction> homeAction;
    std::unique_ptr<AboutAction> aboutAction;
    std::unique_ptr<MarkdownSyntaxAction> markdownSyntaxAction;
    std::unique_ptr<CreateCategoryAction> createCategoryAction;
    std::unique_ptr<CreateEntryAction> createEntryAction;
    std::unique_ptr<CreatePageAction> createPageAction;
    std::unique_ptr<UploadAction> uploadAction;
    std::unique_ptr<DeleteItemAction> deleteItemAction;
    std::unique_ptr<CompileHtmlAction> compileHtmlAction;
    std::unique_ptr<BackAction> backAction;
    std::unique_ptr<ForwardAction> forwardAction;
    std::unique_ptr<StripRedundantSpaceAction> stripRedundantSpaceAction;
    std::unique_ptr<ViewLogAction> viewLogAction;
    std::unique_ptr<OpenCssDirectoryAction> openCssDirectoryAction;
    std::unique_ptr<OpenImagesDirectoryAction> openImagesDirectoryAction;
    std::unique_ptr<OpenDatabaseDirectoryAction> openDatabaseDirectoryAction;
    std::unique_ptr<OpenTemplateDirectoryAction> openTemplateDirectoryAction;
    std::unique_ptr<OpenLocaleDirectoryAction> openLocaleDirectoryAction;
    std::unique_ptr<OpenDownloadDirectoryAction> openDownloadDirectoryAction;
    // Non-owning pointers in creation order; createActions takes a non-empty list to mean the set
    // is already built.
    std::vector<Action*> all;
};

ActionSet& actionSet()
{
    // As a function-local static, the set is built on first use, whatever order other files
    // initialize in.
    static ActionSet set;
    return set;
}

template <class T>
T& instance(const std::unique_ptr<T>& action)
{
    // For example, saveAction() called before createActions, or after resetActionsForTests, throws
    // here instead of dereferencing null.
    if (!action)
        throw std::logic_error("the actions are used before createActions");
    return *action;
}

template <class T>
void make(std::unique_ptr<T>& slot)
{
    // The constructor sets label and icons; the slot keeps ownership and `all` only records the
    // pointer.
    slot = std::make_unique<T>();
    actionSet().all.push_back(slot.get());
}

}  // namespace

// Labels flagged true are translation keys; behaviour lives in the run methods further down.
SaveAction::SaveAction() { setUp(*this, {"Save@Ctrl+S", true}, "save16.gif", "saveDisabled16.gif", "Save"); }
ExitAction::ExitAction() { setUp(*this, {"Exit@Alt+F4", true}, "system-log-out16.png", nullptr, "Exit"); }
OptionsAction::OptionsAction() { setUp(*this, {"&Options", true}, "document-properties16.png", nullptr, "Options"); }
SiteManagerAction::SiteManagerAction() { setUp(*this, {"Site Manager", true}, "internet-web-browser16.png", nullptr, "Site Manager"); }
AuthorManagerAction::AuthorManagerAction() { setUp(*this, {"Author Manager", true}, "face-smile16.png", nullptr, "Author Manager"); }
TemplateManagerAction::TemplateManagerAction() { setUp(*this, {"Template Manager", true}, "text-x-generic-template16.png", nullptr, "Template Manager"); }
FtpServerAction::FtpServerAction() { setUp(*this, {"FTP Server", true}, "goUp16.png", nullptr, "FTP Server"); }
HomeAction::HomeAction() { setUp(*this, {"&Home@F1", true}, "go-home16.png", nullptr, "Home Tip"); }
AboutAction::AboutAction() { setUp(*this, {"&About", true}, "properties16.png", nullptr, "About Tip"); }
MarkdownSyntaxAction::MarkdownSyntaxAction() { setUp(*this, {"&Text Formatting", true}, "vantle16.png", nullptr, nullptr); }
CreateCategoryAction::CreateCategoryAction() { setUp(*this, {"New Category@Ctrl+Alt+C", true}, "addCategory16.png", nullptr, "New Category Tip"); }
CreateEntryAction::CreateEntryAction() { setUp(*this, {"New Entry@Ctrl+Alt+E", true}, "document-new16.png", nullptr, "New Entry Tip"); }
CreatePageAction::CreatePageAction() { setUp(*this, {"New Page@Ctrl+Alt+P", true}, "format-justify-fill16.png", nullptr, "New Page Tip"); }
// The upload and compile labels are shown untranslated, but their tooltips still go through tr.
UploadAction::UploadAction() { setUp(*this, {"&Upload", false}, "goUp16.png", nullptr, "Upload Tip"); }
DeleteItemAction::DeleteItemAction() { setUp(*this, {"Delete Item@Ctrl+X", true}, "remove16.gif", "removeDisabled16.gif", "Delete Item"); }
CompileHtmlAction::CompileHtmlAction() { setUp(*this, {"&Compile HTML", false}, "textHtml16.png", nullptr, "Compile HTML Tip"); }
BackAction::BackAction() { setUp(*this, {"Back@Alt+Left", true}, "back16.png", "backDisabled16.png", "Back"); }
ForwardAction::ForwardAction() { setUp(*this, {"Forward@Alt+Right", true}, "forward16.png", "forwardDisabled16.png", "Forward"); }
StripRedundantSpaceAction::StripRedundantSpaceAction() { setUp(*this, {"&Strip Redundant Space", true}, "list-remove16.png", nullptr, "Strip Redundant Space Tip"); }
ViewLogAction::ViewLogAction() { setUp(*this, {"&View Log", true}, "logTab16.png", nullptr, "View Log"); }
OpenCssDirectoryAction::OpenCssDirectoryAction() { setUp(*this, {"&CSS Directory", true}, "preferences-desktop-font16.png", nullptr, "CSS Directory Tip"); }
OpenImagesDirectoryAction::OpenImagesDirectoryAction() { setUp(*this, {"&Image Directory", true}, "imageXGeneric16.png", nullptr, "Image Directory Tip"); }
OpenDatabaseDirectoryAction::OpenDatabaseDirectoryAction() { setUp(*this, {"&Database Directory", true}, "table16.png", nullptr, "Database Directory Tip"); }
OpenTemplateDirectoryAction::OpenTemplateDirectoryAction() { setUp(*this, {"&Template Directory Tip", true}, "x-office-document-template16.png", nullptr, "Template Directory Tip"); }
OpenLocaleDirectoryAction::OpenLocaleDirectoryAction() { setUp(*this, {"&Locale Directory Tip", true}, "text-x-generic-template16.png", nullptr, "Locale Directory Tip"); }
OpenDownloadDirectoryAction::OpenDownloadDirectoryAction() { setUp(*this, {"Down&load Directory", true}, "goDown16.png", nullptr, "Download Directory Tip"); }

// run and direct callers share saveCurrent, which hands the work to commands::saveCurrent.
void SaveAction::run() { saveCurrent(); }

void SaveAction::saveCurrent() { commands::saveCurrent(); }

// The node is saved by commands::save, and its result is passed back unchanged.
bool SaveAction::save(const db::tree::NodePtr& node) { return commands::save(node); }

void ExitAction::run()
{
    // With no main window, the action does nothing.
    if (auto* window = mainWindow())
        window->close();
}

void OptionsAction::run() { openPage("GeneralPage"); }

// Builds a new preference dialog on the main window's shell, backed by the site store, and opens
// it. Nothing happens without a main window or its preference manager.
void OptionsAction::openPage(const std::string& pageId)
{
    MainWindow* window = mainWindow();
    if (!window || !window->preferenceManager)
        return;
    preference::MainDialog dialog(window->getShell(), *window->preferenceManager);
    dialog.setPreferenceStore(config::siteStore());
    // An empty id leaves the dialog's default selection.
    if (!pageId.empty())
        dialog.setSelectedNode(pageId);
    // The dialog is a local, so it lives only until this method returns.
    dialog.open();
}

// The manager, FTP and About actions open the same dialog on their own page. They need
// optionsAction to exist, so before createActions they throw std::logic_error.
void SiteManagerAction::run() { optionsAction().openPage("SitesPage"); }

void AuthorManagerAction::run() { optionsAction().openPage("AuthorsPage"); }

void TemplateManagerAction::run() { optionsAction().openPage("TemplatesPage"); }

void FtpServerAction::run() { optionsAction().openPage("FtpPage"); }

void HomeAction::run()
{
    // When no configuration is loaded (null), nothing opens.
    if (const config::Config* c = config::config())
        c->openHomePage();
}

void AboutAction::run() { optionsAction().openPage("About"); }

void MarkdownSyntaxAction::run()
{
    // Opens the formatting help address from the configuration with the desktop's handler; nothing
    // happens without a configuration.
    if (const config::Config* c = config::config())
        config::openWithDesktop(c->formattingHelpAddress());
}

// The three create actions differ only in the node kind they pass.
void CreateCategoryAction::run() { commands::createNode(commands::NodeKind::Category); }

void CreateEntryAction::run() { commands::createNode(commands::NodeKind::Entry); }

void CreatePageAction::run() { commands::createNode(commands::NodeKind::Page); }

void UploadAction::run() { commands::uploadCommand(); }

// Works on the tree's selected node at the moment of the run.
void DeleteItemAction::run() { commands::deleteNode(getSelectedNode()); }

void CompileHtmlAction::run() { commands::compileCommand(); }

// Back and forward share runHistoryStep; the flag gives the direction, true for forward.
void BackAction::run() { runHistoryStep(false); }

void ForwardAction::run() { runHistoryStep(true); }

void StripRedundantSpaceAction::run() { commands::stripRedundantSpace(getSelectedNode()); }

// Opens the log file itself, not its folder.
void ViewLogAction::run() { config::openWithDesktop(config::logFilePath()); }

void OpenCssDirectoryAction::run()
{
    // The CSS is deployed before its folder is opened. Any std::exception from either step is
    // logged here and does not leave the action.
    try {
        compileHtml::deployAllTemplateCss();
        // Without a root node, the CSS is still deployed but no folder opens.
        if (db::tree::NodePtr root = db::tree::rootNode())
            config::openWithDesktop(compileHtml::cssFolder(*root));
    } catch (const std::exception& e) {
        config::logger().error("OpenCssDirectoryAction catch {}", e.what());
    }
}

void OpenImagesDirectoryAction::run()
{
    // The images and download folders go through openCreatedFolder with the action's name; the
    // other folders are opened directly.
    commands::openCreatedFolder(compileHtml::imagesFolder(), "OpenImagesDirectoryAction");
}

void OpenDatabaseDirectoryAction::run() { config::openWithDesktop(config::dataFolder()); }

void OpenTemplateDirectoryAction::run() { config::openWithDesktop(config::templatesFolder()); }

void OpenLocaleDirectoryAction::run() { config::openWithDesktop(config::localeFolder()); }

void OpenDownloadDirectoryAction::run()
{
    commands::openCreatedFolder(compileHtml::downloadFolder(), "OpenDownloadDirectoryAction");
}

void createActions()
{
    auto& set = actionSet();
    // A second call returns at once, so the actions are built only once per set.
    if (!set.all.empty())
        return;
    // The order of these calls is the order allActions reports.
    make(set.saveAction);
    make(set.exitAction);
    make(set.optionsAction);
    make(set.siteManagerAction);
    make(set.authorManagerAction);
    make(set.templateManagerAction);
    make(set.ftpServerAction);
    make(set.homeAction);
    make(set.aboutAction);
    make(set.markdownSyntaxAction);
    make(set.createCategoryAction);
    make(set.createEntryAction);
    make(set.createPageAction);
    make(set.uploadAction);
    make(set.deleteItemAction);
    make(set.compileHtmlAction);
    make(set.backAction);
    make(set.forwardAction);
    make(set.stripRedundantSpaceAction);
    make(set.viewLogAction);
    make(set.openCssDirectoryAction);
    make(set.openImagesDirectoryAction);
    make(set.openDatabaseDirectoryAction);
    make(set.openTemplateDirectoryAction);
    make(set.openLocaleDirectoryAction);
    make(set.openDownloadDirectoryAction);
}

// Returns a copy of the pointer list; the pointers stay valid until resetActionsForTests replaces
// the set.
std::vector<Action*> allActions() { return actionSet().all; }

void resetActionsForTests()
{
    // Assigning a fresh set destroys every action, so pointers from allActions and references from
    // the accessors dangle after this. A later createActions then builds new ones.
    actionSet() = ActionSet{};
}

// Each accessor returns the single instance of its action, or throws std::logic_error while the
// slot is empty.
SaveAction& saveAction() { return instance(actionSet().saveAction); }
ExitAction& exitAction() { return instance(actionSet().exitAction); }
OptionsAction& optionsAction() { return instance(actionSet().optionsAction); }
SiteManagerAction& siteManagerAction() { return instance(actionSet().siteManagerAction); }
AuthorManagerAction& authorManagerAction() { return instance(actionSet().authorManagerAction); }
TemplateManagerAction& templateManagerAction() { return instance(actionSet().templateManagerAction); }
FtpServerAction& ftpServerAction() { return instance(actionSet().ftpServerAction); }
HomeAction& homeAction() { return instance(actionSet().homeAction); }
AboutAction& aboutAction() { return instance(actionSet().aboutAction); }
MarkdownSyntaxAction& markdownSyntaxAction() { return instance(actionSet().markdownSyntaxAction); }
CreateCategoryAction& createCategoryAction() { return instance(actionSet().createCategoryAction); }
CreateEntryAction& createEntryAction() { return instance(actionSet().createEntryAction); }
CreatePageAction& createPageAction() { return instance(actionSet().createPageAction); }
UploadAction& uploadAction() { return instance(actionSet().uploadAction); }
DeleteItemAction& deleteItemAction() { return instance(actionSet().deleteItemAction); }
CompileHtmlAction& compileHtmlAction() { return instance(actionSet().compileHtmlAction); }
BackAction& backAction() { return instance(actionSet().backAction); }
ForwardAction& forwardAction() { return instance(actionSet().forwardAction); }
StripRedundantSpaceAction& stripRedundantSpaceAction() { return instance(actionSet().stripRedundantSpaceAction); }
ViewLogAction& viewLogAction() { return instance(actionSet().viewLogAction); }
OpenCssDirectoryAction& openCssDirectoryAction() { return instance(actionSet().openCssDirectoryAction); }
OpenImagesDirectoryAction& openImagesDirectoryAction() { return instance(actionSet().openImagesDirectoryAction); }
OpenDatabaseDirectoryAction& openDatabaseDirectoryAction() { return instance(actionSet().openDatabaseDirectoryAction); }
OpenTemplateDirectoryAction& openTemplateDirectoryAction() { return instance(actionSet().openTemplateDirectoryAction); }
OpenLocaleDirectoryAction& openLocaleDirectoryAction() { return instance(actionSet().openLocaleDirectoryAction); }
OpenDownloadDirectoryAction& openDownloadDirectoryAction() { return instance(actionSet().openDownloadDirectoryAction); }

}  // namespace tarnwick
