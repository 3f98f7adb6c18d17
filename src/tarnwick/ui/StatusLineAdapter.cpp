/*
 * Passes the engine's status calls on to the toolkit's status line. Both setMessage forms end in
 * replaceMessage, and the one-argument form passes an empty image. The nested Monitor forwards
 * every progress call to the line's own progress monitor, which it fetches again on each call.
 */
#include "tarnwick/ui/StatusLineAdapter.h"

#include "platform/toolkit/StatusLineManager.h"

namespace tarnwick::ui {

using Line = platform::toolkit::StatusLineManager;

// monitor_ is declared after line_, so it is built second, from the same line.
StatusLineAdapter::StatusLineAdapter(Line& line) : line_(line), monitor_(line) {}

void StatusLineAdapter::setMessage(const std::string& text) { setMessage(std::string(), text); }

void StatusLineAdapter::setMessage(const std::string& image, const std::string& text)
{
    // An error left by an earlier command (a failed upload among them) would hide every
    // message of this operation until its end.
    line_.replaceMessage(image, text);
}

void StatusLineAdapter::Monitor::beginTask(const std::string& name, int totalWork)
{
    // Only the engine's UNKNOWN total is translated to the toolkit's UNKNOWN; every other total
    // passes through unchanged.
    line_.getProgressMonitor().beginTask(
        name, totalWork == engine::ProgressMonitor::UNKNOWN ? Line::ProgressMonitor::UNKNOWN : totalWork);
}

void StatusLineAdapter::Monitor::setTaskName(const std::string& name) { line_.getProgressMonitor().setTaskName(name); }
void StatusLineAdapter::Monitor::subTask(const std::string& name) { line_.getProgressMonitor().subTask(name); }
void StatusLineAdapter::Monitor::worked(int work) { line_.getProgressMonitor().worked(work); }
void StatusLineAdapter::Monitor::done() { line_.getProgressMonitor().done(); }
bool StatusLineAdapter::Monitor::isCanceled() const { return line_.getProgressMonitor().isCanceled(); }
void StatusLineAdapter::Monitor::setCanceled(bool canceled) { line_.getProgressMonitor().setCanceled(canceled); }

}  // namespace tarnwick::ui
