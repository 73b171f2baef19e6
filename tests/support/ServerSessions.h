#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The programs and sessions a room's administrator and its clerks use beside the program's own
// connection: the command-line programs (Bramblecot_Main's administration commands, pg_dump, a
// shell), and a session of a log-in of its own, as psql opens one.

struct CommandRun {
    int code = -1; // -1: it did not start, did not end within its time, or crashed
    QString output; // standard output and error, merged
};

// Runs the program with the environment given and the input on its standard input.
CommandRun RunProgram(const QString& program, const QStringList& arguments, const QString& input = {},
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// Runs Bramblecot_Main as the role (PGUSER/PGPASSWORD: the owner's password log-on over TCP).
CommandRun RunMainAs(const QString& mainProgram, const QStringList& arguments, const QString& input,
    const QString& role, const QString& password);

// A session of a log-in's own, as psql opens one over TCP (on the test cluster's port, or the one
// given): nothing of the program stands between it and the server.
class PsqlSession {
public:
    PsqlSession(const QString& database, const QString& role, const QString& password, int port = 0);
    ~PsqlSession();
    PsqlSession(const PsqlSession&) = delete;
    PsqlSession& operator=(const PsqlSession&) = delete;

    // Why the log-on failed; "" when the session is open.
    const QString& failure() const { return m_failure; }
    // "" when the statement ran, else the server's refusal (its message, as psql shows it after
    // "ERROR:").
    QString run(const QString& sql) const;
    // The first value the query gives, as text; "" when it gives none or is refused.
    QString value(const QString& sql) const;
    // Runs the statement inside an open unit without spoiling it: what it took stays held when it
    // ran, and a refusal leaves the unit as it was.
    QString attempt(const QString& sql) const;

private:
    QString m_name;
    QString m_failure;
};
