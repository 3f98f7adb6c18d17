// Progress and Cancel of a long operation (the upload), as the window's status line offers
// them. The engine only sees this interface; the window implements it, tests record it.
#pragma once

#include <string>

namespace tarnwick::engine {

class ProgressMonitor {
public:
    static constexpr int UNKNOWN = -1;
    virtual ~ProgressMonitor() = default;
    // Starts a task of `totalWork` units (UNKNOWN when not known) and shows the progress part.
    virtual void beginTask(const std::string& name, int totalWork) = 0;
    virtual void setTaskName(const std::string& name) = 0;
    virtual void subTask(const std::string& name) = 0;
    virtual void worked(int work) = 0;
    // Ends the task and hides the progress part.
    virtual void done() = 0;
    // True once the user pressed Cancel (until the next beginTask).
    virtual bool isCanceled() const = 0;
    virtual void setCanceled(bool canceled) = 0;
};

// The status line that owns the monitor: one message at a time, each replacing the one before.
class StatusLine {
public:
    virtual ~StatusLine() = default;
    virtual void setMessage(const std::string& text) = 0;
    // The message shown with an image; `image` is a file name of the image registry.
    virtual void setMessage(const std::string& image, const std::string& text) = 0;
    virtual ProgressMonitor& progressMonitor() = 0;
};

}  // namespace tarnwick::engine
