// A label that shows one web address as a link: blue text on the widget background, a hand
// cursor and the tooltip "Navigate to <address>". It opens nothing itself; its user attaches
// a mouse handler. The label's text is plain text, never interpreted as markup.
#pragma once

#include <QLabel>

#include <string>

namespace halberk {

class LinkText : public QLabel {
public:
    LinkText(QWidget* parent, Qt::WindowFlags style, const std::string& address);

    // Shows the address as the link (again for another address): text, tooltip, size, colours,
    // cursor.
    virtual void setLink(const std::string& address);
};

}  // namespace halberk
