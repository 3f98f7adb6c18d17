#include "tarnwick/commands/UploadCommand.h"

#include "tarnwick/Actions.h"
#include "tarnwick/Tarnwick.h"
#include "tarnwick/Utils.h"
#include "tarnwick/commands/NodeCommands.h"
#include "tarnwick/config/Logger.h"
#include "tarnwick/db/sites/SiteFolders.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/preference/FtpPage.h"
#include "tarnwick/ui/StatusLineAdapter.h"
#include "tarnwick/upload/Upload.h"

#include <fmt/format.h>

#include <chrono>
#include <exception>
#include <string>
#include <vector>

namespace tarnwick::commands {

namespace {

// An upload runs while the main window's busy operation does (only the upload registers one).
bool uploadRunning()
{
    MainWindow* window = mainWindow();
    return window && window->isBusy();
}

}  // namespace

void uploadCommand()
{
    if (uploadRunning())
        return;
    if (db::sites::refuseSharedUploadTarget("upload HTML"))
        return;
    std::vector<std::string> missing = preference::missingFtpSettings();
    if (!missing.empty()) {
        // The page says what it lacks; otherwise the user only sees the dialog come back.
        preference::setNextFtpPageMessage(preference::missingFtpSettingsMessage(missing));
        optionsAction().openPage("FtpPage");
        preference::setNextFtpPageMessage({});
        return;
    }
    NodePtr node = selectedScope();
    uploadScope(node ? node : db::tree::rootNode());
}

void uploadScope(const db::tree::NodePtr& node, std::function<void(int ms)> wait)
{
    MainWindow* window = mainWindow();
    if (!node || !window || window->isBusy() || !window->getStatusLineManager())
        return;
    // Busy from before the uploader is made until after it is gone: a second upload is refused
    // and a cancel (closing the window, a site switch, a delete) reaches the uploader once it
    // exists.
    upload::Upload* running = nullptr;
    MainWindow::BusyOperation operation(window, [&running] {
        if (running)
            running->cancel();
    });
    auto start = std::chrono::steady_clock::now();
    bool complete = false;
    bool cancelled = false;
    int sentFiles = 0;
    try {
        ui::StatusLineAdapter statusLine(*window->getStatusLineManager());
        upload::Upload uploader(node, statusLine, std::move(wait));
        running = &uploader;
        struct Forget {
            upload::Upload*& running;
            ~Forget() { running = nullptr; }
        } forget{running};
        bool sent = false;
        try {
            sent = uploader.connect() && uploader.upload(true);
        } catch (const std::exception& e) {
            config::logger().error("UploadAction catch {}", e.what());
        }
        // The sync files are written back whatever became of the transfer.
        bool finished = uploader.finish();
        cancelled = uploader.cancelled();
        sentFiles = uploader.sentCount();
        complete = sent && finished && !cancelled && uploader.failedCount() == 0;
    } catch (const std::exception& e) {
        config::logger().error("UploadAction catch {}", e.what());
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A failed upload has reported itself; neither it nor a cancelled one is called "done".
    // A cancelled one says so last, or the line would go on showing the last file sent.
    if (cancelled) {
        setStatus(fmt::format("upload cancelled\t\tfiles sent: {}\t\t {:.4f} seconds\t\t{}", sentFiles, seconds,
                              formatTime(std::chrono::system_clock::now())));
        config::logger().info("upload cancelled, files sent: {}", sentFiles);
    } else if (complete) {
        setStatus(fmt::format("upload HTML done\t\t {:.4f} seconds\t\t{}", seconds,
                              formatTime(std::chrono::system_clock::now())));
    }
}

}  // namespace tarnwick::commands
