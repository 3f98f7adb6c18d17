/*
 * Runs one FTP upload of a node's published pages together with the CSS, image and download
 * folders, sending only files whose modification time differs from the stamp kept in the matching
 * sync file. The constructor copies the settings, reads the four sync files, decides whether the
 * recorded server target changed, wires the connection's interrupt and confirmation callbacks to
 * the cancel flags, and becomes the single active uploader. connect logs in, moves to the remote
 * folder and empties the documents when the target changed. upload then walks the files, and
 * finish writes the documents and the target file. Cancel works in two stages: the first press
 * lets the file in hand finish, and a second press gives that file up.
 */
#include "tarnwick/upload/Upload.h"

#include "tarnwick/compileHtml/Utils.h"
#include "tarnwick/utils/PageData.h"

#include "corvel/sys/win32/Process.h"
#include "platform/io/ReadFile.h"
#include "platform/store/PreferenceStore.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/config/Logger.h"
#include "tarnwick/config/Secret.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/templates/TemplatesGuiNode.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/utils/Fields.h"
#include "tarnwick/utils/Nodes.h"

#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace tarnwick::upload {

namespace {

constexpr const char* kWarningImage = "priorityHigh.gif";
// The time-out's field as the FTP Server page of Options shows it.
constexpr const char* kTimeoutField = "Timeout Seconds";

// Fixed waits between the steps (milliseconds).
constexpr int kWaitBeforeLogin = 1000;
constexpr int kWaitAfterLogin = 3000;
constexpr int kWaitAfterCd = 1000;
constexpr int kWaitBeforeTransfer = 50;
constexpr int kWaitAfterTransfer = 500;
constexpr int kWaitPerBlock = 100;
constexpr int kWaitAfterMkdir = 100;

// The one uploader that exists: a second would read and write the same sync files.
Upload* g_active = nullptr;

config::Config& configuration()
{
    // Throws instead of returning null, so an Upload is never built without settings.
    config::Config* c = config::config();
    if (!c)
        throw std::runtime_error("the configuration is not loaded");
    return *c;
}

int clampToInt(std::int64_t n)
{
    // Keeps values in 0..INT_MAX for the monitor's int work units; e.g. a 3 GiB size reports
    // INT_MAX and a negative delta reports 0.
    return static_cast<int>(std::clamp<std::int64_t>(n, 0, INT_MAX));
}

std::string withoutTrailingSlashes(std::string path)
{
    // A lone '/' is kept so the filesystem root stays a path; e.g. "/out///" gives "/out" and "/"
    // stays "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Ends the monitor's task however the scope is left.
class TaskDone {
public:
    explicit TaskDone(engine::ProgressMonitor& monitor) : monitor_(monitor) {}
    ~TaskDone()
    {
        // done() may throw, and a destructor must not let that escape, so the exception is
        // swallowed.
        try {
            monitor_.done();
        } catch (...) {
        }
    }
    TaskDone(const TaskDone&) = delete;
    TaskDone& operator=(const TaskDone&) = delete;

private:
    engine::ProgressMonitor& monitor_;
};

}  // namespace

FTP::FTP(int timeoutSeconds)
{
    // Seconds become milliseconds in 64 bits, so large settings do not overflow int.
    setTimeout(std::chrono::milliseconds(static_cast<std::int64_t>(timeoutSeconds) * 1000));
}

Upload::Upload(NodePtr node, engine::StatusLine& statusLine, Wait wait)
    : node_(std::move(node)), statusLine_(statusLine), monitor_(statusLine.progressMonitor()), wait_(std::move(wait))
{
    if (!node_)
        throw std::invalid_argument("no node to upload");
    // Checked before anything is read. g_active is set only at the end of the constructor, after
    // the last step that can throw, so a failed construction leaves no active uploader behind.
    if (g_active)
        throw std::logic_error("an upload is already running");
    if (!wait_)
        wait_ = corvel::sys::win32::waitPumping;
    config::Config& c = configuration();
    // A stored password that cannot be opened reads as empty: the server must not be offered
    // that, and the user must hear why the upload cannot start.
    if (std::string unreadable = config::unreadablePasswordMessage(); !unreadable.empty())
        throw std::runtime_error(unreadable);
    // Every setting is copied once, and target() is rebuilt from these copies, so the whole upload
    // and the saved target file use the same values.
    host_ = c.ftpHost();
    port_ = c.ftpPort();
    remotePath_ = c.remotePath();
    userName_ = c.ftpUsername();
    password_ = c.ftpPassword();
    timeout_ = c.ftpTimeout();
    outputFolder_ = c.outputDirectory();
    // Options changed during the upload must not move the files under it.
    fileExtension_ = c.fileExtension();
    cssFolder_ = compileHtml::cssFolder(*node_, outputFolder_);
    imagesFolder_ = compileHtml::imagesFolder(outputFolder_);
    downloadFolder_ = compileHtml::downloadFolder(outputFolder_);
    std::error_code ec;
    realOutput_ = fs::weakly_canonical(fs::path(withoutTrailingSlashes(outputFolder_)), ec);

    // Read before the target check: when there is no target file, that check asks whether any of
    // these documents holds records.
    readSyncFile(post_, postSyncPath(outputFolder_));
    readSyncFile(css_, cssSyncPath(outputFolder_));
    readSyncFile(image_, imageSyncPath(outputFolder_));
    readSyncFile(other_, otherSyncPath(outputFolder_));

    // The records describe the target named beside them. Without that record, records of
    // an unknown target are not trusted either.
    std::string targetPath = syncTargetPath(outputFolder_);
    std::optional<std::string> recorded;
    std::string why;
    // The target file is read only if it exists (a dangling link counts, through symlink_status)
    // and resolves inside the output folder. A file that cannot be read is logged and treated as
    // absent.
    if (fs::exists(fs::symlink_status(targetPath, ec)) && insideOutput(targetPath) &&
        !(recorded = platform::io::readWholeFile(targetPath, why)))
        config::logger().error("Upload catch {} cannot be read: {}", targetPath, why);
    // With a target file, any byte difference from the current target means a new server; e.g.
    // only the port changing from 21 to 2121 is enough. Without one, any existing record belongs
    // to an unknown target. Either way everything is sent again.
    if (recorded)
        targetChanged_ = *recorded != target().text();
    else
        targetChanged_ = post_.hasRecords() || css_.hasRecords() || image_.hasRecords() || other_.hasRecords();

    connection_.emplace(timeout_);
    // Cancel ends any wait for the server at once, except the transfer of the file in hand,
    // which runs to its end with its usual bound unless that file is given up.
    connection_->setInterrupt([this] {
        // The connection calls this while it waits. During a transfer only a give-up interrupts
        // it; otherwise any cancel does.
        pollCancel();
        return transferring_ ? givenUp_ : cancelled_;
    });
    connection_->setConfirmationWatch([this](const platform::ftp::ConfirmationWait& wait) { watchConfirmation(wait); });
    // Clears a Cancel left on the shared monitor by earlier use.
    monitor_.setCanceled(false);
    g_active = this;
}

Upload::~Upload()
{
    // Only the uploader that registered itself clears the slot.
    if (g_active == this)
        g_active = nullptr;
    if (connection_)
        connection_->close();
    // Overwrites the password's bytes with zeros before the string releases its buffer.
    sodium_memzero(password_.data(), password_.size());
}

void Upload::cancel(const std::string& why, const std::string& howToGiveUp)
{
    // Only the first call counts, so its reason and hint stay. The finishing notice appears only
    // when a file is in transfer and no cancel was already in force.
    if (stopped_)
        return;
    stopped_ = true;
    bool announce = transferring_ && !cancelled_;
    cancelled_ = true;
    stopReason_ = why;
    giveUpHint_ = howToGiveUp;
    if (announce)
        announceFinishing();
}

void Upload::giveUp()
{
    // Takes effect only during a transfer and only once. Setting givenUp_ makes the interrupt
    // return true, which cuts the current transfer.
    if (!transferring_ || givenUp_)
        return;
    cancelled_ = true;
    givenUp_ = true;
}

void Upload::pollCancel()
{
    // Between files a Cancel just sets cancelled_. During a transfer the first Cancel sets
    // cancelled_, clears the monitor's flag so the button can be pressed again, and announces the
    // finish. A Cancel seen while cancelled_ is already set gives the file up.
    if (!monitor_.isCanceled())
        return;
    if (!transferring_) {
        cancelled_ = true;
        return;
    }
    if (cancelled_) {
        // Cancel once more while the file in hand is finishing: the user gives it up.
        giveUp();
        return;
    }
    // The file in hand completes; the button is free again, to give it up.
    cancelled_ = true;
    monitor_.setCanceled(false);
    announceFinishing();
}

std::string Upload::finishingMessage(const std::string& state) const
{
    // stopped_ is set only by cancel(), and it swaps the hint "Cancel again" for the owner's
    // giveUpHint_. E.g. with no reason: "upload cancelled: finishing a.html, 1000 of 5000 bytes
    // sent; Cancel again gives it up ...".
    std::string what = stopReason_.empty() ? std::string("upload cancelled") : "upload stopped: " + stopReason_;
    return fmt::format("{}: finishing {}, {}; {} gives it up (cut on the server until the next upload)",
                       what, currentRemote_, state, stopped_ ? giveUpHint_ : std::string("Cancel again"));
}

void Upload::announceFinishing()
{
    if (confirming_)
        return;  // the confirmation's watch says it within a second
    report(finishingMessage(fmt::format("{} of {} bytes sent", bytesReported_, currentSize_)), true);
}

const std::string& Upload::cause() const
{
    // A lost connection comes first, since it explains the failures after it. Next comes the first
    // counted failure, then the last error shown.
    if (!connectionLost_.empty())
        return connectionLost_;
    return firstFailure_.empty() ? lastError_ : firstFailure_;
}

void Upload::countFailure(const std::string& text)
{
    ++failed_;
    if (firstFailure_.empty())
        firstFailure_ = text;
}

void Upload::noteLostConnection(bool wasConnected, const std::string& text)
{
    // Keeps only the first step that turned a live connection into a dead one. A connection that
    // was already down before the step does not count.
    if (wasConnected && connection_ && !connection_->isConnected() && connectionLost_.empty())
        connectionLost_ = text;
}

SyncTarget Upload::target() const { return SyncTarget{host_, port_, userName_, remotePath_}; }

void Upload::fail(const std::string& text)
{
    countFailure(text);
    report(text, false);
    config::logger().error("{}", text);
}

bool Upload::insideOutput(const std::string& path)
{
    std::error_code ec;
    fs::path real = fs::weakly_canonical(fs::path(path), ec);
    // weakly_canonical resolves links and ".." before the comparison, so a link inside the folder
    // that points out of it is refused. The folder itself ("."), any path starting with "..", and
    // any resolution error all count as outside. A refusal counts as a failure.
    fs::path relative = ec ? fs::path() : real.lexically_relative(realOutput_);
    bool inside = !relative.empty() && relative != "." && *relative.begin() != "..";
    if (!inside)
        fail("skipped " + path + ": it leads outside the output folder");
    return inside;
}

void Upload::readSyncFile(SyncDocument& document, const std::string& path)
{
    std::error_code ec;
    // A missing file is parsed, which gives an empty document. An existing one is parsed only if
    // it resolves inside the output folder; otherwise the document keeps only its root.
    if (!fs::exists(fs::symlink_status(path, ec)) || insideOutput(path))
        document.parse(path);
    document.ensureSyncRoot();
}

void Upload::startAfresh()
{
    for (SyncDocument* document : {&post_, &css_, &image_, &other_})
        document->reset();
    // afresh_ lets finish write the new target file, since the emptied documents now describe the
    // new server.
    afresh_ = true;
    report("new server target: sending all files", true);
    config::logger().info("new server target {}:{}{}: sending all files", host_, port_, remotePath_);
}

void Upload::pause(int ms)
{
    wait_(ms);
    // Polls after every wait, so a Cancel pressed during the wait is seen at once.
    pollCancel();
}

bool Upload::report(const std::string& message, bool ok)
{
    // Returns ok so callers can report and return in one step. Only a failure shows the warning
    // image and updates lastError_.
    if (ok) {
        statusLine_.setMessage(message);
    } else {
        statusLine_.setMessage(kWarningImage, message);
        lastError_ = message;
    }
    return ok;
}

bool Upload::connect()
{
    try {
        if (stopped_)
            return false;
        // Clears a stale cancel and sets up a task of 100 units: 30 before login, 40 after it, 30
        // after cd. TaskDone ends the task on every return or throw.
        monitor_.setCanceled(false);
        monitor_.beginTask("connect", 100);
        TaskDone done(monitor_);
        monitor_.worked(30);
        report("connecting... " + host_, true);
        pause(kWaitBeforeLogin);
        if (stopped_)
            return false;

        connection_->setPassive();
        try {
            // Errors from login are reported here without logging; the outer catch both reports
            // and logs.
            connection_->connectAndLogin(host_, userName_, password_, port_);
        } catch (const platform::ftp::FtpCancelled&) {
            cancelled_ = true;
            return false;
        } catch (const std::exception& e) {
            report("connect to " + host_ + " catch " + e.what(), false);
            return false;
        }
        if (stopped_)
            return false;
        if (!nothingMoreFrom("connect to " + host_))
            return false;

        monitor_.worked(40);
        report("connected to " + host_, true);
        pause(kWaitAfterLogin);
        if (stopped_)
            return false;

        connection_->changeDirectory(remotePath_);
        if (!nothingMoreFrom("cd " + remotePath_))
            return false;

        monitor_.worked(30);
        report("cd " + remotePath_, true);
        // The documents are emptied only after cd succeeded, so a failed connect leaves them as
        // they were read.
        if (targetChanged_)
            startAfresh();
        pause(kWaitAfterCd);
        return !cancelled_;
    } catch (const platform::ftp::FtpCancelled&) {
        cancelled_ = true;
        return false;
    } catch (const std::exception& e) {
        std::string text = "connect to " + host_ + " catch " + e.what();
        report(text, false);
        config::logger().error("connect to {} catch {}", host_, e.what());
        return false;
    }
}

bool Upload::nothingMoreFrom(const std::string& step)
{
    // A server that says more after a command is not one we understand. Nothing within the
    // time-out reads as "500", so this read costs one time-out.
    platform::ftp::Reply extra = connection_->readReply();
    // Any real reply fails the step; e.g. a stray reply arriving after cd stops the connect.
    if (extra.code != "500") {
        report(step + " failed " + extra.text, false);
        return false;
    }
    pollCancel();
    return !cancelled_;
}

bool Upload::upload(bool recursive)
{
    try {
        NodeList ancestors;
        // Ancestors are collected nearest first and uploaded in that order, each as its own page
        // only (recursive false), before the groups and the node.
        for (NodePtr p = node_->parentNode(); p; p = p->parentNode())
            ancestors.push_back(p);
        for (const NodePtr& ancestor : ancestors)
            uploadNode(ancestor, false);

        TaskDone done(monitor_);
        uploadCss();
        uploadImage();
        uploadOther();
        // Only the node's own result is returned; failures in the ancestors and the groups are
        // counted and reported, not returned.
        return uploadNode(node_, recursive);
    } catch (const std::exception& e) {
        config::logger().error("upload catch {}", e.what());
        return false;
    }
}

bool Upload::uploadNode(const NodePtr& node, bool recursive)
{
    pollCancel();
    if (cancelled_)
        return false;
    // A draft has no page, but the compiler builds the published nodes below it and links
    // them from the home page and the recent-entry lists: they go out with the rest.
    if (!isPublished(node))
        return recursive && uploadChildren(node);
    std::string path;
    try {
        std::optional<std::string> file = tarnwick::getOutputFile(*node, outputFolder_, fileExtension_);
        path = file.value_or(std::string());
        std::error_code ec;
        // A missing output name or something that is not a regular file stops this node and,
        // through the early return, the pages below it.
        if (!file || !fs::is_regular_file(path, ec)) {
            // Its page and the pages below it stay unsent: a failure, not a skip.
            countFailure("File not exists " + path);
            report("File not exists " + path, false);
            return false;
        }
        uploadFile(path, post_);
        if (cancelled_)
            return false;
        if (recursive)
            uploadChildren(node);
        return true;
    } catch (const std::exception& e) {
        std::string text = "Upload " + path + " catch " + e.what();
        countFailure(text);
        report(text, true);
        lastError_ = text;
        config::logger().error("{}", text);
        return false;
    }
}

bool Upload::uploadChildren(const NodePtr& node)
{
    // A copy: handlers running inside the waits may add or remove children.
    db::ReadWatch reads;
    NodeList children = node->getChildren();
    // Pages below that a failed read hid are not sent: the upload must not end as "done".
    if (reads.failed()) {
        fail("the pages below " + node->toString() + " are not sent: reading the content database failed: " +
             reads.reason());
        return false;
    }
    for (const NodePtr& child : children)
        uploadNode(child, true);
    return !cancelled_;
}

bool Upload::uploadCss()
{
    return uploadGroup(cssFolder_, css_, "uploadCss catch {}");
}

bool Upload::uploadImage()
{
    return uploadGroup(imagesFolder_, image_, "uploadImage catch {}");
}

bool Upload::uploadOther()
{
    return uploadGroup(downloadFolder_, other_, "uploadOther catch {}");
}

bool Upload::uploadGroup(const std::string& folder, SyncDocument& document,
                         fmt::format_string<std::string> logFormat)
{
    try {
        fs::path dir = withoutTrailingSlashes(folder);
        std::error_code ec;
        if (!fs::is_directory(dir, ec) || !insideOutput(dir.string()))
            return false;
        // Only plain files directly in the folder: sub-folders are not published and a
        // symbolic link could lead anywhere on the disk.
        std::vector<std::string> files;
        std::vector<std::string> links;
        // symlink_status classifies the entry itself, so only regular files that are not links are
        // sent. A link to anything but a directory is reported as skipped; links to directories
        // and other entry types are passed over silently.
        for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
            if (entry.symlink_status().type() == fs::file_type::regular)
                files.push_back(entry.path().string());
            else if (entry.is_symlink() && !entry.is_directory(ec))
                links.push_back(entry.path().string());
        }
        // Sorted so the send order and the failure messages come out the same on every run,
        // whatever order the directory lists them in.
        std::sort(links.begin(), links.end());
        for (const std::string& link : links)
            fail("skipped " + link + ": a symbolic link is not followed");
        if (files.empty())
            return false;
        std::sort(files.begin(), files.end());
        for (const std::string& file : files)
            uploadFile(file, document);
        return true;
    } catch (const std::exception& e) {
        config::logger().error(logFormat, std::string(e.what()));
        return false;
    }
}

bool Upload::uploadFile(const std::string& localPath, SyncDocument& document)
{
    pollCancel();
    if (cancelled_)
        return false;
    // A Cancel pressed between files has already been taken into cancelled_ by pollCancel above,
    // so the flag is cleared for this file's transfer.
    monitor_.setCanceled(false);

    if (!insideOutput(localPath))
        return false;
    currentPath_ = localPath;
    std::error_code ec;
    auto size = fs::file_size(localPath, ec);
    // A size that cannot be read becomes 0, which only affects progress and messages.
    currentSize_ = ec ? 0 : static_cast<std::int64_t>(size);
    bytesReported_ = 0;

    std::string remote;
    try {
        remote = remoteName(localPath);
    } catch (const std::exception& e) {
        fail("uploading " + localPath + " catch " + e.what());
        return false;
    }
    // The folders are made before the send; e.g. "css/a/b.css" needs "css" and "css/a".
    auto slash = remote.rfind('/');
    ensureRemoteFolders(slash == std::string::npos ? std::string() : remote.substr(0, slash), document);
    pollCancel();
    if (cancelled_)
        return false;
    return sendFile(localPath, remote, document);
}

bool Upload::sendFile(const std::string& localPath, const std::string& remote, SyncDocument& document)
{
    bool wasConnected = false;
    try {
        // The stamp is the modification time read before sending: a page rewritten while
        // the upload waits is newer than it and goes out again next time.
        std::int64_t modified = fileStampMillis(localPath);
        pugi::xml_node record = document.findRecord(remote);
        if (record) {
            std::int64_t lastUpload = SyncDocument::recordStamp(record);
            // Any other time is another file: an older one (a copy that kept its time, a
            // restored backup) replaced the one sent.
            if (modified == lastUpload) {
                report(remote + " not changed", true);
                // Returns false without sending, and the record is left as it is.
                config::logger().error("{}, lastUpload {}, modified {}", localPath, lastUpload, modified);
                return false;
            }
            // For a known file the task spans its size in bytes; a new file gets 100 units.
            // uploadProgress reports bytes in both cases.
            monitor_.beginTask(localPath, clampToInt(currentSize_));
            monitor_.worked(5);
            report("uploading... " + remote, true);
        } else {
            monitor_.beginTask(localPath, 100);
            monitor_.worked(5);
            report("uploading " + remote, true);
        }
        pause(kWaitBeforeTransfer);
        if (cancelled_)
            return false;

        // transferring_ switches both the interrupt and pollCancel into finish-this-file mode. It
        // is reset on both the normal and the throwing path, so later waits are cancellable again.
        transferring_ = true;
        confirming_ = false;
        currentRemote_ = remote;
        wasConnected = connection_->isConnected();
        try {
            connection_->storeFile(remote, localPath, [this](std::int64_t sent) { return uploadProgress(sent); });
        } catch (...) {
            transferring_ = confirming_ = false;
            throw;
        }
        transferring_ = confirming_ = false;
        report("uploaded: " + remote, true);
        if (record)
            config::logger().info("upload {}", remote);
        else
            config::logger().info("uploaded {}", remote);

        // Recorded before the wait, so that the record reflects what reached the server
        // whatever happens inside the wait.
        record = document.findRecord(remote);
        if (record)
            document.stampRecord(record, modified);
        else
            document.addFileRecord(remote, modified);
        // Counted only after the record is stamped, so every file counted as sent is also
        // recorded.
        ++sent_;
        pause(kWaitAfterTransfer);
        return true;
    } catch (const platform::ftp::FtpCancelled& e) {
        cancelled_ = true;
        // Only a give-up names the file as left cut on the server; a cancel outside a transfer is
        // reported as an ordinary stop.
        if (givenUp_) {
            givenUpFile_ = remote;
            std::string text = fmt::format("gave up {}: the server keeps a cut copy of it until the next upload sends "
                                           "it again",
                                           remote);
            report(text, false);
            config::logger().error("{}", text);
        } else {
            report("uploading " + remote + " catch " + e.what(), false);
            config::logger().error("uploading {} catch {}", remote, e.what());
        }
        return false;
    } catch (const platform::ftp::FtpUnconfirmed& e) {
        std::string text = "uploading " + remote + " catch " + e.what();
        // Adds the time-out hint only when the server had acknowledged every byte, where a slow
        // confirmation is the likely cause.
        if (e.allAcknowledged())
            text += "; the server had acknowledged the whole file: if it is only slow, raise " + std::string(kTimeoutField) +
                    " on the FTP Server page of Options";
        fail(text);
        noteLostConnection(wasConnected, text);
        return false;
    } catch (const std::exception& e) {
        std::string text = "uploading " + remote + " catch " + e.what();
        fail(text);
        noteLostConnection(wasConnected, text);
        return false;
    }
}

void Upload::watchConfirmation(const platform::ftp::ConfirmationWait& wait)
{
    confirming_ = true;
    // Rounded up so that a wait of 0.2 s shows as 1 s and never as 0.
    auto seconds = std::chrono::ceil<std::chrono::seconds>(wait.atMost).count();
    if (cancelled_)
        report(finishingMessage(fmt::format("at most {} s more", seconds)), true);
    else if (wait.overdue)
        report(fmt::format("uploading {}: the server is still taking the file; waiting at most {} s more for its "
                           "confirmation",
                           currentRemote_, seconds),
               true);
}

bool Upload::uploadProgress(std::int64_t sentSoFar)
{
    // Only the bytes since the last call are added; e.g. calls with 4096 and then 8192 add 4096
    // each time.
    monitor_.worked(clampToInt(sentSoFar - bytesReported_));
    bytesReported_ = sentSoFar;
    if (cancelled_)
        report(finishingMessage(fmt::format("{} of {} bytes sent", sentSoFar, currentSize_)), true);
    else
        report(fmt::format("uploading {}    {}/{}", currentPath_, sentSoFar, currentSize_), true);
    // A Cancel (the user's or the owner's) lets this transfer finish: a file cut half-way
    // would stay on the server in pieces. The walk stops before the next file.
    pause(kWaitPerBlock);
    return true;
}

void Upload::ensureRemoteFolders(const std::string& remoteFolder, SyncDocument& document)
{
    std::vector<std::string> folders;
    // Builds each prefix that ends before a '/', then the whole path; e.g. "a/b/c" gives "a",
    // "a/b", "a/b/c". Each one not yet recorded in this document is made, parents first. An empty
    // name, meaning no folder, is skipped.
    for (auto pos = remoteFolder.find('/'); pos != std::string::npos; pos = remoteFolder.find('/', pos + 1))
        folders.push_back(remoteFolder.substr(0, pos));
    folders.push_back(remoteFolder);
    for (const std::string& folder : folders) {
        if (!folder.empty() && !document.isRecorded(folder))
            makeRemoteFolder(folder, document);
    }
}

void Upload::makeRemoteFolder(const std::string& remoteFolder, SyncDocument& document)
{
    std::string result;
    bool wasConnected = connection_->isConnected();
    try {
        // A non-empty result counts as made and is recorded, so the folder is not made again on
        // later uploads. A failure is not recorded, so the next file in that folder tries again.
        result = connection_->makeDirectory(remoteFolder);
    } catch (const platform::ftp::FtpCancelled&) {
        cancelled_ = true;
        return;
    } catch (const std::exception& e) {
        result.clear();
        noteLostConnection(wasConnected, "make dir " + remoteFolder + " failed: " + e.what());
    }
    if (!result.empty()) {
        document.addFolderRecord(remoteFolder);
        report("Made dir " + remoteFolder, true);
    } else {
        fmt::print("make dir {} returns {}\n", remoteFolder, result);
        report("make dir " + remoteFolder + " failed", false);
        config::logger().error("make dir {} failed", remoteFolder);
    }
    pause(kWaitAfterMkdir);
}

bool Upload::finish()
{
    // All four documents are written even when one write fails. Each write replaces its file
    // atomically, so a failure leaves that old file as it was.
    struct Target {
        const SyncDocument& document;
        std::string path;
    };
    const Target targets[] = {{post_, postSyncPath(outputFolder_)},
                              {css_, cssSyncPath(outputFolder_)},
                              {image_, imageSyncPath(outputFolder_)},
                              {other_, otherSyncPath(outputFolder_)}};
    bool ok = true;
    auto failed = [&](const std::exception& e) {
        ok = false;
        report(std::string("finish catch ") + e.what(), false);
        config::logger().error("finish catch {}", e.what());
    };
    for (const Target& t : targets) {
        try {
            t.document.write(t.path);
        } catch (const std::exception& e) {
            failed(e);
        }
    }
    // Until the documents were emptied for a new target they still describe the old one.
    if (ok && (!targetChanged_ || afresh_)) {
        try {
            platform::store::writeFileAtomically(syncTargetPath(outputFolder_), target().text(), 0644);
        } catch (const std::exception& e) {
            failed(e);
        }
    }
    // Closed here as well as in the destructor.
    if (connection_)
        connection_->close();
    return ok;
}

std::string Upload::remoteName(const std::string& localPath) const
{
    // Purely lexical, without the link resolution insideOutput does. The relative path with '/'
    // separators becomes the remote name; e.g. output "/out/" and "/out/css/a.css" give
    // "css/a.css".
    fs::path base = fs::path(withoutTrailingSlashes(outputFolder_)).lexically_normal();
    fs::path file = fs::path(localPath).lexically_normal();
    fs::path relative = file.lexically_relative(base);
    std::string name = relative.generic_string();
    if (relative.empty() || relative.is_absolute() || name == ".")
        throw std::runtime_error("lies outside the output folder");
    for (const fs::path& part : relative) {
        if (part == "..")
            throw std::runtime_error("lies outside the output folder");
    }
    // CR and LF end an FTP command line, so a name holding either, or NUL, is refused rather than
    // sent.
    if (name.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        throw std::runtime_error("the name holds a line break or NUL");
    return name;
}

}  // namespace tarnwick::upload
