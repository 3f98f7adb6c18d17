/*
 * cursorLocation asks the installed provider when one is set and Qt's real pointer otherwise; the
 * provider lives in a function-local static.
 */
#include "platform/toolkit/Cursor.h"

#include <QCursor>

#include <utility>

namespace platform::toolkit {

namespace {

std::function<QPoint()>& provider()
{
    static std::function<QPoint()> installed;
    return installed;
}

}  // namespace

QPoint cursorLocation() { return provider() ? provider()() : QCursor::pos(); }

void setCursorLocationProvider(std::function<QPoint()> p) { provider() = std::move(p); }

}  // namespace platform::toolkit
