// The uploader: publishes one node, its ancestors' pages, the style sheets of its template,
// the images and downloads to the site's FTP server, each file only when its modification time
// differs from the stamp in its sync file. The sync files belong to one server target (host,
// port, user, remote path, recorded beside them): for another target everything is sent again.
// Nothing whose real path (links resolved) lies outside the output folder is read or sent.
//
// One object serves one Upload command, used in this order: construct it for the node,
// connect(); upload(true) only when connect() gave true; finish() in every case (it writes
// the four sync files and the target record and closes the connection, and reports its own
// failure); destroy it. The destructor writes nothing and never throws.
//
// Everything runs on the user-interface thread. Between its steps the uploader waits with
// the message-dispatching wait, so every other handler may run inside connect() and
// upload(): they may change the tree or the settings (the uploader copied every setting and
// local path it uses when it was made, and holds the nodes it walks), press Cancel, or have
// the owner call cancel() (leaving the program, switching sites and deleting nodes do,
// through the main window's busy operation). Either way the file in hand runs to its end with
// the same bounded wait for the server's confirmation as any file, and is stamped once the
// server confirmed it; then the walk stops before the next file. Meanwhile the status line says
// that the upload is finishing that file and, once it is handed over, at most how long the
// wait may last. Only a second Cancel (or giveUp(), which closing the window again calls)
// gives the file up at once: its transfer is reset, so the server keeps a cut copy until the
// next upload sends it again, and the status line and the log say so. While the wait for a
// confirmation lasts longer than the time-out, the status line says how much longer it may
// last. Only the owner may destroy the object, and never from inside one of those waits.
#pragma once

#include "platform/ftp/FtpClient.h"
#include "tarnwick/db/tree/TreeGuiNodeFwd.h"
#include "tarnwick/engine/ProgressMonitor.h"
#include "tarnwick/upload/SyncFiles.h"

#include <fmt/format.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tarnwick::upload {

using db::tree::NodePtr;
using db::tree::TreeGuiNode;

// The FTP connection of an upload: the platform client with the configured time-out (in
// seconds) on every connect, reply and transfer.
class FTP : public platform::ftp::FtpClient {
public:
    explicit FTP(int timeoutSeconds);
};

class Upload {
public:
    // Waits about that many milliseconds while events are dispatched.
    using Wait = std::function<void(int ms)>;

    // Copies the FTP settings, the output folder, the file extension and the style-sheet, image
    // and download folders, then reads the four sync files and the target record. `statusLine`
    // must outlive the object. `wait` is the message-dispatching wait; tests pass a shorter
    // one. Throws std::runtime_error when there is no configuration or the stored password
    // cannot be opened (the message says why), and std::logic_error while another upload
    // object exists.
    Upload(NodePtr node, engine::StatusLine& statusLine, Wait wait = {});
    virtual ~Upload();
    Upload(const Upload&) = delete;
    Upload& operator=(const Upload&) = delete;

    // Logs in and enters the remote folder; true when that worked and nobody cancelled.
    virtual bool connect();
    // Sends the ancestors' pages, the style sheets, images and downloads, then the node's
    // page and, with recursive, its subtree: a draft's own page is never sent, the published
    // nodes below it are (the compiler builds and links them). The result is that of the
    // node's own page (for a draft: whether its subtree was walked to the end).
    virtual bool upload(bool recursive);
    // Writes the four sync files (post, css, image, other) and the target record they describe,
    // and closes the connection. A file that cannot be written is logged and shown ("finish
    // catch ..."); the others are still written. True when all were written. After a failed
    // connection to a new target the old target's records are kept as they were read.
    bool finish();

    // Shows the message as the status line's message, with the warning image when not ok;
    // the next message replaces it. Returns ok.
    bool report(const std::string& message, bool ok);

    // Stops the upload as the user's Cancel does: a transfer in flight completes and is
    // stamped, no further file is started, and no further wait for the server is made. `why`
    // is shown while the file in hand finishes ("upload stopped: " + why), with `howToGiveUp`
    // (what the user does to give that file up). Later calls change nothing.
    void cancel(const std::string& why = {}, const std::string& howToGiveUp = "Cancel");
    // Gives the file in hand up at once (after a cancel, while it finishes): its transfer is
    // reset and it stays unstamped. Nothing when no file is in hand.
    void giveUp();
    // The user cancelled (or cancel() was called).
    bool cancelled() const { return cancelled_; }
    // Files sent and stamped, and files that could not be sent: a failed transfer (the file
    // keeps its old stamp), a published node's missing page, an error while handling a page,
    // a file, folder or sync file skipped because it leads outside the output folder.
    int sentCount() const { return sent_; }
    int failedCount() const { return failed_; }
    // The text of the last failure reported ("" when none).
    const std::string& lastError() const { return lastError_; }
    // The failure that explains the others: the one in which the connection was lost, else the
    // first counted failure, else the last failure reported ("" when none).
    const std::string& cause() const;
    // The remote name of the file given up half-sent ("" when none).
    const std::string& givenUpFile() const { return givenUpFile_; }

private:
    // Reads once more after the last command: false (reported as step + " failed " + the
    // reply) when the server sent anything, false when the user cancelled.
    bool nothingMoreFrom(const std::string& step);
    bool uploadNode(const NodePtr& node, bool recursive);
    // uploadNode of every child, each with its subtree; false when cancelled.
    bool uploadChildren(const NodePtr& node);
    bool uploadCss();
    bool uploadImage();
    bool uploadOther();
    bool uploadGroup(const std::string& folder, SyncDocument& document, fmt::format_string<std::string> logFormat);
    bool uploadFile(const std::string& localPath, SyncDocument& document);
    bool sendFile(const std::string& localPath, const std::string& remote, SyncDocument& document);
    bool uploadProgress(std::int64_t sentSoFar);
    // The wait for the server's confirmation of a file: noted when it begins; once it lasts
    // longer than the time-out the status line says so and how long it may still last.
    void watchConfirmation(const platform::ftp::ConfirmationWait& wait);
    SyncTarget target() const;
    // Counts a failure and shows and logs its text.
    void fail(const std::string& text);
    void countFailure(const std::string& text);
    // Keeps `text` as the cause when the connection, there before, was lost in its step.
    void noteLostConnection(bool wasConnected, const std::string& text);
    // The status line's text while the cancelled file in hand finishes, with its state.
    std::string finishingMessage(const std::string& state) const;
    void announceFinishing();
    // True when the path's real location (links resolved) lies inside the output folder;
    // otherwise the path is named in a warning and counted failed.
    bool insideOutput(const std::string& path);
    // Reads a sync file unless it leads outside the output folder.
    void readSyncFile(SyncDocument& document, const std::string& path);
    // The target record differs from this upload's target: the sync documents are emptied
    // (everything goes out again) and the status line says so.
    void startAfresh();
    void ensureRemoteFolders(const std::string& remoteFolder, SyncDocument& document);
    void makeRemoteFolder(const std::string& remoteFolder, SyncDocument& document);

    // The path relative to the output folder with "/"; throws for a path outside it or a
    // name that could not travel as one FTP argument.
    std::string remoteName(const std::string& localPath) const;
    // Takes the monitor's Cancel: before or between files it stops the walk; during a file the
    // first lets it finish (and frees the button again), the next gives it up. The cancelled
    // field stays set.
    void pollCancel();
    void pause(int ms);

    std::string host_;
    int port_ = 21;
    std::string remotePath_;
    std::string outputFolder_;
    // The copies of the local paths made at construction (see the header's first lines).
    std::string fileExtension_;
    std::string cssFolder_;
    std::string imagesFolder_;
    std::string downloadFolder_;
    // The output folder with every link resolved.
    std::filesystem::path realOutput_;
    std::string userName_;
    std::string password_;
    int timeout_ = 5;
    NodePtr node_;
    std::optional<FTP> connection_;
    SyncDocument post_;
    SyncDocument css_;
    SyncDocument image_;
    SyncDocument other_;
    engine::StatusLine& statusLine_;
    engine::ProgressMonitor& monitor_;
    Wait wait_;
    bool cancelled_ = false;
    // Set by cancel(): also skips the remaining network steps.
    bool stopped_ = false;
    // A file is being stored: a Cancel waits for its end.
    bool transferring_ = false;
    // Its whole file is handed over and the server's confirmation awaited.
    bool confirming_ = false;
    // The file in hand was given up; why the owner stopped the upload, and how the user gives
    // the file in hand up.
    bool givenUp_ = false;
    std::string stopReason_;
    std::string giveUpHint_ = "Cancel";
    // The target record names another target (or none while records exist); `afresh_` once
    // the documents were emptied for this upload's target.
    bool targetChanged_ = false;
    bool afresh_ = false;
    int sent_ = 0;
    int failed_ = 0;
    std::string lastError_;
    std::string firstFailure_;
    std::string connectionLost_;
    std::string givenUpFile_;
    // The file being sent, for the progress callback and the confirmation's wait.
    std::string currentPath_;
    std::string currentRemote_;
    std::int64_t currentSize_ = 0;
    std::int64_t bytesReported_ = 0;
};

}  // namespace tarnwick::upload
