#pragma once

#include "core/AppError.h"
#include "core/ProcedureCall.h"
#include "core/WriteOnce.h"

#include <QString>

#include <vector>

class DatabaseConnection;

// Why the bulk item action left a row, said in the clerk's words and kept apart from the
// engine's own text, which goes to the error log.

// What the row's insert met, without the row's code ("no such item; it may have been deleted"):
// a record the action names that is no longer there (the row's item, case or batch, the performer,
// the location, the action type), found by looking each up once the insert failed, whatever words
// the engine chose; a right refused; records another session held too long; a command that ran
// too long; the connection lost. Any other failure is one general sentence.
// What a failure for a lock says of the records ("records are locked by <holder> since <time>"),
// to stand in a row's Result or the run's box after "its" or "the".
QString LockedRecordsOf(const AppError& error);

QString BulkRowFailure(
    DatabaseConnection& connection, const ProcedureArguments& arguments, const WriteOutcome& outcome);

// A row the run left: its code, what the clerk was told, the call and what the engine said.
struct FailedBulkRow {
    QString code;
    QString reason;
    ProcedureArguments arguments;
    AppError error;
};
// The error log's block of a run: every failed row's code and reason, the engine's number, text
// and source, and the call that failed.
QString BulkRunLogText(const std::vector<FailedBulkRow>& rows);
