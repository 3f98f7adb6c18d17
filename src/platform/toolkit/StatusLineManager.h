// The status line of an application window: a message with an optional image, an error message
// with an image (shown instead of the message while set), and a progress part with a task name, a progress bar and a
// Cancel button, shown between beginTask and done. The toolkit knows nothing of the engine: the
// application lends this line to the uploader through an adapter (tarnwick/ui/StatusLineAdapter).
//
// The state lives here; the widget made by createControl (which needs the QApplication) shows
// it, so reports made before or without the widget are kept and shown once it exists. Texts are
// shown as plain text, on as many lines as the line's width needs (up to six; the whole text is
// always the message's tooltip). Error images are looked up by file name in the registry given at
// construction (none shown without one). Everything runs on the user-interface thread; the
// Cancel button works while a long operation dispatches events in its waits.
#pragma once

#include <QPointer>

#include <string>

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace platform::toolkit {

class ImageRegistry;

class StatusLineManager {
public:
    // The progress part: a task of a known or UNKNOWN amount of work, and the Cancel request.
    class ProgressMonitor {
    public:
        static constexpr int UNKNOWN = -1;
        explicit ProgressMonitor(StatusLineManager& owner) : owner_(owner) {}
        ProgressMonitor(const ProgressMonitor&) = delete;
        ProgressMonitor& operator=(const ProgressMonitor&) = delete;
        // Starts a task of `totalWork` units and shows the progress part; clears a Cancel.
        void beginTask(const std::string& name, int totalWork);
        void setTaskName(const std::string& name);
        void subTask(const std::string& name);
        void worked(int work);
        // Ends the task and hides the progress part.
        void done();
        bool isCanceled() const { return canceled_; }
        void setCanceled(bool canceled);

    private:
        friend class StatusLineManager;
        StatusLineManager& owner_;
        bool running_ = false;
        std::string taskName_;
        std::string subTaskName_;
        int total_ = 0;
        int progress_ = 0;
        bool canceled_ = false;
    };

    explicit StatusLineManager(const ImageRegistry* images = nullptr);
    ~StatusLineManager();
    StatusLineManager(const StatusLineManager&) = delete;
    StatusLineManager& operator=(const StatusLineManager&) = delete;

    // The message replaces the one before, with its image (`setMessage(text)`: none).
    void setMessage(const std::string& text);
    void setMessage(const std::string& image, const std::string& text);
    // An empty text clears the error message; the message shows again. `image` is a file name
    // of the image registry (empty for none).
    void setErrorMessage(const std::string& image, const std::string& text);
    // A new report of the program's own: its message replaces the one before and an error left
    // by an earlier command, which would otherwise hide it and every later message.
    void replaceMessage(const std::string& image, const std::string& text);
    ProgressMonitor& getProgressMonitor() { return monitor_; }

    const std::string& getMessage() const { return message_; }
    const std::string& getErrorMessage() const { return errorMessage_; }
    const std::string& getErrorImage() const { return errorImage_; }
    const std::string& getMessageImage() const { return messageImage_; }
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
    void showMessage();
    // Makes the message label as tall as its text's lines at the label's width.
    void fitMessageHeight();
    void showProgress();

    const ImageRegistry* images_;
    std::string message_;
    std::string messageImage_;
    std::string errorMessage_;
    std::string errorImage_;
    ProgressMonitor monitor_{*this};
    QPointer<QWidget> control_;
    QPointer<QLabel> imageLabel_;
    QPointer<QLabel> messageLabel_;
    QPointer<QLabel> taskLabel_;
    QPointer<QProgressBar> progressBar_;
    QPointer<QPushButton> cancelButton_;
};

}  // namespace platform::toolkit
