/*
 * Runs command-line programs for tests and bounds every wait by kWaitCeilingMs: RunTool starts a
 * program, waits for it to start, then leaves the wait for its end to WaitUntilEnded. Each failure
 * is a non-fatal gtest failure, and the caller gets "" or false.
 */
#include "support/ExternalTools.h"

#include <QProcess>

#include <gtest/gtest.h>

bool WaitUntilEnded(QProcess& process)
{
    // A program that never started has not ended: its exit code would read 0.
    if (process.state() == QProcess::NotRunning)
        return process.error() != QProcess::FailedToStart;
    if (process.waitForFinished(kWaitCeilingMs))
        return true;
    // kWaitCeilingMs / 60000 gives whole minutes, 10 for the ceiling as set.
    ADD_FAILURE() << process.program().toStdString() << " had not ended after " << kWaitCeilingMs / 60000 << " minutes";
    process.kill();
    // Once killed, it is waited for without limit so it is reaped before returning.
    process.waitForFinished(-1);
    return false;
}

QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(kWaitCeilingMs)) {
        ADD_FAILURE() << program.toStdString() << " did not start: " << process.errorString().toStdString();
        return {};
    }
    if (!WaitUntilEnded(process))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}
