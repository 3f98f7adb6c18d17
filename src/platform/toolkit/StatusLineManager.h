// The status line of an application window: a message, an error message with an image (shown
// instead of the message while set), and a progress part with a task name, a progress bar and a
// Cancel button, shown between beginTask and done. It is the engine's StatusLine and its
// ProgressMonitor: the uploader reports through them.
//
// The state lives here; the widget made by createControl (which needs the QApplication) shows
// it, so reports made before or without the widget are kept and shown once it exists. Texts are
// shown as plain text. Error images are looked up by file name in the registry given at
// construction (none shown without one). Everything runs on the user-interface thread; the
// Cancel button works while a long operation dispatches events in its waits.
#pragma once

#include "tarnwick/engine/ProgressMonitor.h"

#include <QPointer>

#include <string>

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace platform::toolkit {

class ImageRegistry;

class StatusLineManager : public tarnwick::engine::StatusLine {
public:
    explicit StatusLineManager(const ImageRegistry* images = nullptr);
    ~StatusLineManager() override;
    StatusLineManager(const StatusLineManager&) = delete;
    StatusLineManager& operator=(const StatusLineManager&) = delete;

    void setMessage(const std::string& text) override;
    // An empty text clears the error message; the message shows again.
    void setErrorMessage(const std::string& image, const std::string& text) override;
    tarnwick::engine::ProgressMonitor& progressMonitor() override { return monitor_; }
    tarnwick::engine::ProgressMonitor& getProgressMonitor() { return monitor_; }

    const std::string& getMessage() const { return message_; }
    const std::string& getErrorMessage() const { return errorMessage_; }
    const std::string& getErrorImage() const { return errorImage_; }
    // What the message area shows: the error message when one is set, else the message.
    const std::string& getShownText() const { return errorMessage_.empty() ? message_ : errorMessage_; }

    QWidget* createControl(QWidget* parent);
    QWidget* getControl() const;
    // Parts of the control, for the window's layout and for tests (null before createControl).
    QLabel* imageLabel() const;
    QLabel* messageLabel() const;
    QLabel* taskLabel() const;
    QProgressBar* progressBar() const;
    QPushButton* cancelButton() const;

private:
    class Monitor final : public tarnwick::engine::ProgressMonitor {
    public:
        explicit Monitor(StatusLineManager& owner) : owner_(owner) {}
        void beginTask(const std::string& name, int totalWork) override;
        void setTaskName(const std::string& name) override;
        void subTask(const std::string& name) override;
        void worked(int work) override;
        void done() override;
        bool isCanceled() const override { return canceled_; }
        void setCanceled(bool canceled) override;

        bool running = false;
        std::string taskName;
        std::string subTaskName;
        int total = 0;
        int progress = 0;

    private:
        StatusLineManager& owner_;
        bool canceled_ = false;
    };

    void showMessage();
    void showProgress();

    const ImageRegistry* images_;
    std::string message_;
    std::string errorMessage_;
    std::string errorImage_;
    Monitor monitor_{*this};
    QPointer<QWidget> control_;
    QPointer<QLabel> imageLabel_;
    QPointer<QLabel> messageLabel_;
    QPointer<QLabel> taskLabel_;
    QPointer<QProgressBar> progressBar_;
    QPointer<QPushButton> cancelButton_;
};

}  // namespace platform::toolkit
