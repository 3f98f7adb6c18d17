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
    MainWindow::BusyOperation operation(
        window,
        [&running, window] {
            const std::string& why = window->busyStopReason();
            if (running)
                running->cancel(why, why == MainWindow::kStopClosing ? "Cancel or closing again" : "Cancel");
        },
        [&running] {
            if (running)
                running->giveUp();
        });
    auto start = std::chrono::steady_clock::now();
    bool connected = false;
    bool complete = false;
    bool cancelled = false;
    int sentFiles = 0;
    int failedFiles = 0;
    std::string lastError;
    std::string cause;
    std::string givenUp;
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
            connected = uploader.connect();
            sent = connected && uploader.upload(true);
        } catch (const std::exception& e) {
            config::logger().error("UploadAction catch {}", e.what());
        }
        // The sync files are written back whatever became of the transfer.
        bool finished = uploader.finish();
        cancelled = uploader.cancelled();
        sentFiles = uploader.sentCount();
        failedFiles = uploader.failedCount();
        lastError = uploader.lastError();
        cause = uploader.cause();
        givenUp = uploader.givenUpFile();
        complete = sent && finished && !cancelled && failedFiles == 0;
    } catch (const std::exception& e) {
        config::logger().error("UploadAction catch {}", e.what());
        lastError = cause = e.what();
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::string now = formatTime(std::chrono::system_clock::now());
    // Neither a failed nor a stopped upload is called "done"; either says so last, or the line
    // would go on showing the last file sent.
    const std::string& why = window->busyStopReason();
    if (cancelled) {
        std::string what = why.empty() ? std::string("upload cancelled") : "upload stopped: " + why;
        if (!givenUp.empty())
            what += "; " + givenUp + " was given up half-sent: the server keeps a cut copy until the next upload";
        setStatus(fmt::format("{}\t\tfiles sent: {}\t\t {:.4f} seconds\t\t{}", what, sentFiles, seconds, now));
        config::logger().info("{}, files sent: {}", what, sentFiles);
    } else if (complete) {
        setStatus(fmt::format("upload HTML done\t\t {:.4f} seconds\t\t{}", seconds, now));
    } else {
        std::string what = connected ? fmt::format("{} files not sent", failedFiles) : std::string("not connected");
        // The failure that explains the rest: after a lost connection every later file fails
        // with "not connected", which says nothing of why.
        showStatusError(fmt::format("upload failed: {}\t\t{}\t\t {:.4f} seconds\t\t{}", what, cause, seconds, now));
        config::logger().error("upload failed: {}, cause: {}, last error: {}", what, cause, lastError);
    }
}

}  // namespace tarnwick::commands
