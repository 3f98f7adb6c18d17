// Whether the platform the test runs on shows nothing to a person (offscreen, minimal): there
// a start-up failure opens no box. Tests run offscreen; run on a real display, the same cases
// see the box.
#pragma once

#include <QGuiApplication>
#include <QString>

namespace ui_test {

inline bool showsNothing(const QString& platform)
{
    const QString name = platform.section(QLatin1Char(':'), 0, 0);
    return name == QLatin1String("offscreen") || name == QLatin1String("minimal");
}

// The running application's platform.
inline bool showsNothing() { return showsNothing(QGuiApplication::platformName()); }

}  // namespace ui_test
