#include "platform/browser/FileAccessGuard.h"

#include <QDir>
#include <QFileInfo>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInfo>

namespace platform::browser {

namespace {

// The path with its links resolved; for a file that does not exist, its folder's resolved path
// and its name, so that nothing reached through a link can pass as lying inside.
QString resolved(const QString& path)
{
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

}  // namespace

FileAccessGuard::FileAccessGuard(QWebEnginePage* page, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), page_(page)
{
}

bool FileAccessGuard::inside(const QString& file, const QString& folder)
{
    QString f = resolved(file);
    QString root = QFileInfo(folder).canonicalFilePath();
    if (f.isEmpty() || root.isEmpty())
        return false;
    if (root == QLatin1String("/"))
        return true;
    return f == root || f.startsWith(root + QLatin1Char('/'));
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
        case QWebEngineUrlRequestInfo::NavigationTypeReload: return true;
        default: break;
        }
    }
    if (!url.host().isEmpty())
        return false;
    QString folder = root_;
    if (folder.isEmpty())
        folder = folderOf(mainFrame ? (page_ ? page_->url() : QUrl()) : info.firstPartyUrl());
    return !folder.isEmpty() && inside(url.toLocalFile(), folder);
}

void FileAccessGuard::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    bool allow = false;
    try {
        allow = allowed(info);
    } catch (...) {
        allow = false;  // nothing may cross the engine's frame; a doubt blocks
    }
    if (!allow)
        info.block(true);
}

}  // namespace platform::browser
