// The road from the site engine to the window. The engine never includes a widget header:
// it reports through this interface, which the main window implements and installs for its
// lifetime. With nothing installed, reports are dropped (tests install a recorder).
#pragma once

#include <string>

namespace tarnwick::engine {

class OutputHooks {
public:
    virtual ~OutputHooks() = default;
    // The status line's message (replaces the previous one).
    virtual void setStatus(const std::string& text) = 0;
    // The status line's error message, with the "priorityHigh.gif" image.
    virtual void showStatusError(const std::string& message) = 0;
    // Replaces the body editor's text; its modify listener runs as after typing.
    virtual void setBodyText(const std::string& text) = 0;
    // Modal boxes on the main window; return when closed.
    virtual void showError(const std::string& message, const std::string& caption) = 0;
    virtual void showWarning(const std::string& message, const std::string& caption) = 0;
    // The error message of the open preference dialog's current page.
    virtual void setPageErrorMessage(const std::string& text) = 0;
};

// Not owned; the installer keeps it alive until it installs nullptr.
void installOutputHooks(OutputHooks* hooks);
OutputHooks* outputHooks();

}  // namespace tarnwick::engine
