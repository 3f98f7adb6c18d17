/*
 * Each dialog override checks silent_ at the moment the page asks, so setSilent changes the answer
 * from the next request on. Permission requests arrive through the signal connected in the
 * constructor.
 */
#include "platform/browser/BrowserPage.h"

namespace platform::browser {

BrowserPage::BrowserPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent)
{
    connect(this, &QWebEnginePage::featurePermissionRequested, this, &BrowserPage::onPermissionRequested);
}

void BrowserPage::onPermissionRequested(const QUrl& origin, Feature feature)
{
    // The refusal is given with PermissionDeniedByUser through setFeaturePermission.
    if (silent_)
        setFeaturePermission(origin, feature, PermissionDeniedByUser);
}

void BrowserPage::javaScriptAlert(const QUrl& origin, const QString& message)
{
    if (!silent_)
        QWebEnginePage::javaScriptAlert(origin, message);
}

bool BrowserPage::javaScriptConfirm(const QUrl& origin, const QString& message)
{
    return silent_ ? false : QWebEnginePage::javaScriptConfirm(origin, message);
}

bool BrowserPage::javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultValue,
                                   QString* result)
{
    return silent_ ? false : QWebEnginePage::javaScriptPrompt(origin, message, defaultValue, result);
}

QStringList BrowserPage::chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                                     const QStringList& acceptedMimeTypes)
{
    return silent_ ? QStringList() : QWebEnginePage::chooseFiles(mode, oldFiles, acceptedMimeTypes);
}

// Returning no page for any window type means no new page is created for the request.
QWebEnginePage* BrowserPage::createWindow(WebWindowType) { return nullptr; }

}  // namespace platform::browser
