/*
 * Builds the Insert HTML page's only content: a read-only text box, framed and wrapped at the
 * widget's width, that fills a zero-margin grid and shows the translated explanation.
 */
#include "tarnwick/preference/HtmlPage.h"

#include "tarnwick/Utils.h"

#include <QGridLayout>
#include <QPlainTextEdit>

namespace tarnwick::preference {

QWidget* HtmlPage::createContents(QWidget* parent)
{
    auto* composite = new QWidget(parent);
    auto* grid = new QGridLayout(composite);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* text = new QPlainTextEdit(composite);
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setFrameShape(QFrame::StyledPanel);
    text->setPlainText(QString::fromStdString(tr("Insert HTML text")));
    grid->addWidget(text, 0, 0);
    return composite;
}

}  // namespace tarnwick::preference
