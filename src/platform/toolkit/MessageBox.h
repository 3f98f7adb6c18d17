// Modal message boxes. Every box of the program goes through openMessageBox, which hands the
// request to the installed MessageBoxHandler; without one, a real modal box is shown (texts as
// plain text) and the call returns when the user closes it. Tests install a handler that
// records the request and answers it.
#pragma once

#include <string>

class QWidget;

namespace platform::toolkit {

// Style bits: one icon and a set of buttons; also the answers (the button pressed).
enum MessageStyle : int {
    IconError = 1,
    IconInformation = 2,
    IconQuestion = 4,
    IconWarning = 8,
    ButtonOk = 32,
    ButtonYes = 64,
    ButtonNo = 128,
    ButtonCancel = 256,
};

struct MessageBoxRequest {
    QWidget* parent = nullptr;
    int style = 0;
    std::string title;
    std::string message;
};

class MessageBoxHandler {
public:
    virtual ~MessageBoxHandler() = default;
    // Returns the button that closed the box (ButtonOk, ButtonYes, ...).
    virtual int open(const MessageBoxRequest& request) = 0;
};

// Not owned; nullptr restores the real boxes. Returns the handler it replaced.
MessageBoxHandler* setMessageBoxHandler(MessageBoxHandler* handler);

// Opens a modal box on `parent` (may be null). A style without buttons gets OK. Returns the
// button pressed; closing the box without a button counts as Cancel, else No, else OK.
int openMessageBox(QWidget* parent, int style, const std::string& title, const std::string& message);

}  // namespace platform::toolkit
