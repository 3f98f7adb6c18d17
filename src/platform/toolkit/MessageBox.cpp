/*
 * Sends every box request either to the installed handler or to a real QMessageBox built from the
 * style bits. The pressed Qt button is then translated back into the same bits. A global pointer
 * holds the handler, and swapping it returns the previous one so it can be restored.
 */
#include "platform/toolkit/MessageBox.h"

#include "platform/toolkit/WindowTitle.h"

#include <QMessageBox>

namespace platform::toolkit {

namespace {

MessageBoxHandler* g_handler = nullptr;

// The answer for a box closed without a button prefers Cancel, then No, then OK; for example,
// ButtonYes|ButtonNo (192) yields ButtonNo (128).
int escapeAnswer(int style)
{
    if (style & ButtonCancel)
        return ButtonCancel;
    if (style & ButtonNo)
        return ButtonNo;
    return ButtonOk;
}

int showRealBox(const MessageBoxRequest& request)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The first matching icon bit wins, in the order Error, Warning, Question, Information.
    if (request.style & IconError)
        icon = QMessageBox::Critical;
    else if (request.style & IconWarning)
        icon = QMessageBox::Warning;
    else if (request.style & IconQuestion)
        icon = QMessageBox::Question;
    else if (request.style & IconInformation)
        icon = QMessageBox::Information;

    QMessageBox box(icon, windowTitleText(request.title), QString::fromStdString(request.message),
                    QMessageBox::NoButton, request.parent);
    // Plain text keeps markup in the message from being interpreted.
    box.setTextFormat(Qt::PlainText);
    struct Pair {
        int ours;
        QMessageBox::StandardButton qt;
    };
    const Pair pairs[] = {{ButtonYes, QMessageBox::Yes},
                          {ButtonNo, QMessageBox::No},
                          {ButtonOk, QMessageBox::Ok},
                          {ButtonCancel, QMessageBox::Cancel}};
    for (const Pair& p : pairs)
        if (request.style & p.ours)
            box.addButton(p.qt);
    box.exec();
    auto* clicked = box.clickedButton();
    // When no standard button was clicked, no pair matches and the escape answer is returned.
    for (const Pair& p : pairs)
        if (clicked && box.standardButton(clicked) == p.qt)
            return p.ours;
    return escapeAnswer(request.style);
}

}  // namespace

MessageBoxHandler* setMessageBoxHandler(MessageBoxHandler* handler)
{
    MessageBoxHandler* old = g_handler;
    g_handler = handler;
    return old;
}

int openMessageBox(QWidget* parent, int style, const std::string& title, const std::string& message)
{
    // A style with no button bits gets OK added; for example, IconError alone (1) becomes 33.
    if (!(style & (ButtonOk | ButtonYes | ButtonNo | ButtonCancel)))
        style |= ButtonOk;
    MessageBoxRequest request{parent, style, title, message};
    // The handler sees the request after OK has been added.
    if (g_handler)
        return g_handler->open(request);
    return showRealBox(request);
}

}  // namespace platform::toolkit
