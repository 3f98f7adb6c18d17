// The window of a browser object: menu bar, tool bar, address bar, the page's view and a status
// bar, each of which can be hidden. It keeps what the automation interface reports about the
// page: the current address (the last one asked for until the page reports its own; a page of
// a site's folder reports the address of its file, see FileAccessGuard), whether
// the document asked for has finished loading, and whether the page's process still runs.
// Deleted when the user closes it; the browser object holds it weakly.
//
// Its view holds its render widget from construction on (the page is set up, nothing is
// loaded): a window it is placed in before that window is first shown is made with the surface
// the page's rendering needs and keeps its native window when pages load later.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QWidget>

class QLineEdit;
class QMenuBar;
class QStatusBar;
class QToolBar;
class QWebEngineProfile;
class QWebEngineView;

namespace platform::browser {

class BrowserPage;
class FileAccessGuard;

class BrowserWindow : public QWidget {
    Q_OBJECT

public:
    explicit BrowserWindow(QWebEngineProfile* profile);

    using Headers = QList<QPair<QByteArray, QByteArray>>;
    // Starts loading; the document counts as not loaded until this navigation has finished.
    void navigate(const QUrl& url, const QByteArray& postData = QByteArray(), const Headers& headers = Headers());

    BrowserPage* page() const { return page_; }
    FileAccessGuard* fileGuard() const { return guard_; }
    const QString& location() const { return location_; }
    bool documentLoaded() const { return loaded_; }
    // False once the page's process has ended or the browser was told to quit.
    bool running() const { return running_; }
    void stop();

    void setResizable(bool on);
    bool resizable() const { return resizable_; }
    // Sizes the window, keeping it fixed while it may not be resized.
    void setSize(int width, int height);

    QMenuBar* menuBar() const { return menuBar_; }
    QToolBar* toolBar() const { return toolBar_; }
    QLineEdit* addressBar() const { return addressBar_; }
    QStatusBar* statusBar() const { return statusBar_; }

signals:
    // The browser has ended: its window was closed, or its page's process ended.
    void ended();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void onLoadStarted();
    void onLoadFinished(bool ok);
    void onUrlChanged(const QUrl& url);

    QWebEngineView* view_ = nullptr;
    BrowserPage* page_ = nullptr;
    FileAccessGuard* guard_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QLineEdit* addressBar_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QString location_;
    bool awaitingStart_ = false;
    bool loaded_ = false;
    bool running_ = true;
    bool resizable_ = true;
};

}  // namespace platform::browser
