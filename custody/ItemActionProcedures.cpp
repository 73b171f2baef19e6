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
#include <optional>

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

// A subject of an item action as its list names it: "Item I-0000042", "Case 2024-17", "Batch B-3".
struct ActionSubject {
    const char* label; // the word before the number, with the blank after it
    int kind; // the subject's kind in Item_Action_Texts
};
constexpr ActionSubject kActionSubjects[] = { { "Item ", 1 }, { "Case ", 2 }, { "Batch ", 3 } };

// The columns every read of the list gives, and the actions of the types that keep their details in
// the list's table (the one parameter of kOfTable).
const QString kColumns
    = QStringLiteral("x.Item_Action_ID, x.Action_Text, x.Text_Key, x.Item_Action_Date_Time FROM Item_Action_Texts x ");
const QString kOfTable = QStringLiteral("x.Related_DB_Table_ID = (SELECT d.DB_Table_ID FROM DB_Tables d WHERE "
                                        "lower(d.DB_Table_Name) = ?)");
const QString kNewestFirst = QStringLiteral("x.Item_Action_Date_Time DESC, x.Item_Action_ID DESC");
const QString kByText = QStringLiteral("x.Text_Key COLLATE \"binary\", ") + kNewestFirst;

// How many of a typed text's last blanks are tried as the end of an action's text before its date:
// the date after it ("03/05/2024 2:07:00 PM", or "03/05/2024" at midnight) has at most two.
constexpr int kTextEnds = 3;

// The list of the item actions whose type keeps its details in one table, read a page at a time as
// every list of a room's records (the parameters of usp_Evd_DropDown_Cases), in one statement over
// the actions' texts (Item_Action_Texts), whatever the types and however many subjects share the
// start typed:
// - nothing typed, or the start of a subject's word ("I", "Item"): the newest actions, of every
//   subject or of that kind;
// - anything longer ("Item I-00", "Item I-0000042 - Sto"): the actions whose text starts so, in the
//   order of their texts, each text's newest first;
// - a text running on past an action's text into its date ("Item I-0000042 - Stored 03/0"): that
//   text's actions newest first, judged on their whole text; a whole date and time looks the
//   action up by it.
// Where a read judged on the text stopped before the page filled, the list ends with a row without
// identity, which tells the picker that more rows may match than it shows.
class ActionList {
public:
    ActionList(DatabaseConnection& connection, const QString& detailTable, qint64 pageRows)
        : m_connection(connection)
        , m_detailTable(detailTable)
        , m_cap(pageRows)
    {
    }

    void identity(const QVariant& identity, const std::function<bool(const QString&)>& wanted)
    {
        add(read(QStringLiteral("SELECT ") + kColumns + QStringLiteral("WHERE x.Item_Action_ID = ? AND ") + kOfTable,
                { identity, m_detailTable }),
            wanted);
    }

    // The newest actions, on every subject (no kind) or on those of one kind.
    void newest(std::optional<int> kind)
    {
        QString sql = QStringLiteral("SELECT ") + kColumns + QStringLiteral("WHERE ") + kOfTable;
        std::vector<QVariant> values { m_detailTable };
        if (kind) {
            sql += QStringLiteral(" AND x.Subject_Kind = ?");
            values.push_back(*kind);
        }
        values.push_back(rowsAsked());
        add(read(sql + QStringLiteral(" ORDER BY ") + kNewestFirst + QStringLiteral(" LIMIT ?"), values), {});
    }

    // The actions whose whole text starts with the typed one (or, whole, is it): those whose text
    // before the date the typed one runs past, then those whose text starts with it.
    void starting(const QString& typed, const std::function<bool(const QString&)>& wanted, bool whole)
    {
        QStringList parts;
        std::vector<QVariant> values;
        int judged = 0; // the parts before the last, whose rows are judged on their whole text
        int tried = 0;
        for (qsizetype at = typed.lastIndexOf(QLatin1Char(' ')); at > 0 && tried < kTextEnds;
             at = typed.lastIndexOf(QLatin1Char(' '), at - 1), ++tried) {
            const QString text = typed.left(at);
            // Every action's text holds the " - " between its subject and its type.
            if (!text.contains(QLatin1String(" - ")))
                continue;
            QString condition = QStringLiteral("x.Text_Key COLLATE \"binary\" = FOLD(?)");
            std::vector<QVariant> own { text };
            if (whole) {
                // A whole date and time names the action of that second, whatever fraction was stored.
                const std::optional<QDateTime> moment = zDate::ToDate(typed.mid(at + 1));
                if (!moment || !moment->isValid())
                    continue;
                condition += QStringLiteral(" AND x.Item_Action_Date_Time >= ? AND x.Item_Action_Date_Time < ?");
                own.push_back(moment->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                own.push_back(moment->addSecs(1).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            }
            parts << part(judged++, condition, kNewestFirst);
            values.push_back(m_detailTable);
            values.insert(values.end(), own.begin(), own.end());
            values.push_back(rowsAsked());
        }
        if (!whole) {
            parts << part(kTextEnds,
                QStringLiteral("x.Text_Key COLLATE \"binary\" >= FOLD(?) AND x.Text_Key COLLATE \"binary\" < "
                               "PREFIX_END(FOLD(?))"),
                kByText);
            values.insert(values.end(), { m_detailTable, typed, typed, rowsAsked() });
        }
        if (parts.isEmpty())
            return;
        const std::vector<Entry> entries = read(
            QStringLiteral("SELECT u.Item_Action_ID, u.Action_Text, u.Text_Key, u.Item_Action_Date_Time, u.Part FROM (")
                + parts.join(QStringLiteral(" UNION ALL "))
                + QStringLiteral(") u ORDER BY u.Part, u.Text_Key COLLATE \"binary\", u.Item_Action_Date_Time DESC, "
                                 "u.Item_Action_ID DESC"),
            values);
        std::vector<qint64> readOfPart(static_cast<size_t>(kTextEnds) + 1, 0);
        for (const Entry& entry : entries)
            ++readOfPart[static_cast<size_t>(entry.part)];
        for (const Entry& entry : entries)
            add({ entry }, entry.part < kTextEnds ? wanted : std::function<bool(const QString&)>());
        // Judged on their text, the newest a page holds may leave older ones that match out.
        for (int judgedPart = 0; judgedPart < kTextEnds; ++judgedPart)
            if (m_cap >= 0 && readOfPart[static_cast<size_t>(judgedPart)] >= m_cap && !full())
                m_more = true;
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
    struct Entry {
        qint64 identity = 0;
        QString text;
        int part = 0;
    };

    bool full() const { return m_cap >= 0 && static_cast<qint64>(m_rows.size()) >= m_cap; }
    // The most rows a read is asked for: the page, or every row.
    qint64 rowsAsked() const { return m_cap < 0 ? std::numeric_limits<qint32>::max() : m_cap; }

    // One part of a read of several: the actions of the list's table the condition names, in the
    // order given, at most the page of them, numbered so the whole read keeps the parts' order.
    static QString part(int number, const QString& condition, const QString& order)
    {
        return QStringLiteral("SELECT * FROM (SELECT %1 AS Part, ").arg(number) + kColumns + QStringLiteral("WHERE ")
            + kOfTable + QStringLiteral(" AND ") + condition + QStringLiteral(" ORDER BY ") + order
            + QStringLiteral(" LIMIT ?) p%1").arg(number);
    }

    // The rows of a read, each with its list text: the action's own and its moment in the general
    // date form that the date fields and grids show, whatever text the engine gives it.
    std::vector<Entry> read(const QString& sql, const std::vector<QVariant>& values)
    {
        const Recordset actions = m_connection.executePrepared(sql, values);
        const bool parts = actions.fieldCount() > 4;
        std::vector<Entry> entries;
        for (int row = 0; row < actions.recordCount(); ++row) {
            Entry entry { actions.valueAt(row, 0).toLongLong(), actions.valueAt(row, 1).toString(),
                parts ? actions.valueAt(row, 4).toInt() : 0 };
            if (const std::optional<QDateTime> moment = zDate::ToDate(actions.valueAt(row, 3)))
                entry.text += QLatin1Char(' ') + zDate::FormatDate(*moment, QString());
            entries.push_back(std::move(entry));
        }
        return entries;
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
    QString m_detailTable;
    qint64 m_cap = -1;
    std::vector<Entry> m_rows;
    QSet<qint64> m_seen;
    bool m_more = false;
};

// The item actions whose type keeps its details in detailTable: identity and
// "<subject> - <past-tense type> <date and time>".
NativeProcedure actionsCarrying(const QString& detailTable)
{
    return [detailTable](DatabaseConnection& connection, const std::vector<QVariant>& arguments) {
        const PageArguments page(arguments);
        const QString& text = page.text;
        const bool whole = page.whole;
        const std::function<bool(const QString&)> wanted
            = !page.typed ? std::function<bool(const QString&)>() : [text, whole](const QString& entry) {
                  return whole ? entry.compare(text, Qt::CaseInsensitive) == 0
                               : entry.startsWith(text, Qt::CaseInsensitive);
              };
        ActionList list(connection, detailTable, page.pageRows);
        if (!page.identity.isNull()) {
            list.identity(page.identity, wanted);
            return list.result();
        }
        // Nothing, or a subject's word short of its blank: the newest actions of those subjects (no
        // text of a list entry is a word alone). Nothing typed is every subject.
        if (text.isEmpty()) {
            if (!whole)
                list.newest(std::nullopt);
            return list.result();
        }
        for (const ActionSubject& subject : kActionSubjects) {
            const QString label = QString::fromLatin1(subject.label);
            if (label.startsWith(text, Qt::CaseInsensitive) && text.size() < label.size()) {
                if (!whole)
                    list.newest(subject.kind);
                return list.result();
            }
            if (text.startsWith(label, Qt::CaseInsensitive)) {
                list.starting(text, wanted, whole);
                return list.result();
            }
        }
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
