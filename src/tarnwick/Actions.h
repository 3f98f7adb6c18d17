// The action set: one action object for every command the user can give from the menu bar,
// the tool bar, the content tree's context menu or a keyboard accelerator. createActions makes
// the 26 instances once, before the main window builds anything; they live until the process
// ends and are reached by their role (saveAction(), backAction(), ...). Labels and tooltips are
// looked up with tr when the action is made (the compile and upload labels are fixed English);
// every action starts enabled. User-interface thread only.
#pragma once

#include "platform/toolkit/Action.h"
#include "tarnwick/db/tree/TreeGuiNodeFwd.h"

#include <string>
#include <vector>

namespace tarnwick {

class SaveAction : public platform::toolkit::Action {
public:
    SaveAction();
    // Stores the node the editors hold, which is the node selected in the tree (saveCurrent).
    void run() override;
    // save of the node the editors hold.
    virtual void saveCurrent();
    // Stores a dirty node after the save checks (insert or update) and reports on the status
    // line; true when it was stored. The tree's title editor, the Save button and the
    // selection change store nodes through this.
    virtual bool save(const db::tree::NodePtr& node);
};

class ExitAction : public platform::toolkit::Action {
public:
    ExitAction();
    void run() override;
};

class OptionsAction : public platform::toolkit::Action {
public:
    OptionsAction();
    void run() override;
    // Opens the preference dialog with the page of this id selected (empty: none); returns when
    // the dialog has been closed.
    virtual void openPage(const std::string& pageId);
};

class SiteManagerAction : public platform::toolkit::Action {
public:
    SiteManagerAction();
    void run() override;
};

class AuthorManagerAction : public platform::toolkit::Action {
public:
    AuthorManagerAction();
    void run() override;
};

class TemplateManagerAction : public platform::toolkit::Action {
public:
    TemplateManagerAction();
    void run() override;
};

class FtpServerAction : public platform::toolkit::Action {
public:
    FtpServerAction();
    void run() override;
};

class HomeAction : public platform::toolkit::Action {
public:
    HomeAction();
    void run() override;
};

class AboutAction : public platform::toolkit::Action {
public:
    AboutAction();
    void run() override;
};

class MarkdownSyntaxAction : public platform::toolkit::Action {
public:
    MarkdownSyntaxAction();
    void run() override;
};

class CreateCategoryAction : public platform::toolkit::Action {
public:
    CreateCategoryAction();
    void run() override;
};

class CreateEntryAction : public platform::toolkit::Action {
public:
    CreateEntryAction();
    void run() override;
};

class CreatePageAction : public platform::toolkit::Action {
public:
    CreatePageAction();
    void run() override;
};

class UploadAction : public platform::toolkit::Action {
public:
    UploadAction();
    void run() override;
};

class DeleteItemAction : public platform::toolkit::Action {
public:
    DeleteItemAction();
    void run() override;
};

class CompileHtmlAction : public platform::toolkit::Action {
public:
    CompileHtmlAction();
    void run() override;
};

class BackAction : public platform::toolkit::Action {
public:
    BackAction();
    void run() override;
};

class ForwardAction : public platform::toolkit::Action {
public:
    ForwardAction();
    void run() override;
};

class StripRedundantSpaceAction : public platform::toolkit::Action {
public:
    StripRedundantSpaceAction();
    void run() override;
};

class ViewLogAction : public platform::toolkit::Action {
public:
    ViewLogAction();
    void run() override;
};

class OpenCssDirectoryAction : public platform::toolkit::Action {
public:
    OpenCssDirectoryAction();
    void run() override;
};

class OpenImagesDirectoryAction : public platform::toolkit::Action {
public:
    OpenImagesDirectoryAction();
    void run() override;
};

class OpenDatabaseDirectoryAction : public platform::toolkit::Action {
public:
    OpenDatabaseDirectoryAction();
    void run() override;
};

class OpenTemplateDirectoryAction : public platform::toolkit::Action {
public:
    OpenTemplateDirectoryAction();
    void run() override;
};

class OpenLocaleDirectoryAction : public platform::toolkit::Action {
public:
    OpenLocaleDirectoryAction();
    void run() override;
};

class OpenDownloadDirectoryAction : public platform::toolkit::Action {
public:
    OpenDownloadDirectoryAction();
    void run() override;
};

// Makes every action, in the order above; later calls do nothing.
void createActions();
// Every action in the order of making (empty before createActions).
std::vector<platform::toolkit::Action*> allActions();
// Testing aid: drops every action, so that createActions makes them anew (with the dictionary
// then loaded). No window may hold them any more.
void resetActionsForTests();

// The instances; createActions must have run.
SaveAction& saveAction();
ExitAction& exitAction();
OptionsAction& optionsAction();
SiteManagerAction& siteManagerAction();
AuthorManagerAction& authorManagerAction();
TemplateManagerAction& templateManagerAction();
FtpServerAction& ftpServerAction();
HomeAction& homeAction();
AboutAction& aboutAction();
MarkdownSyntaxAction& markdownSyntaxAction();
CreateCategoryAction& createCategoryAction();
CreateEntryAction& createEntryAction();
CreatePageAction& createPageAction();
UploadAction& uploadAction();
DeleteItemAction& deleteItemAction();
CompileHtmlAction& compileHtmlAction();
BackAction& backAction();
ForwardAction& forwardAction();
StripRedundantSpaceAction& stripRedundantSpaceAction();
ViewLogAction& viewLogAction();
OpenCssDirectoryAction& openCssDirectoryAction();
OpenImagesDirectoryAction& openImagesDirectoryAction();
OpenDatabaseDirectoryAction& openDatabaseDirectoryAction();
OpenTemplateDirectoryAction& openTemplateDirectoryAction();
OpenLocaleDirectoryAction& openLocaleDirectoryAction();
OpenDownloadDirectoryAction& openDownloadDirectoryAction();

}  // namespace tarnwick
