#pragma once

#include "core/Connection.h"

#include <QByteArray>
#include <QElapsedTimer>

struct sqlite3;

// The state of an SQLite connection that its session functions and progress handler read
// (SqliteConnection.cpp).
struct DatabaseConnection::SqliteSession {
    sqlite3* handle = nullptr;
    QByteArray login;
    QByteArray host;
    QByteArray databaseCode;
    QByteArray application;
    QElapsedTimer clock;
    qint64 deadlineMs = 0; // 0: no limit
    bool timedOut = false;
    QByteArray loginTime; // when the connection logged on, as GETDATE() writes times
    qint64 unitMark = 0; // the second the open unit of work began, as marked (MarkUnitStart); 0: none
    QByteArray saveToken; // the open unit's save token (SAVE_TOKEN()); empty: none
    // The account that owns the file, on a connection opened for it (SCHEMA_OWNER()); empty: the
    // function is NULL, as for every session of the program.
    QByteArray schemaOwner;
};
