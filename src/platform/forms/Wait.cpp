#include "platform/forms/Wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <thread>

namespace platform::forms {

namespace {
constexpr int kPassThresholdMs = 3;
}

bool quitting()
{
    auto* app = QCoreApplication::instance();
    return !app || QCoreApplication::closingDown();
}

void wait(int ms)
{
    auto* app = QCoreApplication::instance();
    if (!app) {
        if (ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    if (QCoreApplication::closingDown())
        return;
    if (ms <= kPassThresholdMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    // QEventLoop::exec returns at once when the thread's quit has been asked for, and
    // QCoreApplication::exit ends every nested loop, so a wait never outlives a quit.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // A coarse timer may fire up to 5 % early; the wait is meant to last its full time.
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(app, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    timer.start(ms);
    loop.exec(QEventLoop::AllEvents);
}

}  // namespace platform::forms
