#include "support/ui/UiTestEnv.h"

#include "tarnwick/Actions.h"

#include <QApplication>

#include <cstdlib>
#include <stdexcept>

namespace tarnwick::test {

namespace {

// The window's module state: the actions are made once with the dictionary of their time.
const StateReset uiReset([] { resetActionsForTests(); });

}  // namespace

void ensureApp()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (QCoreApplication::instance())
        throw std::logic_error("a widget test runs after a QCoreApplication was made in the same process");
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    adoptApp(std::make_unique<QApplication>(appArgc(), appArgv()));
}

}  // namespace tarnwick::test
