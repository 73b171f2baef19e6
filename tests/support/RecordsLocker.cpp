#include "support/RecordsLocker.h"

#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

RecordsLocker::RecordsLocker(const TestDatabase& database)
    : m_database(database)
{
}

RecordsLocker::~RecordsLocker() { release(); }

QString RecordsLocker::hold(const QString& statement, const QString& sqliteBegin)
{
    if (m_database.engine() == Engine::PostgreSQL) {
        // Role names are the cluster's: the database's own name keeps them apart.
        const QString name = m_database.target().databaseName + QStringLiteral("_locker");
        if (!m_connection) {
            m_database.createLogin(name, QStringLiteral("Locker'1"));
            m_connection = m_database.connect(Credentials { false, name, QStringLiteral("Locker'1") });
        }
        m_connection->beginTransaction();
        m_holding = true;
        // The unit's start, as the server gives it to every session of the database.
        const QDateTime began
            = m_connection->executeStatement(QStringLiteral("SELECT LOCALTIMESTAMP")).valueAt(0, 0).toDateTime();
        m_connection->executeStatement(statement);
        return QStringLiteral("The records are locked by %1 since %2; try again.")
            .arg(name, QLocale::c().toString(began.time(), QStringLiteral("h:mm AP")));
    }
    if (!m_connection)
        m_connection = m_database.connect();
    m_connection->executeStatement(sqliteBegin);
    m_holding = true;
    // The system's list of file locks names this process: a program of the same account.
    QFile comm(QStringLiteral("/proc/self/comm"));
    EXPECT_TRUE(comm.open(QIODevice::ReadOnly));
    return QStringLiteral("The records are locked by %1 (process %2) on this computer; try again.")
        .arg(QString::fromLocal8Bit(comm.readAll()).trimmed())
        .arg(QCoreApplication::applicationPid());
}

void RecordsLocker::release()
{
    if (!m_holding)
        return;
    m_holding = false;
    if (m_database.engine() == Engine::PostgreSQL)
        m_connection->rollbackTransaction();
    else
        m_connection->executeStatement(QStringLiteral("ROLLBACK"));
}
