#include "platform/browser/PreviewScheme.h"

#include "platform/browser/FileAccessGuard.h"

#include <QFile>
#include <QMimeDatabase>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace platform::browser {

namespace {

class PreviewSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        try {
            const QUrl url = job->requestUrl();
            FileAccessGuard* guard = FileAccessGuard::forHost(url.host());
            if (!guard) {
                job->fail(QWebEngineUrlRequestJob::UrlNotFound);
                return;
            }
            // Another site's page must not read the folder.
            if (job->requestMethod() != "GET" || !guard->fromSite(job->initiator())) {
                job->fail(QWebEngineUrlRequestJob::RequestDenied);
                return;
            }
            QString file = guard->siteFile(url);
            if (file.isEmpty()) {
                job->fail(QWebEngineUrlRequestJob::UrlNotFound);
                return;
            }
            auto* device = new QFile(file, job);
            if (!device->open(QIODevice::ReadOnly)) {
                delete device;
                job->fail(QWebEngineUrlRequestJob::UrlNotFound);
                return;
            }
            QByteArray type = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension).name().toUtf8();
            job->reply(type, device);
        } catch (...) {
            job->fail(QWebEngineUrlRequestJob::RequestFailed);  // nothing may cross the engine's frame
        }
    }
};

}  // namespace

void registerPreviewScheme()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    QWebEngineUrlScheme scheme(kPreviewScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Not a local scheme: the engine refuses to redirect web addresses to local schemes, and a
    // site's address must lead into the folder. CORS: the site's scripts may read their own files.
    scheme.setFlags(QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void servePreviewScheme(QWebEngineProfile* profile)
{
    if (profile && !profile->urlSchemeHandler(kPreviewScheme))
        profile->installUrlSchemeHandler(kPreviewScheme, new PreviewSchemeHandler(profile));
}

}  // namespace platform::browser
