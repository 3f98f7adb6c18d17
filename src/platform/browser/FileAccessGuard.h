// Keeps a page to the local files it may read, and shows a site's folder as its visitors see
// the site.
//
// Local files. A file URL requested by the page (a style sheet, an image, a frame, a script's
// request, a link followed) is let through only when the file, with its links resolved, lies in
// the allowed folder or below it: the folder set with setRoot (or setSite), or else the folder
// of the page's own document. Navigations the program asks for itself (load, and going back,
// forward or reloading them) are not restricted.
//
// A site (setSite): the site's folder is served under the preview scheme (PreviewScheme.h), at
// an address of this guard's own host, so its pages are web pages (they may load remote
// addresses, as a visitor's browser does) that reach the folder only through the scheme. A file
// of the folder asked for by the program is shown at its preview address; a request for an
// address under the site's address is answered from the folder when the file is there (its
// index file for a folder), when it comes from the program or from one of the site's pages;
// anything else goes where it points. The scheme serves only regular files inside the folder
// (links resolved) and only to the program and to the site's own pages.
//
// Requests for other schemes are left to the engine's own rules. Lives on the user-interface
// thread, where the engine calls it.
#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

class QWebEnginePage;

namespace platform::browser {

class FileAccessGuard : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT

public:
    FileAccessGuard(QWebEnginePage* page, QObject* parent);
    ~FileAccessGuard() override;

    // An empty folder means the folder of the page's document.
    void setRoot(const QString& folder) { root_ = folder; }
    const QString& root() const { return root_; }

    // Serves `folder` as the site at `address` (its folder's index file named `indexName`);
    // the folder also becomes the root. An empty folder ends it and restores the default root.
    void setSite(const QString& folder, const QUrl& address, const QString& indexName);

    // What to load for an address the program asks for: a file of the site's folder at its
    // preview address, anything else unchanged.
    QUrl shownUrl(const QUrl& asked) const;
    // The address to report for what the page shows: the file URL that a preview address of
    // this guard stands for, anything else unchanged.
    QUrl reportedUrl(const QUrl& shown) const;
    // The file of the site's folder that a preview address of this guard names ("" when none:
    // not ours, outside the folder, not a regular file). A folder gives its index file.
    QString siteFile(const QUrl& previewUrl) const;
    // Whether a request from `initiator` may read the site: the program's own (no initiator)
    // or one of the site's pages.
    bool fromSite(const QUrl& initiator) const;

    // The guard whose preview addresses have that host, or null.
    static FileAccessGuard* forHost(const QString& host);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

    // Whether `file` lies in `folder` or below it, links resolved.
    static bool inside(const QString& file, const QString& folder);

private:
    bool allowed(const QWebEngineUrlRequestInfo& info) const;
    // The preview address of a path relative to the site's folder ("" for the folder).
    QUrl previewUrl(const QString& relative, const QUrl& from) const;
    // The preview address for an address under the site's address whose file is there, else
    // an invalid URL.
    QUrl siteRedirect(const QUrl& url) const;

    QPointer<QWebEnginePage> page_;
    QString root_;
    QString host_;
    QString siteFolder_;
    QUrl siteAddress_;
    QString indexName_;
};

}  // namespace platform::browser
