#include "tarnwick/ui/Startup.h"

#include "platform/toolkit/MessageBox.h"
#include "tarnwick/config/Config.h"

#include <QApplication>

#include <cstdio>
#include <exception>
#include <memory>

namespace tarnwick::ui {

namespace {

// Whether an application object could reach a display: without one, Qt ends the process
// while making it.
bool displayReachable()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// The offscreen and minimal platforms show nothing: a box there waits for an answer that
// nobody can give, and the program would never end.
bool aPersonCanAnswer()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

}  // namespace

std::string startupFailureMessage(const std::string& reason)
{
    std::string folder = config::dataFolder();
    return "Tarnwick cannot start.\n\n" + reason + "\n\nData folder: " + (folder.empty() ? "(none)" : folder);
}

void reportStartupFailure(const std::string& message)
{
    std::printf("%s\n", message.c_str());
    std::fflush(stdout);
    if (!QCoreApplication::instance() && !displayReachable())
        return;
    try {
        static int argc = 1;
        static char name[] = "tarnwick";
        static char* argv[] = {name, nullptr};
        std::unique_ptr<QApplication> made;
        if (!QCoreApplication::instance())
            made = std::make_unique<QApplication>(argc, argv);
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !aPersonCanAnswer())
            return;
        platform::toolkit::openMessageBox(nullptr, platform::toolkit::IconError | platform::toolkit::ButtonOk,
                                          "Tarnwick", message);
    } catch (const std::exception& e) {
        std::printf("the start-up failure could not be shown: %s\n", e.what());
    }
}

bool startConfiguration()
{
    try {
        config::initialize();
    } catch (const std::exception& e) {
        reportStartupFailure(startupFailureMessage(e.what()));
        return false;
    }
    if (!config::config()) {
        // The box is all a user who started the program from the desktop sees: the reason and
        // what to do stand in it, not only in the log.
        reportStartupFailure(startupFailureMessage("Its settings could not be loaded: " + config::configFailure() +
                                                   "\n\nMend or remove the file named there, then start Tarnwick "
                                                   "again. The log " + config::logFilePath() + " has the details."));
        config::shutdown();
        return false;
    }
    return true;
}

}  // namespace tarnwick::ui
