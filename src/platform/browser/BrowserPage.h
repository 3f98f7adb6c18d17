// The web page of the browser object. In silent mode it answers the page's own questions
// itself and shows nothing: alerts are dismissed, confirmations and prompts cancelled, file
// choosers get no file, and permission requests (location, camera, notifications, ...) are
// refused. Outside silent mode the engine's own dialogs appear and permission requests stay
// unanswered, which refuses them too. A page never opens new windows.
#pragma once

#include <QWebEnginePage>

namespace platform::browser {

class BrowserPage : public QWebEnginePage {
    Q_OBJECT

public:
    BrowserPage(QWebEngineProfile* profile, QObject* parent);

    bool silent() const { return silent_; }
    void setSilent(bool on) { silent_ = on; }

protected:
    void javaScriptAlert(const QUrl& origin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& origin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultValue,
                          QString* result) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    void onPermissionRequested(const QUrl& origin, Feature feature);

    bool silent_ = false;
};

}  // namespace platform::browser
