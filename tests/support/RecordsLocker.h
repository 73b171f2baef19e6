#pragma once

#include "core/Connection.h"

#include <QString>

#include <memory>

class TestDatabase;

// Another session that holds records of the test's database locked and keeps them so: on
// PostgreSQL a clerk's log-in of its own, as a clerk with psql locks a table or changes a row in a
// unit kept open; on SQLite another connection of this process in an exclusive unit. Released
// when destroyed.
class RecordsLocker {
public:
    explicit RecordsLocker(const TestDatabase& database);
    ~RecordsLocker();
    RecordsLocker(const RecordsLocker&) = delete;
    RecordsLocker& operator=(const RecordsLocker&) = delete;

    // Runs `statement` in the locker's open unit on PostgreSQL, or begins the unit with
    // `sqliteBegin` on SQLite; returns what a clerk who waits for it is told.
    QString hold(const QString& statement, const QString& sqliteBegin = QStringLiteral("BEGIN EXCLUSIVE"));
    void release();

private:
    const TestDatabase& m_database;
    std::unique_ptr<DatabaseConnection> m_connection;
    bool m_holding = false;
};
