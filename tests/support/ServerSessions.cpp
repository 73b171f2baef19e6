/*
 * Runs outside programs and reports their exit code with standard output and error merged. It also
 * opens PostgreSQL sessions through Qt's QPSQL driver, each under a connection name of its own.
 * RunMainAs adds PGUSER and PGPASSWORD to the system environment and then hands off to RunProgram.
 * A PsqlSession registers its named connection in the constructor, run, value and attempt look
 * that connection up again by name, and the destructor closes and removes it. attempt places run
 * between a savepoint and either its release or a rollback to it.
 */
#include "support/ServerSessions.h"

#include "support/ExternalTools.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace {
// One counter shared by every session, so two sessions of the same role still get distinct
// connection names, such as "psql-clerk-1" and "psql-clerk-2".
std::atomic<int> s_serial { 0 };
}

CommandRun RunProgram(
    const QString& program, const QStringList& arguments, const QString& input, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A program that never starts gives the default CommandRun: code -1 and no output.
    if (!process.waitForStarted(kWaitCeilingMs))
        return {};
    process.write(input.toUtf8());
    // Closing standard input gives the child an end of file, so a program that reads all of its
    // input can finish.
    process.closeWriteChannel();
    // A program still running at the ceiling is no outcome: never its exit code read too soon.
    if (!WaitUntilEnded(process))
        return { -1, QString::fromUtf8(process.readAll()) };
    // A crash reports -1, so only an exit code from a normal exit reaches the caller.
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAll()) };
}

CommandRun RunMainAs(const QString& mainProgram, const QStringList& arguments, const QString& input,
    const QString& role, const QString& password)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGUSER"), role);
    environment.insert(QStringLiteral("PGPASSWORD"), password);
    return RunProgram(mainProgram, arguments, input, environment);
}

PsqlSession::PsqlSession(const QString& database, const QString& role, const QString& password, int port)
    : m_name(QStringLiteral("psql-%1-%2").arg(role).arg(++s_serial))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    db.setHostName(QStringLiteral("127.0.0.1"));
    // A port of 0 or below falls back to PGPORT.
    db.setPort(port > 0 ? port : qEnvironmentVariable("PGPORT").toInt());
    db.setDatabaseName(database);
    db.setUserName(role);
    db.setPassword(password);
    // The constructor does not throw. Callers must check failure() before they use the session.
    if (!db.open())
        m_failure = db.lastError().text();
}

PsqlSession::~PsqlSession()
{
    // Passing false looks the connection up without reopening it. Closing it before removeDatabase
    // releases it.
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}

QString PsqlSession::run(const QString& sql) const
{
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    if (query.exec(sql))
        return {};
    // The server's own text is preferred. Only its first line is kept, and a leading "ERROR:" is
    // removed, so "ERROR:  permission denied\nDETAIL: …" becomes "permission denied".
    const QString text = query.lastError().databaseText();
    // The server gave no text, so the driver's description of the failure is used instead.
    if (text.isEmpty())
        return query.lastError().text();
    return text.section(QLatin1Char('\n'), 0, 0).remove(QRegularExpression(QStringLiteral("^ERROR:\\s*")));
}

QString PsqlSession::value(const QString& sql) const
{
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    // Takes the first column of the first row. A refusal and an empty result both give "", the
    // same as an empty value.
    return query.exec(sql) && query.next() ? query.value(0).toString() : QString();
}

QString PsqlSession::attempt(const QString& sql) const
{
    // Only the statement's own refusal is returned. The outcomes of the savepoint commands are
    // ignored.
    run(QStringLiteral("SAVEPOINT attempt"));
    const QString refusal = run(sql);
    run(refusal.isEmpty() ? QStringLiteral("RELEASE SAVEPOINT attempt")
                          : QStringLiteral("ROLLBACK TO SAVEPOINT attempt"));
    return refusal;
}
