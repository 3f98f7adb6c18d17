/*
 * Runs tidy as a child process with its two output channels merged and waits up to 60 seconds. It
 * fills a TidyVerdict: when tidy does not start or finish in time, exitCode stays -1 and the
 * report holds the error.
 */
#include "support/Tidy.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace tarnwick::test {

TidyVerdict tidy(const std::filesystem::path& file)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("tidy"), {QStringLiteral("-e"), QStringLiteral("-q"), QString::fromStdString(file.string())});
    TidyVerdict verdict;
    if (!process.waitForFinished(60000)) {
        verdict.report = "tidy did not run: " + process.errorString().toStdString();
        return verdict;
    }
    verdict.report = process.readAll().toStdString();
    // After a crash, exitCode stays -1 while the report still holds what tidy printed.
    if (process.exitStatus() == QProcess::NormalExit)
        verdict.exitCode = process.exitCode();
    return verdict;
}

}  // namespace tarnwick::test
