/*
 * Builds the link label: the constructor fixes plain-text format first, then setLink fills in
 * text, tooltip, size, blue foreground and the hand cursor.
 */
#include "halberk/LinkText.h"

#include <QPalette>

namespace halberk {

LinkText::LinkText(QWidget* parent, Qt::WindowFlags style, const std::string& address) : QLabel(parent, style)
{
    setTextFormat(Qt::PlainText);
    setLink(address);
}

void LinkText::setLink(const std::string& address)
{
    setText(QString::fromStdString(address));
    setToolTip(QString::fromStdString("Navigate to " + address));
    adjustSize();
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Qt::blue);
    // The background keeps the current window colour, and autofill makes the label paint it.
    colours.setColor(QPalette::Window, palette().color(QPalette::Window));
    setPalette(colours);
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
}

}  // namespace halberk
