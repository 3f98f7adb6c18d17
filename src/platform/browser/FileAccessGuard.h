// Keeps a page to the local files it may read. A file URL requested by the page (a style
// sheet, an image, a frame, a script's request, a link followed) is let through only when the
// file, with its links resolved, lies in the allowed folder or below it: the folder set with
// setRoot, or else the folder of the page's own document. Navigations the program asks for
// itself (load, and going back, forward or reloading them) are not restricted. Requests for
// other schemes are left to the engine's own rules. Lives on the user-interface thread, where
// the engine calls it.
#pragma once

#include <QPointer>
#include <QString>
#include <QWebEngineUrlRequestInterceptor>

class QWebEnginePage;

namespace platform::browser {

class FileAccessGuard : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT

public:
    FileAccessGuard(QWebEnginePage* page, QObject* parent);

    // An empty folder means the folder of the page's document.
    void setRoot(const QString& folder) { root_ = folder; }
    const QString& root() const { return root_; }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

    // Whether `file` lies in `folder` or below it, links resolved.
    static bool inside(const QString& file, const QString& folder);

private:
    bool allowed(const QWebEngineUrlRequestInfo& info) const;

    QPointer<QWebEnginePage> page_;
    QString root_;
};

}  // namespace platform::browser
