#include "platform/browser/BrowserWindow.h"

#include "platform/browser/BrowserPage.h"
#include "platform/browser/FileAccessGuard.h"

#include <QAction>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWebEngineHttpRequest>
#include <QWebEngineView>

namespace platform::browser {

BrowserWindow::BrowserWindow(QWebEngineProfile* profile)
{
    setAttribute(Qt::WA_DeleteOnClose);
    view_ = new QWebEngineView(this);
    page_ = new BrowserPage(profile, view_);
    guard_ = new FileAccessGuard(page_, page_);
    page_->setUrlRequestInterceptor(guard_);
    view_->setPage(page_);
    // The view's render widget is made when its page is first set up. Made inside a window that
    // is already on screen, it changes the kind of surface that window needs (GPU-composited
    // where OpenGL is available), and Qt then replaces the window's native window: the window
    // flickers and, with no window manager, is raised over its open dialogs. Stopping (nothing
    // is loading, so nothing changes) sets the page up now, so that a window this one is placed
    // in before it is first shown is made with the right surface from the start.
    page_->triggerAction(QWebEnginePage::Stop);

    menuBar_ = new QMenuBar(this);
    QMenu* file = menuBar_->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Close"), this, &QWidget::close);

    toolBar_ = new QToolBar(this);
    for (auto action : {QWebEnginePage::Back, QWebEnginePage::Forward, QWebEnginePage::Reload, QWebEnginePage::Stop})
        toolBar_->addAction(page_->action(action));

    addressBar_ = new QLineEdit(this);
    connect(addressBar_, &QLineEdit::returnPressed, this,
            [this] { navigate(QUrl::fromUserInput(addressBar_->text())); });

    statusBar_ = new QStatusBar(this);
    connect(page_, &QWebEnginePage::linkHovered, statusBar_, [this](const QString& url) {
        statusBar_->showMessage(url);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(menuBar_);
    layout->addWidget(toolBar_);
    layout->addWidget(addressBar_);
    layout->addWidget(view_, 1);
    layout->addWidget(statusBar_);

    connect(page_, &QWebEnginePage::loadStarted, this, &BrowserWindow::onLoadStarted);
    connect(page_, &QWebEnginePage::loadFinished, this, &BrowserWindow::onLoadFinished);
    connect(page_, &QWebEnginePage::urlChanged, this, &BrowserWindow::onUrlChanged);
    connect(page_, &QWebEnginePage::titleChanged, this, &QWidget::setWindowTitle);
    connect(page_, &QWebEnginePage::renderProcessTerminated, this, &BrowserWindow::stop);
}

void BrowserWindow::stop()
{
    if (!running_)
        return;
    running_ = false;
    emit ended();
}

void BrowserWindow::closeEvent(QCloseEvent* event)
{
    stop();
    QWidget::closeEvent(event);
}

void BrowserWindow::navigate(const QUrl& url, const QByteArray& postData, const Headers& headers)
{
    location_ = url.toString();
    addressBar_->setText(location_);
    awaitingStart_ = true;
    loaded_ = false;
    const QUrl shown = guard_->shownUrl(url);
    if (postData.isEmpty() && headers.isEmpty()) {
        page_->load(shown);
        return;
    }
    QWebEngineHttpRequest request(shown, postData.isEmpty() ? QWebEngineHttpRequest::Get : QWebEngineHttpRequest::Post);
    request.setPostData(postData);
    for (const auto& [name, value] : headers)
        request.setHeader(name, value);
    page_->load(request);
}

void BrowserWindow::onLoadStarted() { awaitingStart_ = false; }

void BrowserWindow::onLoadFinished(bool)
{
    // A load that ends before the one asked for has started is the one it replaced.
    if (!awaitingStart_)
        loaded_ = true;
}

void BrowserWindow::onUrlChanged(const QUrl& url)
{
    if (url.isEmpty())
        return;
    location_ = guard_->reportedUrl(url).toString();
    addressBar_->setText(location_);
}

void BrowserWindow::setResizable(bool on)
{
    resizable_ = on;
    if (on) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        setFixedSize(size());
    }
}

void BrowserWindow::setSize(int width, int height)
{
    if (resizable_)
        resize(width, height);
    else
        setFixedSize(width, height);
}

}  // namespace platform::browser
