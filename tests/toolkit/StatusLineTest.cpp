/*
 * Checks a status line that shows a message, an error with an icon over that message, and a
 * progress part with a cancel button. Text given before createControl is kept and shown once the
 * widgets exist. An error hides the plain message until it is cleared with an empty text, and the
 * icon comes from the ImageRegistry passed in. The progress monitor shows its bar and cancel
 * button only while a task runs. Cancel stays set until the next beginTask.
 */
#include "platform/toolkit/ImageRegistry.h"
#include "platform/toolkit/StatusLineManager.h"
#include "support/ui/UiTestEnv.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

using platform::toolkit::ImageDescriptor;
using platform::toolkit::ImageRegistry;
using platform::toolkit::StatusLineManager;
using ProgressMonitor = platform::toolkit::StatusLineManager::ProgressMonitor;

namespace {
const std::string kIcons = TARNWICK_SOURCE_DIR "/src/tarnwick/ui/icons/";
}

TEST(StatusLine, AnErrorShowsOverTheMessageUntilCleared)
{
    tarnwick::test::ensureApp();
    ImageRegistry images;
    images.put("priorityHigh.gif", ImageDescriptor::createFromFile(kIcons + "priorityHigh.gif"));
    // The registry lets setErrorMessage look up its icon by key.
    StatusLineManager status(&images);
    // Reports made before the widget exists are shown once it does.
    status.setMessage("saved\tID: 3");
    QWidget window;
    status.createControl(&window);
    EXPECT_EQ(status.messageLabel()->text(), "saved    ID: 3");
    EXPECT_EQ(status.messageLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(status.imageLabel()->isHidden());

    status.setErrorMessage("priorityHigh.gif", "<b>not saved</b>");
    EXPECT_EQ(status.messageLabel()->text(), "<b>not saved</b>");
    EXPECT_FALSE(status.imageLabel()->isHidden());
    EXPECT_FALSE(status.imageLabel()->pixmap().isNull());

    // A message set while an error is shown is stored but not displayed; getShownText still
    // returns the error.
    status.setMessage("later");
    EXPECT_EQ(status.getShownText(), "<b>not saved</b>");
    // An empty error text clears the error, brings back the stored message "later" and hides the
    // icon.
    status.setErrorMessage("priorityHigh.gif", "");
    EXPECT_EQ(status.messageLabel()->text(), "later");
    EXPECT_TRUE(status.imageLabel()->isHidden());
}

TEST(StatusLine, ProgressPartAndCancel)
{
    tarnwick::test::ensureApp();
    StatusLineManager status;
    QWidget window;
    status.createControl(&window);
    ProgressMonitor& monitor = status.getProgressMonitor();
    EXPECT_TRUE(status.progressBar()->isHidden());
    EXPECT_TRUE(status.cancelButton()->isHidden());

    // With a total of 4 and 3 worked, the bar reads 3 of 4.
    monitor.beginTask("upload", 4);
    monitor.subTask("index.html");
    monitor.worked(3);
    EXPECT_FALSE(status.progressBar()->isHidden());
    EXPECT_FALSE(status.cancelButton()->isHidden());
    EXPECT_EQ(status.progressBar()->maximum(), 4);
    EXPECT_EQ(status.progressBar()->value(), 3);
    // The task label joins the task name and the subtask with ": ".
    EXPECT_EQ(status.taskLabel()->text(), "upload: index.html");

    // Clicking cancel sets the flag and disables the button so it cannot be pressed twice.
    status.cancelButton()->click();
    EXPECT_TRUE(monitor.isCanceled());
    EXPECT_FALSE(status.cancelButton()->isEnabled());
    // Cancel stays set until the next task.
    monitor.worked(1);
    EXPECT_TRUE(monitor.isCanceled());
    monitor.done();
    EXPECT_TRUE(status.progressBar()->isHidden());
    EXPECT_TRUE(monitor.isCanceled());

    // beginTask clears the cancel flag and enables the button again; UNKNOWN sets the bar's
    // maximum to 0, which Qt draws as a busy indicator.
    monitor.beginTask("again", ProgressMonitor::UNKNOWN);
    EXPECT_FALSE(monitor.isCanceled());
    EXPECT_TRUE(status.cancelButton()->isEnabled());
    EXPECT_EQ(status.progressBar()->maximum(), 0);  // busy indicator
}
