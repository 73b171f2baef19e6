#pragma once

// Command-line tools the tests read their output with (pdftotext, unzip, zbarimg), and how long a
// test waits for a program it started.

#include <QString>
#include <QStringList>

class QProcess;

// How long a test waits for what it waits on (a program it started, a window to become active, a
// dialog to show): a ceiling against a hang, never a judgement of speed. A machine several times
// slower than the developers' own, under other builds' load, stays far below it; a wait ends as
// soon as what it waits for has happened, so the ceiling costs a passing test nothing.
constexpr int kWaitCeilingMs = 10 * 60 * 1000;

// Waits until the started process ends, within the ceiling. One that has not ended by then is a
// test failure: it is killed and reaped (never left running past its QProcess) and false returned.
bool WaitUntilEnded(QProcess& process);

// A tool's standard output once it finishes; "" and a test failure when it does not start or has
// not ended within the ceiling.
QString RunTool(const QString& program, const QStringList& arguments);
