/*
 * Guards the URL requests of one browser page. Each guard enters itself in a process-wide table
 * under its own host (site-1, site-2, ...), which forHost looks up and the destructor clears.
 * setSite gives the guard a folder and an optional http(s) address. shownUrl and reportedUrl then
 * translate between file URLs inside that folder and preview-scheme URLs on the guard's host, and
 * siteFile maps such a URL back to an existing file. interceptRequest redirects requests for the
 * site address and blocks file requests outside the permitted folder.
 */
#include "platform/browser/FileAccessGuard.h"

#include "platform/browser/PreviewScheme.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInfo>

namespace platform::browser {

namespace {

// The path with its links resolved; for a file that does not exist, its folder's resolved path
// and its name, so that nothing reached through a link can pass as lying inside.
QString resolved(const QString& path)
{
    // E.g. for a "/site/new.html" that does not exist yet, the result is the canonical path of
    // /site plus "/new.html". When the folder is missing too, the result is empty, which inside
    // treats as outside.
    QFileInfo info(QDir::cleanPath(path));
    QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    QString folder = info.absoluteDir().canonicalPath();
    if (folder.isEmpty())
        return QString();
    return folder + QLatin1Char('/') + info.fileName();
}

QString folderOf(const QUrl& document)
{
    if (!document.isLocalFile() || !document.host().isEmpty())
        return QString();
    return QFileInfo(document.toLocalFile()).absolutePath();
}

QHash<QString, FileAccessGuard*>& guardsByHost()
{
    static QHash<QString, FileAccessGuard*> guards;
    return guards;
}

int defaultPort(const QUrl& url) { return url.port(url.scheme() == QLatin1String("https") ? 443 : 80); }

// The path of `file` below `folder` ("" for the folder itself), or a null text when it is not
// below it. Both are resolved paths.
QString below(const QString& file, const QString& folder)
{
    if (file == folder)
        return QLatin1String("");
    // The added slash keeps a sibling with a longer name out: with folder "/site", "/site2/a" does
    // not start with "/site/" and gives a null text.
    QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return file.startsWith(prefix) ? file.mid(prefix.size()) : QString();
}

}  // namespace

FileAccessGuard::FileAccessGuard(QWebEnginePage* page, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), page_(page)
{
    static int made = 0;
    host_ = QStringLiteral("site-%1").arg(++made);
    guardsByHost().insert(host_, this);
}

FileAccessGuard::~FileAccessGuard() { guardsByHost().remove(host_); }

FileAccessGuard* FileAccessGuard::forHost(const QString& host) { return guardsByHost().value(host, nullptr); }

bool FileAccessGuard::inside(const QString& file, const QString& folder)
{
    QString f = resolved(file);
    QString root = QFileInfo(folder).canonicalFilePath();
    if (f.isEmpty() || root.isEmpty())
        return false;
    return !below(f, root).isNull();
}

void FileAccessGuard::setSite(const QString& folder, const QUrl& address, const QString& indexName)
{
    root_ = folder;
    // root_ keeps the folder as given, for allowed; siteFolder_ is its absolute, cleaned form,
    // used for mapping.
    siteFolder_ = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
    siteAddress_ = address;
    if (siteAddress_.isValid() && !siteAddress_.path().endsWith(QLatin1Char('/')))
        siteAddress_.setPath(siteAddress_.path() + QLatin1Char('/'));
    // Any other scheme, an invalid address included, clears the address, which turns siteRedirect
    // off.
    if (siteAddress_.scheme() != QLatin1String("http") && siteAddress_.scheme() != QLatin1String("https"))
        siteAddress_ = QUrl();
    indexName_ = indexName;
}

QUrl FileAccessGuard::previewUrl(const QString& relative, const QUrl& from) const
{
    QUrl url;
    url.setScheme(QString::fromLatin1(kPreviewScheme));
    url.setHost(host_);
    url.setPath(QLatin1Char('/') + relative);
    url.setQuery(from.query(QUrl::FullyEncoded), QUrl::StrictMode);
    url.setFragment(from.fragment(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

QUrl FileAccessGuard::shownUrl(const QUrl& asked) const
{
    if (siteFolder_.isEmpty() || !asked.isLocalFile() || !asked.host().isEmpty())
        return asked;
    QString file = QFileInfo(asked.toLocalFile()).canonicalFilePath();
    QString folder = QFileInfo(siteFolder_).canonicalFilePath();
    // Both sides are canonical, so a link leading out of the folder is not mapped, and a missing
    // file keeps its file URL.
    if (file.isEmpty() || folder.isEmpty())
        return asked;
    QString relative = below(file, folder);
    if (relative.isNull())
        return asked;
    return previewUrl(relative, asked);
}

QUrl FileAccessGuard::reportedUrl(const QUrl& shown) const
{
    if (shown.scheme() != QLatin1String(kPreviewScheme) || shown.host() != host_ || siteFolder_.isEmpty())
        return shown;
    // Named below the folder as it was given, as the program names its files.
    QString file = QDir::cleanPath(siteFolder_ + QLatin1Char('/') + shown.path(QUrl::FullyDecoded));
    // A folder reports its index file, e.g. the preview path "/docs/" gives the site folder's
    // docs/ followed by indexName_.
    if (QFileInfo(file).isDir())
        file += QLatin1Char('/') + indexName_;
    QUrl url = QUrl::fromLocalFile(file);
    url.setFragment(shown.fragment(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

QString FileAccessGuard::siteFile(const QUrl& previewUrl) const
{
    if (siteFolder_.isEmpty() || previewUrl.scheme() != QLatin1String(kPreviewScheme) || previewUrl.host() != host_)
        return QString();
    QString path = previewUrl.path(QUrl::FullyDecoded);
    if (path.contains(QChar(0)))
        return QString();
    // cleanPath folds ".." before the checks, and inside then resolves links, so "/../x" or a link
    // pointing out of the folder gives an empty result.
    QString file = QDir::cleanPath(siteFolder_ + QLatin1Char('/') + path);
    QFileInfo info(file);
    if (info.isDir()) {
        file += QLatin1Char('/') + indexName_;
        info.setFile(file);
    }
    if (!info.isFile() || !inside(file, siteFolder_))
        return QString();
    return info.canonicalFilePath();
}

bool FileAccessGuard::fromSite(const QUrl& initiator) const
{
    return initiator.isEmpty() || (initiator.scheme() == QLatin1String(kPreviewScheme) && initiator.host() == host_);
}

QUrl FileAccessGuard::siteRedirect(const QUrl& url) const
{
    if (!siteAddress_.isValid() || siteFolder_.isEmpty() || url.scheme() != siteAddress_.scheme() ||
        url.host().compare(siteAddress_.host(), Qt::CaseInsensitive) != 0 || defaultPort(url) != defaultPort(siteAddress_))
        return QUrl();
    QString sitePath = siteAddress_.path(QUrl::FullyDecoded);
    QString path = url.path(QUrl::FullyDecoded);
    if (path.isEmpty())
        path = QStringLiteral("/");
    // The site's own address may come without its final "/" (https://host/blog).
    if (path + QLatin1Char('/') == sitePath)
        path = sitePath;
    if (!path.startsWith(sitePath))
        return QUrl();
    QUrl target = previewUrl(path.mid(sitePath.size()), url);
    // Only an existing file inside the folder is redirected; otherwise the empty URL leaves the
    // request to the file rules.
    return siteFile(target).isEmpty() ? QUrl() : target;
}

bool FileAccessGuard::allowed(const QWebEngineUrlRequestInfo& info) const
{
    const QUrl url = info.requestUrl();
    if (url.scheme() != QLatin1String("file"))
        return true;
    const bool mainFrame = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
    if (mainFrame) {
        switch (info.navigationType()) {
        case QWebEngineUrlRequestInfo::NavigationTypeTyped:
        case QWebEngineUrlRequestInfo::NavigationTypeBackForward:
        // Main-frame navigations of these three types pass whatever local file they name.
        case QWebEngineUrlRequestInfo::NavigationTypeReload: return true;
        default: break;
        }
    }
    if (!url.host().isEmpty())
        return false;
    QString folder = root_;
    // With no root, a main-frame load may reach only the folder of the page's current document,
    // and a subresource only that of its first-party document. A document that is not a local file
    // gives no folder, and the request is blocked.
    if (folder.isEmpty())
        folder = folderOf(mainFrame ? (page_ ? page_->url() : QUrl()) : info.firstPartyUrl());
    return !folder.isEmpty() && inside(url.toLocalFile(), folder);
}

void FileAccessGuard::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    bool allow = false;
    try {
        // The redirect is tried first and ends the request there; only requests that are not
        // redirected reach the file rules.
        if (fromSite(info.initiator())) {
            QUrl target = siteRedirect(info.requestUrl());
            if (target.isValid()) {
                info.redirect(target);
                return;
            }
        }
        allow = allowed(info);
    } catch (...) {
        allow = false;  // nothing may cross the engine's frame; a doubt blocks
    }
    if (!allow)
        info.block(true);
}

}  // namespace platform::browser
