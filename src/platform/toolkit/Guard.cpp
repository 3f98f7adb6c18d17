/*
 * Keeps the one reporter that guarded failures go to, with a line on standard error as the
 * fallback.
 */
#include "platform/toolkit/Guard.h"

#include <cstdio>
#include <utility>

namespace platform::toolkit {

namespace {
ExceptionReporter& reporter()
{
    static ExceptionReporter r;
    return r;
}
}  // namespace

void setExceptionReporter(ExceptionReporter r) { reporter() = std::move(r); }

void reportException(const std::string& where, const std::string& what) noexcept
{
    try {
        if (reporter()) {
            reporter()(where, what);
            return;
        }
    } catch (...) {
    }
    // Reached when no reporter is set or when the reporter itself threw.
    std::fprintf(stderr, "%s catch %s\n", where.c_str(), what.c_str());
}

}  // namespace platform::toolkit
