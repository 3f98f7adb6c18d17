// The toolkit's last line against exceptions: no exception may cross a Qt slot or event
// handler. Handlers of the program catch their own failures; what still escapes is caught by
// `guarded` and handed to the installed reporter (by default a line on standard error; the
// program installs one that writes "<where> catch <what>" to its log).
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace platform::toolkit {

using ExceptionReporter = std::function<void(const std::string& where, const std::string& what)>;

// Replaces the reporter; an empty function restores the default.
void setExceptionReporter(ExceptionReporter reporter);
// Reports a failure through the current reporter; never throws.
void reportException(const std::string& where, const std::string& what) noexcept;

// Runs `f`, catching and reporting anything it throws.
template <class F>
void guarded(const char* where, F&& f) noexcept
{
    try {
        f();
    } catch (const std::exception& e) {
        reportException(where, e.what());
    } catch (...) {
        reportException(where, "unknown exception");
    }
}

}  // namespace platform::toolkit
