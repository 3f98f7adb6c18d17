/*
 * Starts the desktop's opener for a target and watches it afterwards. shellOpen checks the target,
 * spawns the program named by openerProgram with posix_spawnp, which searches PATH, and hands the
 * child's pid to watch. watch polls that pid from a Qt timer on the application's event loop until
 * the child ends. For a failing end it passes openerFailure's text to the caller's callback. Calls
 * share nothing: each spawned opener gets its own timer.
 */
#include "corvel/sys/win32/Shell32.h"

#include "corvel/sys/win32/Wrapper.h"

#include <QCoreApplication>
#include <QTimer>

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

extern char** environ;

namespace corvel::sys::win32 {

namespace {

// The opener's exit codes as xdg-open documents them.
std::string openerFailure(int status)
{
    // Checked first, because after a signal the exit code carries no meaning.
    if (WIFSIGNALED(status))
        return "the desktop's opener was ended by signal " + std::to_string(WTERMSIG(status));
    switch (WEXITSTATUS(status)) {
    case 1: return "the desktop's opener did not understand its arguments";
    case 2: return "the desktop's opener found no such file";
    case 3: return "the desktop's opener found no application to open it with";
    case 4: return "the desktop's opener could not open it";
    default: return "the desktop's opener ended with code " + std::to_string(WEXITSTATUS(status));
    }
}

// Reaps the opener once it has ended, and tells a failure. Polled: the opener is no child
// that Qt's own process handling knows of.
void watch(pid_t pid, std::function<void(const std::string&)> failedLater)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // The timer is parented to the application object, so the timer and its lambda go away with it
    // even when the opener never ends.
    auto* timer = new QTimer(app);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, pid, failedLater = std::move(failedLater)] {
        int status = 0;
        // WNOHANG keeps the poll from blocking the event loop, and 0 means the child still runs,
        // so the next tick tries again. A result of -1 (the child already reaped elsewhere, say)
        // also ends the watch, but reports nothing because it differs from pid.
        pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == 0)
            return;
        timer->stop();
        timer->deleteLater();
        // Only a normal exit with code 0 counts as success; a signal or any other code is
        // reported, and only when a callback was given.
        if (ended == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0) && failedLater)
            failedLater(openerFailure(status));
    });
    timer->start(200);
}

}  // namespace

std::string shellOpen(const std::string& target, std::function<void(const std::string& why)> failedLater)
{
    if (target.empty())
        return "there is nothing to open";
    std::error_code ec;
    // Only absolute paths are checked; web addresses and relative names go to the opener
    // unchecked. A check that itself fails (no permission on a parent folder, say) gives its own
    // message rather than the no-such-file one.
    if (target.front() == '/' && !std::filesystem::exists(target, ec))
        return ec ? ec.message() : std::strerror(ENOENT);
    const std::string opener = openerProgram();
    // argv[0] repeats the opener's name, and the target is a single argument, so spaces or shell
    // characters in it reach the opener unchanged.
    char* argv[] = {const_cast<char*>(opener.c_str()), const_cast<char*>(target.c_str()), nullptr};
    pid_t pid = 0;
    if (int error = ::posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv, environ); error != 0) {
        // ENOENT from posix_spawnp means no opener of that name was found on PATH.
        if (error == ENOENT)
            return "the desktop's opener " + opener + " is not installed (Debian package xdg-utils)";
        return "the desktop's opener " + opener + " could not be started: " + std::strerror(error);
    }
    // From here on, failures arrive only through failedLater; the empty return means only that the
    // opener started.
    watch(pid, std::move(failedLater));
    return {};
}

}  // namespace corvel::sys::win32
