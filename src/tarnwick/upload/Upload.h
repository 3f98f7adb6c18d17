// The uploader: publishes one node, its ancestors' pages, the style sheets of its template,
// the images and downloads to the site's FTP server, each file only when it changed since
// the stamp in its sync file.
//
// One object serves one Upload command, used in this order: construct it for the node,
// connect(); upload(true) only when connect() gave true; finish() in every case (it writes
// the four sync files and closes the connection, and reports its own failure); destroy it.
// The destructor writes nothing and never throws.
//
// Everything runs on the user-interface thread. Between its steps the uploader waits with
// the message-dispatching wait, so every other handler may run inside connect() and
// upload(): they may change the tree or the settings (the uploader copied its settings when
// it was made and holds the nodes it walks), press Cancel, or have the owner call cancel()
// (leaving the program, switching sites and deleting nodes do, through the main window's
// busy operation), after which the walk stops before the next file and a transfer in flight
// is abandoned. Only the owner may destroy the object,
// and never from inside one of those waits.
#pragma once

#include "platform/ftp/FtpClient.h"
#include "tarnwick/db/tree/TreeGuiNodeFwd.h"
#include "tarnwick/engine/ProgressMonitor.h"
#include "tarnwick/upload/SyncFiles.h"

#include <fmt/format.h>

#include <cstdint>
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

    // Reads the FTP settings and the output folder, then the four sync files. `statusLine`
    // must outlive the object. `wait` is the message-dispatching wait; tests pass a shorter
    // one. Throws std::runtime_error when there is no configuration and std::logic_error
    // while another upload object exists.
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
    // Writes the four sync files (post, css, image, other) and closes the connection. A file
    // that cannot be written is logged and shown ("finish catch ..."); the others are still
    // written. True when all four were written.
    bool finish();

    // Shows the message (ok) or the message with the warning image (not ok); returns ok.
    bool report(const std::string& message, bool ok);

    // Stops the upload: no further file is started and a transfer in flight is abandoned.
    void cancel();
    // The user cancelled (or cancel() was called).
    bool cancelled() const { return cancelled_; }
    // Files sent and stamped, and files that could not be sent: a failed transfer (the file
    // keeps its old stamp), a published node's missing page, an error while handling a page.
    int sentCount() const { return sent_; }
    int failedCount() const { return failed_; }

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
    void ensureRemoteFolders(const std::string& remoteFolder, SyncDocument& document);
    void makeRemoteFolder(const std::string& remoteFolder, SyncDocument& document);

    // The path relative to the output folder with "/"; throws for a path outside it or a
    // name that could not travel as one FTP argument.
    std::string remoteName(const std::string& localPath) const;
    // Copies the monitor's Cancel into the cancelled field (it stays set).
    void pollCancel();
    void pause(int ms);

    std::string host_;
    int port_ = 21;
    std::string remotePath_;
    std::string outputFolder_;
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
    // Set by cancel(): also abandons a transfer and skips the remaining network steps.
    bool aborted_ = false;
    // A file is being stored: the user's Cancel waits for its end.
    bool transferring_ = false;
    int sent_ = 0;
    int failed_ = 0;
    // The file being sent, for the progress callback.
    std::string currentPath_;
    std::int64_t currentSize_ = 0;
    std::int64_t bytesReported_ = 0;
};

}  // namespace tarnwick::upload
