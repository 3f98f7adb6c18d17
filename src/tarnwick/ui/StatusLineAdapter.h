// The window's status line as the engine sees it: the uploader reports its messages (warnings
// with an image) and progress through the engine's StatusLine, and this adapter passes them to
// the toolkit's status line, so the toolkit need not know the engine. Each message replaces an
// error message left on the line, as the window's own status reports do. It holds the line by
// reference: it lives no longer than the operation it serves.
#pragma once

#include "tarnwick/engine/ProgressMonitor.h"

namespace platform::toolkit {
class StatusLineManager;
}

namespace tarnwick::ui {

class StatusLineAdapter final : public engine::StatusLine {
public:
    explicit StatusLineAdapter(platform::toolkit::StatusLineManager& line);
    StatusLineAdapter(const StatusLineAdapter&) = delete;
    StatusLineAdapter& operator=(const StatusLineAdapter&) = delete;

    void setMessage(const std::string& text) override;
    void setMessage(const std::string& image, const std::string& text) override;
    engine::ProgressMonitor& progressMonitor() override { return monitor_; }

private:
    class Monitor final : public engine::ProgressMonitor {
    public:
        explicit Monitor(platform::toolkit::StatusLineManager& line) : line_(line) {}
        void beginTask(const std::string& name, int totalWork) override;
        void setTaskName(const std::string& name) override;
        void subTask(const std::string& name) override;
        void worked(int work) override;
        void done() override;
        bool isCanceled() const override;
        void setCanceled(bool canceled) override;

    private:
        platform::toolkit::StatusLineManager& line_;
    };

    platform::toolkit::StatusLineManager& line_;
    Monitor monitor_;
};

}  // namespace tarnwick::ui
