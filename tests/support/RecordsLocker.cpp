#include "support/RecordsLocker.h"

#include "support/TestDatabase.h"

#include "core/LockedRecords.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <gtest/gtest.h>

#include <optional>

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
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    m_connection->executeStatement(sqliteBegin);
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    m_holding = true;
    // The system's list of file locks names this process (a program of the same account), and
    // the mark of the unit's start, made as it began, says since when.
    const std::optional<LockHolder> holder
        = FileLockHolder(QFileInfo(m_connection->database().databaseName()).absoluteFilePath());
    EXPECT_TRUE(holder && holder->since.isValid());
    const qint64 since = holder && holder->since.isValid() ? holder->since.toSecsSinceEpoch() : 0;
    EXPECT_GE(since, before);
    EXPECT_LE(since, after);
    QFile comm(QStringLiteral("/proc/self/comm"));
    EXPECT_TRUE(comm.open(QIODevice::ReadOnly));
    return QStringLiteral("The records are locked by %1 (process %2) on this computer since %3; try again.")
        .arg(QString::fromLocal8Bit(comm.readAll()).trimmed())
        .arg(QCoreApplication::applicationPid())
        .arg(QLocale::c().toString(QDateTime::fromSecsSinceEpoch(since).time(), QStringLiteral("h:mm AP")));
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
