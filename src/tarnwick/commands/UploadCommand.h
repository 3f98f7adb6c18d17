// The Upload command: sends the output files of a node (or of the whole site) that changed
// since their last upload to the site's FTP server, and reports the elapsed time.
//
// The upload runs on the user-interface thread and waits between its steps while events are
// dispatched, so every other command may run inside it. The upload is the main window's busy
// operation (MainWindow::isBusy) from before the uploader is made until after it is gone; a
// second upload is refused and the Upload action disabled while it runs. Closing the window,
// switching sites or deleting a node stops the waiting upload through that busy operation: the
// file being sent completes and is stamped, then the upload ends and says why; closing the
// window again gives that file up (the server keeps a cut copy until the next upload). Nothing
// here throws.
#pragma once

#include "tarnwick/db/tree/TreeGuiNodeFwd.h"

#include <functional>

namespace tarnwick::commands {

// UploadAction.run: refused while an upload runs, and with the status line saying why while the
// site's settings could not be read or its folders meet another site's; with incomplete FTP
// settings the preference dialog opens at the FTP page, whose message names the missing
// settings; else uploadScope of
// the selected node when a tree item lies under the last cursor location, otherwise of the
// root (the whole site).
void uploadCommand();
// Uploads the node, its ancestors' pages, the style sheets, images and downloads and the
// node's subtree. `wait` replaces the uploader's fixed waits (tests); empty: the program's.
// Ends with the status text "upload HTML done" only when everything went out; a cancelled
// upload ends with "upload cancelled" (stopped by the window: "upload stopped: " and why) and
// the number of files sent (and the file given up half-sent, if any); a failed one with
// "upload failed: " and the number of files not sent (or "not connected") next to the failure
// that explains them (the one that lost the connection, else the first), as a status-line
// error. Each is logged.
void uploadScope(const db::tree::NodePtr& node, std::function<void(int ms)> wait = {});

}  // namespace tarnwick::commands
