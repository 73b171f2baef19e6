#include "custody/ItemActionProcedures.h"

#include "core/AppError.h"
#include "core/Connection.h"
#include "core/ProcedureCatalogue.h"
#include "core/TextStarts.h"
#include "core/TransactionGuard.h"
#include "core/WriteOnce.h"
#include "form_framework/zDate.h"

#include <QStringList>

#include <algorithm>

namespace {

const QString kInsertItemAction = QStringLiteral("usp_Evd_Insert_Item_Action");

[[noreturn]] void refuse(const QString& message) { throw AppError(ErrProviderCommand, message, kInsertItemAction); }

// Argument positions, in the declared order.
enum Argument { ItemId, CaseId, BatchId, Performer, TypeId, DateTime, Description, LocationId, Key };

Recordset insertItemAction(DatabaseConnection& connection, const std::vector<QVariant>& arguments)
{
    const auto at
        = [&arguments](Argument which) -> const QVariant& { return arguments.at(static_cast<size_t>(which)); };
    const auto given = [&at](Argument which) {
        const QVariant& value = at(which);
        return !value.isNull() && value.toLongLong() > 0;
    };
    const int subjects = (given(ItemId) ? 1 : 0) + (given(CaseId) ? 1 : 0) + (given(BatchId) ? 1 : 0);
    if (subjects != 1)
        refuse(QStringLiteral("An item action concerns exactly one item, case or batch; nothing was inserted."));
    if (!given(Performer))
        refuse(QStringLiteral("An item action needs the employee who performed it; nothing was inserted."));

    // Only the given subject is written; a 0 or negative identity beside it stands for none.
    const auto subject = [&](Argument which) { return given(which) ? at(which) : QVariant(); };
    const QVariant key = at(Key).isNull() || at(Key).toString().isEmpty() ? QVariant() : at(Key);
    TransactionGuard unit(connection);
    // Under a key that is stored already the insert writes nothing: the action asked for is the one
    // a lost answer left behind, and its identity is answered again.
    const Recordset inserted = connection.executeStatement(
        QStringLiteral("INSERT INTO Item_Actions (Item_ID, Case_ID, Batch_ID, Item_Action_Type_ID, "
                       "Performed_By_Employee_ID, Item_Action_Date_Time, Item_Action_Description, Item_Action_Key) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (Item_Action_Key) DO NOTHING "
                       "RETURNING Item_Action_ID"),
        { subject(ItemId), subject(CaseId), subject(BatchId), at(TypeId), at(Performer), at(DateTime), at(Description),
            key });
    const bool written = inserted.recordCount() > 0;
    const QVariant actionId = written ? inserted.valueAt(0, 0)
                                      : FindWrittenRecord(connection,
                                          { QStringLiteral("Item_Actions"), QStringLiteral("Item_Action_ID"),
                                              QStringLiteral("Item_Action_Key"), key.toString() });
    if (written && given(LocationId)) {
        connection.executeStatement(
            QStringLiteral(
                "INSERT INTO Item_Locations (Item_Action_ID, Location_ID) "
                "SELECT ?, ? FROM Item_Action_Types t JOIN DB_Tables d ON d.DB_Table_ID = t.Related_DB_Table_ID "
                "WHERE t.Item_Action_Type_ID = ? AND lower(d.DB_Table_Name) = 'item_locations'"),
            { actionId, at(LocationId), at(TypeId) });
    }
    unit.commit();

    Recordset result;
    result.addResultSet({ { QStringLiteral("Item_Action_ID"), ColumnType::Integer } });
    result.appendInteger(0, actionId.toLongLong());
    result.finishRow();
    result.finishResultSet();
    return result;
}

// How many of the newest actions a typed start is first looked for among.
constexpr int kNewestActions = 2000;

// A subject of an item action as its list names it: "Item I-0000042", "Case 2024-17", "Batch B-3".
struct ActionSubject {
    const char* label; // the word before the number, with the blank after it
    const char* column; // the action's column naming it
    const char* table;
    const char* numberColumn;
};
constexpr ActionSubject kActionSubjects[] = { { "Item ", "Item_ID", "Items", "Item_Number" },
    { "Case ", "Case_ID", "Cases", "Case_Number" }, { "Batch ", "Batch_ID", "Batches", "Batch_Number" } };

// What a typed start of an action's text asks of the actions, as conditions their indexes answer:
// the subjects whose kind and number it can begin. "I" or "Item " asks for every item's action;
// "Item I-00" for those of the items whose number starts with "I-00"; a text that runs on past the
// number ("Item I-0000042 - Sto") for the actions of that item, whose type and date are then judged
// on their shown text. Empty when no action's text can start so.
struct TypedActions {
    QStringList conditions;
    std::vector<QVariant> values;
    bool judgedOnText = false; // the typed text reaches past the number: each row's text decides
};

TypedActions typedActions(const QString& typed)
{
    TypedActions asked;
    const QString folded = FoldedText(typed);
    const QString rangeOfNumber = QStringLiteral("FOLD(CAST(s.%1 AS TEXT)) COLLATE \"binary\"");
    for (const ActionSubject& subject : kActionSubjects) {
        const QString label = QString::fromLatin1(subject.label).toLower();
        const QString number = rangeOfNumber.arg(QLatin1String(subject.numberColumn));
        const QString chosen = QStringLiteral("a.%1 IN (SELECT s.%1 FROM %2 s WHERE %3)")
                                   .arg(QLatin1String(subject.column), QLatin1String(subject.table));
        if (label.startsWith(folded)) {
            asked.conditions << QStringLiteral("a.%1 IS NOT NULL").arg(QLatin1String(subject.column));
            continue;
        }
        if (!folded.startsWith(label))
            continue;
        const QString rest = folded.mid(label.size());
        // The numbers the rest can start with, or, where it runs on past " - ", be.
        QStringList alternatives { number + QStringLiteral(" >= FOLD(?) AND ") + number
            + QStringLiteral(" < PREFIX_END(FOLD(?))") };
        asked.values.push_back(rest);
        asked.values.push_back(rest);
        for (qsizetype at = rest.indexOf(QLatin1String(" - ")); at >= 0;
             at = rest.indexOf(QLatin1String(" - "), at + 1)) {
            alternatives << number + QStringLiteral(" = FOLD(?)");
            asked.values.push_back(rest.left(at));
            asked.judgedOnText = true;
        }
        asked.conditions << chosen.arg(QLatin1Char('(') + alternatives.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
    }
    return asked;
}

// The item actions whose type keeps its details in detailTable, newest first: identity and
// "<subject> - <past-tense type> <date and time>", the moment in the general date form that the
// date fields and grids show, whatever text the engine gives it. A page at a time, as every list of
// a room's records (the parameters of usp_Evd_DropDown_Cases).
NativeProcedure actionsCarrying(const QString& detailTable)
{
    return [detailTable](DatabaseConnection& connection, const std::vector<QVariant>& arguments) {
        const QVariant& identity = arguments.at(0);
        const QString typed = arguments.at(1).isNull() ? QString() : arguments.at(1).toString();
        const bool whole = !arguments.at(2).isNull() && arguments.at(2).toInt() == 1 && !arguments.at(1).isNull();
        const qint64 pageRows = arguments.at(3).isNull() ? -1 : std::max<qint64>(0, arguments.at(3).toLongLong());

        Recordset result;
        result.addResultSet({ { QStringLiteral("Item_Action_ID"), ColumnType::Integer },
            { QStringLiteral("Item_Action"), ColumnType::Text } });
        QString sql = QStringLiteral(
            "SELECT a.Item_Action_ID, COALESCE('Item ' || i.Item_Number, 'Case ' || c.Case_Number, "
            "'Batch ' || b.Batch_Number) || ' - ' || t.Item_Action_Type_Name_Past, a.Item_Action_Date_Time "
            "FROM Item_Actions a "
            "JOIN Item_Action_Types t ON t.Item_Action_Type_ID = a.Item_Action_Type_ID "
            "JOIN DB_Tables d ON d.DB_Table_ID = t.Related_DB_Table_ID "
            "LEFT JOIN Items i ON i.Item_ID = a.Item_ID "
            "LEFT JOIN Cases c ON c.Case_ID = a.Case_ID "
            "LEFT JOIN Batches b ON b.Batch_ID = a.Batch_ID "
            "WHERE lower(d.DB_Table_Name) = ?");
        std::vector<QVariant> values { detailTable };
        if (!identity.isNull()) {
            sql += QStringLiteral(" AND a.Item_Action_ID = ?");
            values.push_back(identity);
        }
        bool judgedOnText = whole;
        if (!arguments.at(1).isNull()) {
            TypedActions asked = typedActions(typed);
            if (asked.conditions.isEmpty()) {
                result.finishResultSet();
                return result;
            }
            sql += QStringLiteral(" AND (") + asked.conditions.join(QStringLiteral(" OR ")) + QLatin1Char(')');
            values.insert(values.end(), asked.values.begin(), asked.values.end());
            judgedOnText = judgedOnText || asked.judgedOnText;
        }
        sql += QStringLiteral(" ORDER BY a.Item_Action_Date_Time DESC, a.Item_Action_ID DESC");
        // Where each row's text decides, the rows of the subjects named are judged here, then
        // counted; otherwise the server stops at the page.
        if (pageRows >= 0 && !judgedOnText) {
            sql += QStringLiteral(" LIMIT ?");
            values.push_back(pageRows);
        }
        // A common typed start (every item of a year) names thousands of subjects, whose actions the
        // server would sort whole: the newest actions are asked first, and hold the page whenever
        // enough of them match; only otherwise are all the subjects' actions sorted.
        const bool common = !arguments.at(1).isNull() && pageRows > 0 && !judgedOnText && identity.isNull();
        Recordset actions = common
            ? connection.executeStatement(QString(sql).replace(QStringLiteral("FROM Item_Actions a "),
                                              QStringLiteral("FROM (SELECT * FROM Item_Actions ORDER BY "
                                                             "Item_Action_Date_Time DESC, Item_Action_ID DESC "
                                                             "LIMIT %1) a ")
                                                  .arg(kNewestActions)),
                values)
            : Recordset();
        if (!common || actions.recordCount() < pageRows)
            actions = connection.executeStatement(sql, values);
        qint64 kept = 0;
        for (int row = 0; row < actions.recordCount() && (pageRows < 0 || kept < pageRows); ++row) {
            QString text = actions.valueAt(row, 1).toString();
            if (const std::optional<QDateTime> moment = zDate::ToDate(actions.valueAt(row, 2)))
                text += QLatin1Char(' ') + zDate::FormatDate(*moment, QString());
            if (judgedOnText
                && (whole ? text.compare(typed, Qt::CaseInsensitive) != 0
                          : !text.startsWith(typed, Qt::CaseInsensitive)))
                continue;
            result.appendInteger(0, actions.valueAt(row, 0).toLongLong());
            result.appendText(1, text);
            result.finishRow();
            ++kept;
        }
        result.finishResultSet();
        return result;
    };
}

} // namespace

void RegisterItemActionProcedures()
{
    ProcedureCatalogue::instance().registerNative(kInsertItemAction,
        { { QStringLiteral("Item_ID"), ParameterType::Integer }, { QStringLiteral("Case_ID"), ParameterType::Integer },
            { QStringLiteral("Batch_ID"), ParameterType::Integer },
            { QStringLiteral("Performed_By_Employee_ID"), ParameterType::Integer },
            { QStringLiteral("Item_Action_Type_ID"), ParameterType::Integer },
            { QStringLiteral("Item_Action_Date_Time"), ParameterType::DateTime },
            { QStringLiteral("Item_Action_Description"), ParameterType::Text },
            { QStringLiteral("Location_ID"), ParameterType::Integer },
            { QStringLiteral("Item_Action_Key"), ParameterType::Text } },
        insertItemAction);
    const std::vector<ProcedureParameter> page { { QStringLiteral("Identity"), ParameterType::Integer },
        { QStringLiteral("Starts_With"), ParameterType::Text }, { QStringLiteral("Whole"), ParameterType::Integer },
        { QStringLiteral("Page_Rows"), ParameterType::Integer } };
    ProcedureCatalogue::instance().registerNative(QStringLiteral("usp_Evd_DropDown_Item_Actions_Locations"), page,
        actionsCarrying(QStringLiteral("item_locations")));
    ProcedureCatalogue::instance().registerNative(QStringLiteral("usp_Evd_DropDown_Item_Actions_Transfers"), page,
        actionsCarrying(QStringLiteral("item_transfers")));
}
