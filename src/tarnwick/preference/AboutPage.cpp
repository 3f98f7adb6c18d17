/*
 * Builds the About page as a two-column grid of label and control rows, with values read from the
 * configuration. The home page appears as a link, and a mouse press on it opens the page. The
 * `value` helper gives empty text when there is no configuration, so the page still builds without
 * one.
 */
#include "tarnwick/preference/AboutPage.h"

#include "platform/toolkit/Listener.h"
#include "tarnwick/config/Config.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace tarnwick::preference {

QWidget* AboutPage::createContents(QWidget* parent)
{
    auto* composite = new QWidget(parent);
    auto* grid = new QGridLayout(composite);
    grid->setContentsMargins(0, 0, 0, 0);
    const config::Config* c = config::config();
    // Calls the given Config text getter through a member pointer, so one lambda serves every row.
    auto value = [c](std::string (config::Config::*text)() const) { return c ? (c->*text)() : std::string(); };
    int row = 0;
    // Each call puts a label in column 0 and the control in column 1 of the current row, then
    // moves `row` on. The order of calls is the order on the page.
    auto addRow = [&](const char* label, QWidget* control) {
        auto* title = new QLabel(QString::fromUtf8(label), composite);
        grid->addWidget(title, row, 0, Qt::AlignLeft);
        grid->addWidget(control, row, 1);
        ++row;
    };
    auto addText = [&](const char* label, const std::string& text) {
        auto* field = new QLineEdit(QString::fromStdString(text), composite);
        addRow(label, field);
    };
    addText("Name:", value(&config::Config::productName));
    addText("Version:", value(&config::Config::productVersion));
    addText("Update", value(&config::Config::updateText));
    homepage_ = new halberk::LinkText(composite, {}, value(&config::Config::homePageAddress));
    addRow("Homepage:", homepage_);
    grid->setAlignment(homepage_, Qt::AlignLeft);
    platform::toolkit::addListener(homepage_, QEvent::MouseButtonPress, [this](QEvent&) { openHomepage(); });
    addText("Support:", value(&config::Config::supportText));
    // The row after the last one takes all spare height, which keeps the rows packed at the top.
    grid->setRowStretch(row, 1);
    return composite;
}

void AboutPage::openHomepage()
{
    if (auto* c = config::config())
        c->openHomePage();
}

}  // namespace tarnwick::preference
