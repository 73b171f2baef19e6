#include "form_framework/RecordChecks.h"

#include "core/Actions.h"
#include "core/Database.h"
#include "core/EngineFacts.h"
#include "core/MessageBoxes.h"
#include "core/Permissions.h"
#include "core/Platform.h"
#include "core/ProcedureCatalogue.h"
#include "core/RecordCodes.h"
#include "core/SqlText.h"
#include "core/WriteOnce.h"
#include "form_framework/BoundField.h"
#include "form_framework/DataWindow.h"
#include "form_framework/FormSnapshot.h"
#include "form_framework/PickerField.h"
#include "form_framework/RecordWriter.h"
#include "form_framework/zIdentity.h"
#include "form_framework/zInfo.h"

#include <QRegularExpression>
#include <QSet>
#include <QWidget>

#include <optional>

namespace {

// "= literal", or "IS NULL" for an empty member: NULL never equals anything.
QString equalsLiteral(const QString& literal)
{
    return literal.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 ? QStringLiteral("IS NULL")
                                                                            : QStringLiteral("= ") + literal;
}

// The count the query reads; nothing when the read failed (reported): a check that could not read
// has found nothing out, and never passes for having counted none.
std::optional<long long> countOf(const QString& sql)
{
    const SqlValue value = GetSQLValue(sql);
    if (value.failed())
        return std::nullopt;
    return value.found() ? value.value().toLongLong() : 0;
}

// Why the rows may not be deleted, asked before the deletion is offered: a table whose rows some
// other part of the system depends on (the users: the schema owner's row, the last system
// administrator) has a catalogue procedure usp_DB_Delete_Refusal_<table> that names the reason for
// the identities given, or gives NULL. Nothing when it failed (reported by the call): the deletion
// then stops, since nothing was checked.
std::optional<QString> deleteRefusal(const QString& tableName, const QString& idList)
{
    const QString procedure = QStringLiteral("usp_DB_Delete_Refusal_") + tableName.trimmed();
    if (!ProcedureCatalogue::instance().contains(procedure))
        return QString();
    const RecordsetRead refusal = CallProcedure(procedure, { { QStringLiteral("IDs"), idList } });
    if (refusal.failed())
        return std::nullopt;
    return refusal.found() ? NullToString(refusal->valueAt(0, 0)) : QString();
}

// The identities of the list, as texts.
QStringList identitiesOf(const QString& idList)
{
    QStringList identities;
    for (const QString& identity : idList.split(QLatin1Char(',')))
        identities << QString::number(identity.trimmed().toLongLong());
    return identities;
}

// Identities as texts.
QStringList textsOf(const QList<QVariant>& values)
{
    QStringList texts;
    for (const QVariant& value : values)
        texts << QString::number(value.toLongLong());
    return texts;
}

// The first column of every row.
QList<QVariant> firstColumn(const Recordset& rows)
{
    QList<QVariant> values;
    for (int row = 0; row < rows.recordCount(); ++row)
        values << rows.valueAt(row, 0);
    return values;
}

// The records of the list that the table no longer holds. Throws AppError.
QStringList goneOf(const QString& table, const QString& identity, const QStringList& identities)
{
    const Recordset rows = RunStatement(QStringLiteral("SELECT ") + identity + QStringLiteral(" FROM ") + table
        + QStringLiteral(" WHERE ") + identity + QStringLiteral(" IN (") + identities.join(QLatin1Char(','))
        + QStringLiteral(")"));
    QSet<QString> held;
    for (int row = 0; row < rows.recordCount(); ++row)
        held.insert(QString::number(rows.valueAt(row, 0).toLongLong()));
    QStringList gone;
    for (const QString& id : identities) {
        if (!held.contains(id))
            gone << id;
    }
    return gone;
}

// What became of one Delete of records by identity, as the database holds it.
struct DeleteOutcome {
    enum class Kind { Deleted = 0, NotDeleted = 1, InDoubt = 2 };
    Kind kind = Kind::NotDeleted;
    // Deleted: the records this delete removed, and those another user had removed before it.
    QStringList deleted;
    QStringList deletedByOthers;
    std::optional<AppError> error;
};

// Deletes the records as one unit of its own that carries a token of this delete (core/WriteOnce.h):
// when the COMMIT's answer is lost, the server's record of the unit, then the change log's deletes
// under the token, tell what it removed. A record another user deleted meanwhile is found gone, not
// taken for a failure. Within a unit the caller opened, the delete is that unit's, which tells.
DeleteOutcome deleteOnce(
    const QString& table, const QString& tableName, const QString& identity, const QStringList& identities)
{
    const QString sql = QStringLiteral("DELETE FROM ") + table + QStringLiteral("\r\nWHERE ") + identity
        + QStringLiteral(" IN (") + identities.join(QStringLiteral(", ")) + QStringLiteral(")\r\nRETURNING ")
        + identity;
    DeleteOutcome outcome;
    DatabaseConnection* connection = DBConnection();
    if (!connection || connection->transactionDepth() > 0) {
        try {
            outcome.deleted = textsOf(firstColumn(RunStatement(sql)));
            outcome.kind = DeleteOutcome::Kind::Deleted;
        } catch (const AppError& error) {
            outcome.error = error;
        }
    } else {
        const QString token = NewWriteKey();
        const WriteOutcome written = WriteOnce(
            *connection, token, [&sql] { return QVariant(firstColumn(RunStatement(sql))); },
            [connection, &tableName, &token]() -> QVariant {
                const QList<QVariant> deleted
                    = FindSavedChanges(*connection, tableName, token, QStringLiteral("Delete"));
                return deleted.isEmpty() ? QVariant() : QVariant(deleted);
            });
        outcome.error = written.error;
        if (written.state == WriteOutcome::State::Unknown) {
            outcome.kind = DeleteOutcome::Kind::InDoubt;
            return outcome;
        }
        if (written.state == WriteOutcome::State::Stored) {
            outcome.kind = DeleteOutcome::Kind::Deleted;
            outcome.deleted = textsOf(written.identity.toList());
        }
    }
    if (outcome.kind == DeleteOutcome::Kind::Deleted) {
        for (const QString& id : identities) {
            if (!outcome.deleted.contains(id))
                outcome.deletedByOthers << id;
        }
        return outcome;
    }
    // Nothing of this delete was stored. Records that are gone all the same were deleted by another
    // user: what the clerk asked for is done, and the connection, if it broke, changed nothing.
    if (!outcome.error)
        return outcome;
    const Engine engine = connection ? connection->engine() : Engine::SQLite;
    if (DatabaseFailureOf(*outcome.error, engine) != DatabaseFailure::ConnectionLost)
        return outcome;
    try {
        RerunAfterReconnect rerun;
        const QStringList gone = goneOf(table, identity, identities);
        if (gone.size() == identities.size()) {
            outcome.kind = DeleteOutcome::Kind::Deleted;
            outcome.deletedByOthers = gone;
            outcome.error.reset();
            return outcome;
        }
    } catch (const AppError&) {
        // Out of reach again: the COMMIT of this delete was never sent, or the server said it
        // stored nothing.
        if (connection)
            connection->providerErrors().clear();
    }
    outcome.error = outcome.error->toldAs(QStringLiteral("The connection to the database was lost; nothing was "
                                                         "deleted. Delete again once the database can be reached."));
    return outcome;
}

// The records of the delete that another user had deleted before it, told in one box.
void tellDeletedByOthers(const QString& tableName, const QString& recordKind, const QString& recordName, int count,
    const QStringList& byOthers)
{
    if (byOthers.isEmpty())
        return;
    QString text;
    if (count == 1) {
        const QString by = LastChangeText(tableName, byOthers.first().toInt());
        text = recordKind + QStringLiteral(" ") + AngleQuote(recordName)
            + QStringLiteral(" no longer exists in the database: it was deleted ")
            + (by.isEmpty() ? QStringLiteral("by another user") : by) + QLatin1Char('.');
    } else {
        text = QString::number(byOthers.size()) + QStringLiteral(" of the ") + QString::number(count)
            + QStringLiteral(" ") + recordKind
            + QStringLiteral(" Records no longer existed in the database: another user had deleted them.");
    }
    ShowMessageBox(text, MsgBox::OKOnly | MsgBox::Information, QStringLiteral("Record Deleted"));
}

} // namespace

bool Act_DeleteRecords(const QString& tableName, const QString& recordKind, const QString& recordName,
    const QString& idList, bool broadcast)
{
    ActionScope action(
        QStringLiteral("modActFunctions"), QStringLiteral("Act_DeleteRecords"), QStringLiteral("Delete Record(s)"));
    return action.run([&] {
        if (!CheckTablePermission(QStringLiteral("Delete"), tableName, true))
            return;
        const std::optional<QString> refusal = deleteRefusal(tableName, idList);
        if (!refusal)
            RaiseSilent();
        if (!refusal->isEmpty()) {
            ShowErrorMessage(*refusal);
            return;
        }
        const int count = static_cast<int>(idList.count(QLatin1Char(','))) + 1;
        const QString objectText = count == 1
            ? recordKind + QStringLiteral(" ") + AngleQuote(recordName)
            : QString::number(count) + QStringLiteral(" ") + recordKind + QStringLiteral(" Records");
        if (ConfirmDelete(objectText) != MsgBox::Yes)
            return;
        action.setDescription(QStringLiteral("Delete ") + objectText);
        // The identities go into the statement, so they must be nothing but numbers.
        static const QRegularExpression identities(QStringLiteral("^\\s*-?\\d+\\s*(,\\s*-?\\d+\\s*)*$"));
        if (!identities.match(idList).hasMatch())
            RaiseToReport(QStringLiteral("Invalid identity list ") + AngleQuote(idList));
        const auto idField = GetSQLValue(
            QStringLiteral("SELECT DB_ID_Field FROM DB_Tables WHERE DB_Table_Name = ") + SQLString(tableName));
        if (idField.failed())
            RaiseSilent();
        if (idField.noRow() || NullToString(idField.value()).isEmpty())
            RaiseToReport(QStringLiteral("The table ") + AngleQuote(tableName)
                + QStringLiteral(" has no identity field registered."));
        // Both names enter the statement as text; the identity field is read from the database,
        // where whoever can write DB_Tables could otherwise plant SQL for an administrator to run.
        const QString table = RequirePlainIdentifier(tableName, QStringLiteral("table name"));
        const QString identity = RequirePlainIdentifier(NullToString(idField.value()).trimmed(),
            QStringLiteral("identity field of the table ") + AngleQuote(tableName));
        const QStringList requested = identitiesOf(idList);
        const DeleteOutcome outcome = deleteOnce(table, tableName, identity, requested);
        if (outcome.kind == DeleteOutcome::Kind::InDoubt)
            throw InDoubtFailure(*outcome.error, QStringLiteral("delete"),
                QStringLiteral("\r\nWhether the records were deleted could not be found out; deleting them again "
                               "deletes them once."));
        if (outcome.kind == DeleteOutcome::Kind::NotDeleted) {
            if (outcome.error)
                throw *outcome.error;
            RaiseSilent();
        }
        // Every window hears of each record gone, whoever deleted it.
        if (broadcast)
            BroadcastDataChanged(DataChangedAction::Deleted, tableName,
                (outcome.deleted + outcome.deletedByOthers).join(QLatin1Char(',')));
        tellDeletedByOthers(tableName, recordKind, recordName, count, outcome.deletedByOthers);
    });
}

QString CheckUniqueValue(BoundField* field, DataWindow* window)
{
    if (field->Value().isNull())
        return {};
    zInfo* info = window->info();
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + info->MainTableName() + QStringLiteral(" WHERE ")
        + field->DBFieldName() + QStringLiteral(" ") + equalsLiteral(field->ResultDBValue());
    if (info->Mode() == FormMode::Edit && info->zID())
        sql += QStringLiteral("\r\nAND ") + info->IdentityField() + QStringLiteral(" <> ") + info->zID()->DBValue();
    // A read that failed leaves nothing to say here; the field's validation stops on it.
    const std::optional<long long> count = countOf(sql);
    if (count && *count > 0)
        return info->FormCaption() + QStringLiteral(" with ") + field->GoodName() + QStringLiteral(" ")
            + AngleQuote(field->Text()) + QStringLiteral(" already exists in the database");
    return {};
}

bool CheckUniqueCombination(const QList<BoundField*>& fields, DataWindow* window, QWidget* focusControl)
{
    if (fields.isEmpty())
        return true;
    zInfo* info = window->info();
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + info->MainTableName() + QStringLiteral("\r\n");
    QString names;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        BoundField* field = fields.at(i);
        sql += (i == 0 ? QStringLiteral("WHERE ") : QStringLiteral("AND ")) + field->DBFieldName() + QStringLiteral(" ")
            + equalsLiteral(field->ResultDBValue()) + QStringLiteral("\r\n");
        names += (i == 0 ? QString() : QStringLiteral(" and ")) + field->GoodName() + QStringLiteral(" ")
            + AngleQuote(field->Text());
    }
    if (info->Mode() == FormMode::Edit && info->zID())
        sql += QStringLiteral("AND ") + info->IdentityField() + QStringLiteral(" <> ") + info->zID()->DBValue();
    const std::optional<long long> count = countOf(sql);
    if (!count)
        return false; // reported
    if (*count > 0) {
        ShowValidationMessage(
            QStringLiteral("Combination of ") + names + QStringLiteral(" already exists in the database."));
        if (focusControl)
            focusControl->setFocus();
        return false;
    }
    return true;
}

void ResolveEmployee(PickerField* picker)
{
    if (picker->IsMissing() || picker->Value().toInt() >= 1)
        return;
    const QString text = picker->Text().trimmed();
    const bool me = text.compare(QLatin1String("I"), Qt::CaseInsensitive) == 0
        || text.compare(QLatin1String("Me"), Qt::CaseInsensitive) == 0;
    if (me) {
        const RecordsetRead mine = OpenRecordset(QStringLiteral("EXEC usp_Evd_Get_Me"), false);
        if (mine.failed())
            return; // reported; the picker's validation stops on it
        if (mine.found() && !mine->value(0).isNull()) {
            picker->setValue(mine->value(0).toInt());
            return;
        }
    }
    const RecordsetRead payroll = OpenRecordset(
        QStringLiteral("SELECT Employee_ID FROM Employees WHERE Payroll_Number = ") + SQLString(text), false);
    if (payroll.failed())
        return;
    if (payroll.found()) {
        picker->setValue(payroll->value(0).toInt());
        return;
    }
    // "Me" from a log-in that no employee is linked to names no one: the user is told why, rather
    // than offered to add an employee of that name, and the field is left for a real choice.
    if (me) {
        picker->setText(QString());
        ShowValidationMessage(QStringLiteral("This log-in ") + AngleQuote(UserName())
            + QStringLiteral(" has no employee, so ") + AngleQuote(text)
            + QStringLiteral(" names no one. An administrator links an employee to the log-in in its User window."));
        return;
    }
    // An employee record code, or a bare identity; anything else (a sign, a blank, an eleventh
    // digit, a number beyond 32 bits) leaves the picker unresolved: its own validation reports it.
    std::optional<int> identity;
    const RecordCode code = ReadRecordCode(text, QLatin1Char('E'));
    if (code.reading == RecordCodeReading::Identity)
        identity = code.identity;
    else if (code.reading == RecordCodeReading::NotACode)
        identity = ReadIdentityNumber(text);
    if (identity)
        picker->setValue(*identity);
}

void ResolveTypedName(
    PickerField* picker, const QString& table, const QString& identityColumn, const QString& nameColumn)
{
    if (picker->Value().toInt() != -1)
        return;
    const QString text = picker->Text().trimmed();
    if (text.isEmpty())
        return;
    // The names are identifiers of ours, never user text; the typed text goes as a literal. The
    // records of that name are found first, through the name's index, then the lowest of them:
    // asked at once for the lowest identity with the name, the server may walk the records in
    // identity order until one has it, which for a name no record has is every record.
    const SqlValue found = GetSQLValue(QStringLiteral("WITH named AS MATERIALIZED (SELECT ") + identityColumn
        + QStringLiteral(" AS id FROM ") + table + QStringLiteral(" WHERE ") + nameColumn + QStringLiteral(" = ")
        + SQLString(text) + QStringLiteral(") SELECT MIN(id) FROM named"));
    // A read that failed has been reported: the picker is left as it is.
    if (!found.found() || found.value().isNull())
        return;
    const int identity = found.value().toInt();
    picker->setValue(identity);
    // A record added since the list was filled (by another user, say) joins the list first.
    if (picker->Value().toInt() != identity) {
        picker->AddItemsByID(QString::number(identity));
        picker->setValue(identity);
    }
}
