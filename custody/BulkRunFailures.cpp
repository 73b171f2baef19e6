/*
 * Turns a failed row of the bulk item action into a sentence for the clerk, and builds the error
 * log's block for a whole run. BulkRowFailure first answers an outcome whose storing is unknown,
 * then sorts a known error by the engine's kind of failure. Only errors of no known kind lead to
 * looking up each record the call's arguments name, where the first missing one gives the
 * sentence. LockedRecordsOf reuses the connection's lock text in mid-sentence, and BulkRunLogText
 * writes one block of engine details and call text per failed row.
 */
#include "custody/BulkRunFailures.h"

#include "core/Connection.h"
#include "core/EngineFacts.h"
#include "core/ErrorNumbers.h"
#include "core/RecordCodes.h"
#include "core/Recordset.h"

namespace {

// Ends every line of the log block.
const QString CRLF = QStringLiteral("\r\n");

// A record the action names, the argument that names it, and what its absence means for the row.
struct NamedRecord {
    const char* argument;
    const char* table;
    const char* identityColumn;
    char codePrefix; // the record's code goes into the sentence; 0: none
    const char* absent;
};

// In the order a clerk looks for the reason: the row's own record first.
constexpr NamedRecord NamedRecords[] = {
    { "Item_ID", "Items", "Item_ID", 0, "no such item; it may have been deleted" },
    { "Case_ID", "Cases", "Case_ID", 0, "no such case; it may have been deleted" },
    { "Batch_ID", "Batches", "Batch_ID", 0, "no such batch; it may have been deleted" },
    { "Performed_By_Employee_ID", "Employees", "Employee_ID", 'E',
        "no such employee %1 to perform it; the employee may have been deleted" },
    { "Location_ID", "Locations", "Location_ID", 'L',
        "no such location %1 to put it in; the location may have been deleted" },
    { "Item_Action_Type_ID", "Item_Action_Types", "Item_Action_Type_ID", 0,
        "no such action type; it may have been deleted" },
};

// Names match without regard to case and the first match wins; a name the arguments lack gives a
// null value, which absentRecord skips.
QVariant argumentOf(const ProcedureArguments& arguments, const char* name)
{
    for (const ProcedureArgument& argument : arguments) {
        if (argument.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return argument.value;
    }
    return {};
}

// The first record the action names that is not there; nothing when all are (or the database
// cannot be asked).
QString absentRecord(DatabaseConnection& connection, const ProcedureArguments& arguments)
{
    // An AppError from any lookup abandons the search and gives an empty string, so the caller
    // falls back to its general sentence.
    try {
        for (const NamedRecord& named : NamedRecords) {
            const QVariant identity = argumentOf(arguments, named.argument);
            // A null, zero or negative identity names no record, so there is nothing to look up.
            if (identity.isNull() || identity.toLongLong() <= 0)
                continue;
            const Recordset found
                = connection.executeStatement(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                                                  .arg(QLatin1String(named.table), QLatin1String(named.identityColumn)),
                    { identity });
            // A count of zero means the named record is gone.
            if (found.valueAt(0, 0).toLongLong() > 0)
                continue;
            QString text = QLatin1String(named.absent);
            if (named.codePrefix)
                text = text.arg(RecordCodeText(QLatin1Char(named.codePrefix), identity.toInt()));
            return text;
        }
    } catch (const AppError&) {
    }
    return {};
}

} // namespace

QString BulkRowFailure(DatabaseConnection& connection, const ProcedureArguments& arguments, const WriteOutcome& outcome)
{
    // With the outcome unknown, nothing is looked up, since the action may be stored;
    // ErrSaveUnsettled means the database is still working on it.
    if (outcome.state == WriteOutcome::State::Unknown)
        return outcome.error && outcome.error->number() == ErrSaveUnsettled
            ? QStringLiteral("the database is still at work on its action; Proceed again in a moment stores it once")
            : QStringLiteral("the database could not be reached to find out whether its action was stored");
    if (outcome.error) {
        // Only DatabaseFailure::Other goes on to the lookup of missing records; every other kind
        // returns its own sentence.
        switch (DatabaseFailureOf(*outcome.error, connection.engine())) {
        case DatabaseFailure::ConnectionLost:
            return QStringLiteral("the connection to the database was lost; its action was not stored");
        case DatabaseFailure::LockWait:
            // "its " before "records are locked by …" gives "its records are locked by … since …;
            // try again".
            return QStringLiteral("its ") + LockedRecordsOf(*outcome.error) + QStringLiteral("; try again");
        case DatabaseFailure::Timeout:
            return QStringLiteral("the database took too long to answer; try again");
        case DatabaseFailure::PermissionRefused:
            return QStringLiteral("you are not permitted to add this action");
        case DatabaseFailure::Other:
            break;
        }
    }
    // Reached also with no error at all, so the lookup runs for any known outcome that the switch
    // did not answer.
    const QString absent = absentRecord(connection, arguments);
    if (!absent.isEmpty())
        return absent;
    return QStringLiteral("its action could not be stored; the error log has the database's reason");
}

QString LockedRecordsOf(const AppError& error)
{
    // The connection's own words name the holder and since when ("The records are locked by ...
    // since ...; try again."): a row tells the same, in the middle of a sentence.
    QString text = error.description().trimmed();
    // chop(12) drops exactly "; try again.", so the caller can add its own ending without doubling
    // it.
    if (text.endsWith(QLatin1String("; try again.")))
        text.chop(12);
    const QLatin1String start("The records are locked");
    // mid(4) drops "The " so the text can follow "its" or "the"; any other wording gets the
    // generic phrase.
    return text.startsWith(start) ? text.mid(4) : QStringLiteral("records are locked by another session");
}

QString BulkRunLogText(const std::vector<FailedBulkRow>& rows)
{
    // One failed row gives "Bulk item action: 1 row not stored."; two give "2 rows".
    QString text = QStringLiteral("Bulk item action: %1 %2 not stored.")
                       .arg(rows.size())
                       .arg(rows.size() == 1 ? QStringLiteral("row") : QStringLiteral("rows"))
        + CRLF;
    for (const FailedBulkRow& row : rows) {
        text += QStringLiteral("Row: ") + row.code + QStringLiteral(": ") + row.reason + CRLF;
        text += QStringLiteral("Number: ") + QString::number(row.error.number()) + CRLF;
        text += QStringLiteral("Description: ") + row.error.description() + CRLF;
        // The Engine Code line appears only when the error carries one.
        if (!row.error.engineCode().isEmpty())
            text += QStringLiteral("Engine Code: ") + row.error.engineCode() + CRLF;
        text += QStringLiteral("Source: ") + row.error.source() + CRLF;
        // The call is rebuilt from the row's arguments, so the log shows the values that failed.
        text += QStringLiteral("SQL String: ")
            + ProcedureCallText(QStringLiteral("usp_Evd_Insert_Item_Action"), row.arguments) + CRLF;
    }
    return text;
}
