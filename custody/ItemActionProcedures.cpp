#include "custody/ItemActionProcedures.h"

#include "core/AppError.h"
#include "core/Connection.h"
#include "core/ProcedureCatalogue.h"
#include "core/TextStarts.h"
#include "core/TransactionGuard.h"
#include "form_framework/zDate.h"

#include <QDateTime>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <limits>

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
                                      : connection
                                            .executeStatement(QStringLiteral("SELECT Item_Action_ID FROM Item_Actions "
                                                                             "WHERE Item_Action_Key = ?"),
                                                { key })
                                            .valueAt(0, 0);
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

// How many of a typed text's " - " are tried as the end of a subject's number ("Item A - B - Stored"
// names the item "A" or the item "A - B"): a text of many cannot make a look-up of many parts.
constexpr int kNumberEnds = 8;

// A subject of an item action as its list names it: "Item I-0000042", "Case 2024-17", "Batch B-3".
struct ActionSubject {
    const char* label; // the word before the number, with the blank after it
    const char* column; // the action's column naming it
    const char* table;
    const char* numberColumn;
    int kind; // the subject's number in the index Item_Actions_Type_Subject_Time
};
constexpr ActionSubject kActionSubjects[] = { { "Item ", "Item_ID", "Items", "Item_Number", 1 },
    { "Case ", "Case_ID", "Cases", "Case_Number", 2 }, { "Batch ", "Batch_ID", "Batches", "Batch_Number", 3 } };

// The list of the item actions whose type keeps its details in one table, read a page at a time as
// every list of a room's records (the parameters of usp_Evd_DropDown_Cases), each statement through
// an index and bounded by the page:
// - nothing typed, or the start of a subject's word ("I", "Item "): the newest actions, from the
//   index of each type's actions on each kind of subject by time, merged;
// - a subject's word and the start of its number ("Item I-00"): the subjects whose number starts so,
//   in the order of their numbers, and each one's actions newest first;
// - a text running on past a number ("Item I-0000042 - Sto"): that subject's actions of the type the
//   text names, newest first, judged on their text; a whole date and time looks the action up by it.
// Where a bounded read stopped before the page filled, the list ends with a row without identity,
// which tells the picker that more rows may match than it shows.
class ActionList {
public:
    ActionList(DatabaseConnection& connection, const QString& detailTable, qint64 pageRows)
        : m_connection(connection)
        , m_cap(pageRows)
    {
        const Recordset types = connection.executeStatement(
            QStringLiteral("SELECT t.Item_Action_Type_ID, t.Item_Action_Type_Name_Past FROM Item_Action_Types t "
                           "JOIN DB_Tables d ON d.DB_Table_ID = t.Related_DB_Table_ID WHERE lower(d.DB_Table_Name) = ? "
                           "ORDER BY t.Item_Action_Type_ID"),
            { detailTable });
        for (int row = 0; row < types.recordCount(); ++row)
            m_types.push_back({ types.valueAt(row, 0).toLongLong(), types.valueAt(row, 1).toString() });
    }

    bool full() const { return m_cap >= 0 && static_cast<qint64>(m_rows.size()) >= m_cap; }
    // The most rows a read is asked for: the page, or every row.
    qint64 rowsAsked() const { return m_cap < 0 ? std::numeric_limits<qint32>::max() : m_cap; }
    qint64 left() const { return m_cap < 0 ? -1 : m_cap - static_cast<qint64>(m_rows.size()); }

    void identity(const QVariant& identity, const std::function<bool(const QString&)>& wanted)
    {
        for (const ActionType& type : m_types)
            add(read(QStringLiteral("a.Item_Action_ID = ? AND a.Item_Action_Type_ID = ?"), { identity, type.id }, -1),
                wanted);
    }

    // The newest actions on the subjects of the kinds given.
    void newest(const std::vector<const ActionSubject*>& subjects)
    {
        std::vector<Entry> all;
        for (const ActionType& type : m_types) {
            for (const ActionSubject* subject : subjects) {
                std::vector<Entry> read = this->read(
                    QStringLiteral("a.Item_Action_Type_ID = ? AND (CASE WHEN a.Item_ID IS NOT NULL THEN 1 WHEN "
                                   "a.Case_ID IS NOT NULL THEN 2 ELSE 3 END) = ?"),
                    { type.id, subject->kind }, m_cap);
                all.insert(all.end(), read.begin(), read.end());
            }
        }
        std::sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) {
            return a.moment != b.moment ? a.moment > b.moment : a.identity > b.identity;
        });
        add(all, {});
    }

    // The actions of the subjects whose number starts with the text, in the order of the numbers.
    void numbersStarting(const ActionSubject& subject, const QString& start)
    {
        const QString number
            = QStringLiteral("FOLD(CAST(s.%1 AS TEXT)) COLLATE \"binary\"").arg(QLatin1String(subject.numberColumn));
        const Recordset found = m_connection.executePrepared(
            QStringLiteral(
                "SELECT s.%1 FROM %2 s WHERE %3 >= FOLD(?) AND %3 < PREFIX_END(FOLD(?)) ORDER BY %3, s.%1 LIMIT ?")
                .arg(QLatin1String(subject.column), QLatin1String(subject.table), number),
            { start, start, rowsAsked() });
        for (int row = 0; row < found.recordCount() && !full(); ++row)
            subjectActions(subject, found.valueAt(row, 0), {}, {});
        // The subjects read ran out before the page filled: more of them may follow.
        if (m_cap >= 0 && found.recordCount() >= m_cap && !full())
            m_more = true;
    }

    // The actions of the subject whose number is the text's up to one of its " - ", whose own text
    // starts with (or, whole, is) the typed text.
    void numberEnding(const ActionSubject& subject, const QString& rest,
        const std::function<bool(const QString&)>& wanted, bool whole)
    {
        int tried = 0;
        for (qsizetype at = rest.indexOf(QLatin1String(" - ")); at >= 0 && tried < kNumberEnds && !full();
             at = rest.indexOf(QLatin1String(" - "), at + 1), ++tried) {
            const Recordset found = m_connection.executePrepared(
                QStringLiteral(
                    "SELECT s.%1 FROM %2 s WHERE FOLD(CAST(s.%3 AS TEXT)) COLLATE \"binary\" = FOLD(?) LIMIT ?")
                    .arg(QLatin1String(subject.column), QLatin1String(subject.table),
                        QLatin1String(subject.numberColumn)),
                { rest.left(at), rowsAsked() });
            const QString described = rest.mid(at + 3); // "Stored 03/05/2024 2:07:00 PM", or its start
            for (int row = 0; row < found.recordCount() && !full(); ++row)
                subjectActions(subject, found.valueAt(row, 0), described, wanted, whole);
        }
    }

    Recordset result() const
    {
        Recordset result;
        result.addResultSet({ { QStringLiteral("Item_Action_ID"), ColumnType::Integer },
            { QStringLiteral("Item_Action"), ColumnType::Text } });
        for (const Entry& entry : m_rows) {
            result.appendInteger(0, entry.identity);
            result.appendText(1, entry.text);
            result.finishRow();
        }
        if (m_more && !full()) {
            result.appendNull(0);
            result.appendNull(1);
            result.finishRow();
        }
        result.finishResultSet();
        return result;
    }

private:
    struct ActionType {
        qint64 id = 0;
        QString past;
    };
    struct Entry {
        qint64 identity = 0;
        QString text;
        QDateTime moment;
    };

    // The actions the condition names, each with its list text, at most `limit` of them (none: all).
    std::vector<Entry> read(const QString& condition, std::vector<QVariant> values, qint64 limit)
    {
        QString sql = QStringLiteral(
            "SELECT a.Item_Action_ID, COALESCE('Item ' || i.Item_Number, 'Case ' || c.Case_Number, "
            "'Batch ' || b.Batch_Number) || ' - ' || t.Item_Action_Type_Name_Past, a.Item_Action_Date_Time "
            "FROM Item_Actions a "
            "JOIN Item_Action_Types t ON t.Item_Action_Type_ID = a.Item_Action_Type_ID "
            "LEFT JOIN Items i ON i.Item_ID = a.Item_ID "
            "LEFT JOIN Cases c ON c.Case_ID = a.Case_ID "
            "LEFT JOIN Batches b ON b.Batch_ID = a.Batch_ID "
            "WHERE %1 ORDER BY a.Item_Action_Date_Time DESC, a.Item_Action_ID DESC")
                          .arg(condition);
        sql += QStringLiteral(" LIMIT ?");
        values.push_back(limit >= 0 ? limit : std::numeric_limits<qint32>::max());
        const Recordset actions = m_connection.executePrepared(sql, values);
        std::vector<Entry> entries;
        for (int row = 0; row < actions.recordCount(); ++row) {
            Entry entry { actions.valueAt(row, 0).toLongLong(), actions.valueAt(row, 1).toString(), {} };
            if (const std::optional<QDateTime> moment = zDate::ToDate(actions.valueAt(row, 2))) {
                entry.moment = *moment;
                entry.text += QLatin1Char(' ') + zDate::FormatDate(*moment, QString());
            }
            entries.push_back(std::move(entry));
        }
        return entries;
    }

    // One subject's actions of each type, newest first; where the typed text names the type and a
    // whole date and time, the action of that moment.
    void subjectActions(const ActionSubject& subject, const QVariant& identity, const QString& described,
        const std::function<bool(const QString&)>& wanted, bool whole = false)
    {
        const QString ofSubject
            = QStringLiteral("a.%1 = ? AND a.Item_Action_Type_ID = ?").arg(QLatin1String(subject.column));
        for (const ActionType& type : m_types) {
            if (full())
                return;
            QString moment;
            if (!described.isEmpty()) {
                const QString past = type.past + QLatin1Char(' ');
                // The text names another type: none of this one's actions can start so.
                if (!past.startsWith(described, Qt::CaseInsensitive)
                    && !described.startsWith(past, Qt::CaseInsensitive))
                    continue;
                if (described.size() > past.size())
                    moment = described.mid(past.size());
            }
            // A whole date and time names the action of that second, whatever fraction was stored.
            const std::optional<QDateTime> at = whole && !moment.isEmpty() ? zDate::ToDate(moment) : std::nullopt;
            if (at && at->isValid()) {
                add(read(
                        ofSubject + QStringLiteral(" AND a.Item_Action_Date_Time >= ? AND a.Item_Action_Date_Time < ?"),
                        { identity, type.id, at->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                            at->addSecs(1).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) },
                        left()),
                    wanted);
                continue;
            }
            const qint64 asked = left();
            const std::vector<Entry> newest = read(ofSubject, { identity, type.id }, asked);
            add(newest, wanted);
            // Judged on their text, the newest a page holds may leave older ones that match out.
            if (wanted && asked >= 0 && static_cast<qint64>(newest.size()) >= asked)
                m_more = true;
        }
    }

    void add(const std::vector<Entry>& entries, const std::function<bool(const QString&)>& wanted)
    {
        for (const Entry& entry : entries) {
            if (full())
                return;
            if (m_seen.contains(entry.identity) || (wanted && !wanted(entry.text)))
                continue;
            m_seen.insert(entry.identity);
            m_rows.push_back(entry);
        }
    }

    DatabaseConnection& m_connection;
    qint64 m_cap = -1;
    std::vector<ActionType> m_types;
    std::vector<Entry> m_rows;
    QSet<qint64> m_seen;
    bool m_more = false;
};

// The item actions whose type keeps its details in detailTable: identity and
// "<subject> - <past-tense type> <date and time>", the moment in the general date form that the
// date fields and grids show, whatever text the engine gives it.
NativeProcedure actionsCarrying(const QString& detailTable)
{
    return [detailTable](DatabaseConnection& connection, const std::vector<QVariant>& arguments) {
        const PageArguments page(arguments);
        const QVariant& identity = page.identity;
        const bool typed = page.typed;
        const QString& text = page.text;
        const bool whole = page.whole;
        const qint64 pageRows = page.pageRows;
        const std::function<bool(const QString&)> wanted
            = !typed ? std::function<bool(const QString&)>() : [text, whole](const QString& entry) {
                  return whole ? entry.compare(text, Qt::CaseInsensitive) == 0
                               : entry.startsWith(text, Qt::CaseInsensitive);
              };
        ActionList list(connection, detailTable, pageRows);
        if (!identity.isNull()) {
            list.identity(identity, wanted);
            return list.result();
        }
        std::vector<const ActionSubject*> words;
        for (const ActionSubject& subject : kActionSubjects) {
            const QString label = QString::fromLatin1(subject.label);
            if (label.startsWith(text, Qt::CaseInsensitive)) {
                words.push_back(&subject);
                continue;
            }
            if (!text.startsWith(label, Qt::CaseInsensitive))
                continue;
            const QString rest = text.mid(label.size());
            list.numberEnding(subject, rest, wanted, whole);
            if (!whole && !list.full())
                list.numbersStarting(subject, rest);
        }
        // Only a subject's word (or nothing) typed: the newest actions of those subjects; no text of
        // a list entry is a word alone.
        if (!words.empty() && !whole)
            list.newest(words);
        return list.result();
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
    ProcedureCatalogue::instance().registerNative(QStringLiteral("usp_Evd_DropDown_Item_Actions_Locations"),
        PageParameters(), actionsCarrying(QStringLiteral("item_locations")));
    ProcedureCatalogue::instance().registerNative(QStringLiteral("usp_Evd_DropDown_Item_Actions_Transfers"),
        PageParameters(), actionsCarrying(QStringLiteral("item_transfers")));
}
