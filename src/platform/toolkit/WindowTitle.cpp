/*
 * Builds window titles that Qt shows exactly as the given text.
 */
#include "platform/toolkit/WindowTitle.h"

#include <QWidget>

namespace platform::toolkit {

QString windowTitleText(const std::string& text)
{
    QString title = QString::fromStdString(text);
    // For example, "a[*]b" becomes "a[*][*]b", which Qt shows as "a[*]b".
    title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    return title;
}

void setWindowTitle(QWidget* window, const std::string& text)
{
    if (window)
        window->setWindowTitle(windowTitleText(text));
}

}  // namespace platform::toolkit
