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
    int kind; // the subject's kind in Item_Action_Moments
    const char* table;
    const char* identity;
    const char* number;
    const char* ofAction; // the actions whose subject is the row s of the table (their kind first)
};
constexpr ActionSubject kActionSubjects[] = {
    { "Item ", 1, "Items", "Item_ID", "Item_Number", "a.Item_ID = s.Item_ID" },
    { "Case ", 2, "Cases", "Case_ID", "Case_Number", "a.Case_ID = s.Case_ID AND a.Item_ID IS NULL" },
    { "Batch ", 3, "Batches", "Batch_ID", "Batch_Number",
        "a.Batch_ID = s.Batch_ID AND a.Item_ID IS NULL AND a.Case_ID IS NULL" },
};

// The types whose details are in the list's table (the one parameter).
const QString kListTable = QStringLiteral("(SELECT d.DB_Table_ID FROM DB_Tables d WHERE lower(d.DB_Table_Name) = ?)");
// An action's subject and type, read with it: "Item I-0000042" and "Stored", and its moment; and
// the rows they are read from, beside the action a.
const QString kActionValues = QStringLiteral(
    "COALESCE('Item ' || CAST(i.Item_Number AS TEXT), 'Case ' || CAST(c.Case_Number AS TEXT), 'Batch ' || "
    "CAST(b.Batch_Number AS TEXT), ''), CAST(t.Item_Action_Type_Name_Past AS TEXT), a.Item_Action_Date_Time ");
const QString kActionJoins
    = QStringLiteral("JOIN Item_Action_Types t ON t.Item_Action_Type_ID = a.Item_Action_Type_ID "
                     "LEFT JOIN Items i ON i.Item_ID = a.Item_ID LEFT JOIN Cases c ON c.Case_ID = a.Case_ID "
                     "LEFT JOIN Batches b ON b.Batch_ID = a.Batch_ID ");

// A type's name as its index (Item_Action_Types_Name_Key) orders it, of the alias given.
const QString kTypeKey = QStringLiteral("FOLD(CAST(%1.Item_Action_Type_Name_Past AS TEXT)) COLLATE \"binary\"");

// How many of a typed text's last blanks are tried as the end of an action's text before its date:
// the date after it ("03/05/2024 2:07:00 PM", or "03/05/2024" at midnight) has at most two.
constexpr int kTextEnds = 3;

// A statement written a piece at a time, each piece with the values of its parameters, so that the
// values follow the text's order whatever the engine's form puts first.
struct Statement {
    QString sql;
    std::vector<QVariant> values;
    Statement& operator()(const QString& piece, std::initializer_list<QVariant> given = {})
    {
        sql += piece;
        values.insert(values.end(), given.begin(), given.end());
        return *this;
    }
    Statement& operator()(const Statement& piece)
    {
        sql += piece.sql;
        values.insert(values.end(), piece.values.begin(), piece.values.end());
        return *this;
    }
};

// The list of the item actions whose type keeps its details in one table, read a page at a time as
// every list of a room's records (the parameters of usp_Evd_DropDown_Cases), in one statement,
// whatever the types and however many subjects share the start typed. What an action's text shows
// of other rows (its subject's number, its type's name) is read with the page, so that no rename
// or renumbering rewrites actions:
// - nothing typed, or the start of a subject's word ("I", "Item"): the newest actions, of every
//   subject or of that kind, a range of an index of the actions' own values (Item_Action_Moments);
// - anything longer ("Item I-00", "Item I-0000042 - Sto"): the subjects whose number the text
//   starts with, or starts (the number may run on into the text's " - "), in the order of their
//   numbers through their own index; each one's actions of the list's types whose text starts so,
//   type by type in the order of the types' names, each type's newest first through the index of
//   the subject's actions;
// - a text running on past an action's text into its date ("Item I-0000042 - Stored 03/0"): the
//   actions whose text before the date is the text up to one of its last blanks, read the same way
//   and judged on their whole text; a whole date and time looks the action up by it.
// Equal texts of two subjects (numbers alike but for their letters' case) are listed subject by
// subject. A subject without such actions takes a row of the read, so a read meets a page of
// subjects at most; where a read stopped before the page filled, the list ends with a row without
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
        Statement read;
        read(QStringLiteral("SELECT 0, a.Item_Action_ID, ") + kActionValues + QStringLiteral("FROM Item_Actions a ")
                + kActionJoins + QStringLiteral("WHERE a.Item_Action_ID = ? AND t.Related_DB_Table_ID = ") + kListTable,
            { identity, m_detailTable });
        add(this->read(read, QString()), wanted);
    }

    // The newest actions, on every subject (no kind) or on those of one kind.
    void newest(std::optional<int> kind)
    {
        Statement read;
        read(QStringLiteral("SELECT 0, m.Item_Action_ID, ") + kActionValues
                + QStringLiteral("FROM (SELECT x.Item_Action_ID, x.Item_Action_Date_Time FROM Item_Action_Moments x "
                                 "WHERE x.Related_DB_Table_ID = ")
                + kListTable,
            { m_detailTable });
        if (kind)
            read(QStringLiteral(" AND x.Subject_Kind = ?"), { *kind });
        read(QStringLiteral(" ORDER BY x.Item_Action_Date_Time DESC, x.Item_Action_ID DESC LIMIT ?) m "
                            "JOIN Item_Actions a ON a.Item_Action_ID = m.Item_Action_ID ")
                + kActionJoins + QStringLiteral("ORDER BY m.Item_Action_Date_Time DESC, m.Item_Action_ID DESC"),
            { rowsAsked() });
        add(this->read(read, QString()), {});
    }

    // The actions of the subject's kind whose whole text starts with the typed one (or, whole, is
    // it): those whose text before the date the typed one runs past, then those whose text starts
    // with it.
    void starting(const ActionSubject& subject, const QString& typed, const std::function<bool(const QString&)>& wanted,
        bool whole)
    {
        std::vector<Statement> parts;
        int tried = 0;
        for (qsizetype at = typed.lastIndexOf(QLatin1Char(' ')); at > 0 && tried < kTextEnds;
             at = typed.lastIndexOf(QLatin1Char(' '), at - 1), ++tried) {
            const QString text = typed.left(at);
            // Every action's text holds the " - " between its subject and its type.
            if (!text.contains(QLatin1String(" - ")) || text.size() < static_cast<qsizetype>(qstrlen(subject.label)))
                continue;
            Statement within;
            if (whole) {
                // A whole date and time names the action of that second, whatever fraction was stored.
                const std::optional<QDateTime> second = zDate::ToDate(typed.mid(at + 1));
                if (!second || !second->isValid())
                    continue;
                within(QStringLiteral(" AND a.Item_Action_Date_Time >= ? AND a.Item_Action_Date_Time < ?"),
                    { second->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                        second->addSecs(1).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) });
            }
            parts.push_back(part(static_cast<int>(parts.size()), subject, text, true, within));
        }
        const int judged = static_cast<int>(parts.size());
        if (!whole)
            parts.push_back(part(kTextEnds, subject, typed, false, {}));
        if (parts.empty())
            return;
        Statement read;
        read(QStringLiteral(
            "SELECT u.Part, u.Item_Action_ID, u.Subject_Number, u.Past, u.Item_Action_Date_Time, u.Place FROM ("));
        for (size_t at = 0; at < parts.size(); ++at)
            read(at == 0 ? QString() : QStringLiteral(" UNION ALL "))(parts[at]);
        read(QStringLiteral(") u ORDER BY u.Part, u.Subject_Key COLLATE \"binary\", u.Subject_ID, u.Type_Key COLLATE "
                            "\"binary\", u.Item_Action_Type_ID, u.Item_Action_Date_Time DESC, u.Item_Action_ID DESC"));
        const std::vector<Entry> entries = this->read(read, QString::fromLatin1(subject.label));
        bool metPage = false;
        for (const Entry& entry : entries) {
            metPage = metPage || (m_cap >= 0 && entry.place >= m_cap);
            if (entry.identity > 0)
                add({ entry }, entry.part < judged ? wanted : std::function<bool(const QString&)>());
        }
        // A read that met its page of rows may have left rows that match out: the older actions of
        // a text judged on the whole, or the subjects after those it met.
        if (metPage && !full())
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
        qint64 identity = 0; // 0: a subject without an action the read asked for
        QString text;
        int part = 0;
        qint64 place = 0; // the row's place in its part
    };

    bool full() const { return m_cap >= 0 && static_cast<qint64>(m_rows.size()) >= m_cap; }
    // The most rows a read is asked for: the page, or every row.
    qint64 rowsAsked() const { return m_cap < 0 ? std::numeric_limits<qint32>::max() : m_cap; }

    // One part of a read of several, numbered so the whole read keeps the parts' order: the
    // subject's actions of the list's types whose text starts with `text` (`equal`: is it), at most
    // the page of them, each with its subject's and type's keys, the order the whole read sorts
    // them in; a subject without one gives a row without an action. The subjects are a range of
    // their number's index: from the text's number up to its first blank (a number that the
    // text's " - " follows starts so) to the end of the numbers that start with the whole text.
    // Each subject's actions are read type by type in the order of the types' names, each type's
    // newest first through the index of the subject's actions, at most a page of them. On the
    // server they come in that order with no sort above the subjects' index, so that a page reads
    // no more actions than it gives; the embedded engine sorts the page's subjects' pages.
    Statement part(int number, const ActionSubject& subject, const QString& text, bool equal, const Statement& within)
    {
        const QString label = QString::fromLatin1(subject.label);
        const QString numberText = text.mid(label.size());
        const qsizetype blank = numberText.indexOf(QLatin1Char(' '));
        const QString subjectKey
            = QStringLiteral("FOLD(CAST(s.%1 AS TEXT)) COLLATE \"binary\"").arg(QLatin1String(subject.number));
        Statement ofText; // the text of y, a type, and the subject s, against the typed one
        const QString key = QStringLiteral("FOLD(? || CAST(s.%1 AS TEXT) || ' - ' || CAST(y.Item_Action_Type_Name_Past "
                                           "AS TEXT)) COLLATE \"binary\"")
                                .arg(QLatin1String(subject.number));
        if (equal)
            ofText(QStringLiteral(" AND ") + key + QStringLiteral(" = FOLD(?)"), { label, text });
        else
            ofText(QStringLiteral(" AND ") + key + QStringLiteral(" >= FOLD(?) AND ") + key
                    + QStringLiteral(" < PREFIX_END(FOLD(?))"),
                { label, text, label, text });
        Statement ofSubjects;
        ofSubjects(QStringLiteral(" WHERE ") + subjectKey + QStringLiteral(" >= FOLD(?) AND ") + subjectKey
                + QStringLiteral(" < PREFIX_END(FOLD(?))"),
            { blank < 0 ? numberText : numberText.left(blank), numberText });
        const QString ofAction = QLatin1String(subject.ofAction);
        Statement read;
        // Of a part's rows without an action only the last of a full part is given: it tells that
        // the part met its page of subjects.
        read(QStringLiteral("SELECT * FROM (SELECT q.*, row_number() OVER () AS Place FROM (SELECT %1 AS Part, ")
                 .arg(number));
        if (m_connection.engine() == Engine::PostgreSQL) {
            read(QStringLiteral(
                "x.Item_Action_ID, CAST(s.%1 AS TEXT) AS Subject_Number, x.Past, x.Item_Action_Date_Time, %2 AS "
                "Subject_Key, s.%3 AS Subject_ID, x.Type_Key, x.Item_Action_Type_ID")
                     .arg(QLatin1String(subject.number), subjectKey, QLatin1String(subject.identity)));
            read(QStringLiteral(" FROM %1 s LEFT JOIN LATERAL (SELECT a.Item_Action_ID, a.Item_Action_Date_Time, "
                                "y.Past, y.Type_Key, y.Item_Action_Type_ID FROM (SELECT y.Item_Action_Type_ID, "
                                "CAST(y.Item_Action_Type_Name_Past AS TEXT) AS Past, ")
                        .arg(QLatin1String(subject.table))
                    + kTypeKey.arg(QStringLiteral("y"))
                    + QStringLiteral(" AS Type_Key FROM Item_Action_Types y WHERE y.Related_DB_Table_ID = ")
                    + kListTable,
                { m_detailTable });
            read(ofText)(QStringLiteral(" ORDER BY 3, 1) y CROSS JOIN LATERAL (SELECT a.Item_Action_ID, "
                                        "a.Item_Action_Date_Time FROM Item_Actions a WHERE ")
                + ofAction + QStringLiteral(" AND a.Item_Action_Type_ID = y.Item_Action_Type_ID"));
            read(within)(QStringLiteral(" ORDER BY a.Item_Action_Date_Time DESC, a.Item_Action_ID DESC LIMIT ?) a "
                                        "ORDER BY y.Type_Key, y.Item_Action_Type_ID LIMIT ?) x ON TRUE"),
                { rowsAsked(), rowsAsked() });
            // No sort after the subjects' index: each subject's actions come in the order read.
            read(ofSubjects);
            read(QStringLiteral(" ORDER BY ") + subjectKey
                    + QStringLiteral(", s.%1 LIMIT ?) q) p%2 WHERE p%2.Item_Action_ID IS NOT NULL OR p%2.Place = ?")
                          .arg(QLatin1String(subject.identity))
                          .arg(number),
                { rowsAsked(), rowsAsked() });
            return read;
        }
        read(QStringLiteral("x.Item_Action_ID, s.Subject_Number, CAST(t.Item_Action_Type_Name_Past AS TEXT) AS Past, "
                            "x.Item_Action_Date_Time, s.Subject_Key, s.Subject_ID, ")
            + kTypeKey.arg(QStringLiteral("t"))
            + QStringLiteral(
                " AS Type_Key, t.Item_Action_Type_ID FROM (SELECT s.%1 AS Subject_ID, CAST(s.%2 AS TEXT) AS "
                "Subject_Number, %3 AS Subject_Key")
                  .arg(QLatin1String(subject.identity), QLatin1String(subject.number), subjectKey));
        read(QStringLiteral(" FROM %1 s").arg(QLatin1String(subject.table)))(ofSubjects);
        // Each subject's actions, at most a page, type by type through the index of the types'
        // names and each type's newest first through the subject's index: no sort of a batch's
        // ten thousand actions.
        read(QStringLiteral(" ORDER BY 3, 1 LIMIT ?) s LEFT JOIN Item_Actions x ON x.Item_Action_ID IN (SELECT "
                            "a.Item_Action_ID FROM Item_Action_Types y JOIN Item_Actions a ON ")
                // The subject's other columns are only judged, never ranged over: a "+" keeps SQLite
                // from walking the index of the items' actions for the hundreds of thousands whose item
                // is none (the server's planner, which knows how many are none, needs no such word).
                + QString(ofAction)
                      .replace(
                          QStringLiteral("s.%1").arg(QLatin1String(subject.identity)), QStringLiteral("s.Subject_ID"))
                      .replace(QStringLiteral("AND a."), QStringLiteral("AND +a."))
                + QStringLiteral(" AND a.Item_Action_Type_ID = y.Item_Action_Type_ID WHERE y.Related_DB_Table_ID = ")
                + kListTable,
            { rowsAsked(), m_detailTable });
        Statement ofNumber = ofText;
        ofNumber.sql.replace(QStringLiteral("CAST(s.%1 AS TEXT)").arg(QLatin1String(subject.number)),
            QStringLiteral("s.Subject_Number"));
        read(ofNumber)(within)(QStringLiteral(" ORDER BY ") + kTypeKey.arg(QStringLiteral("y"))
                + QStringLiteral(
                    ", y.Item_Action_Type_ID, a.Item_Action_Date_Time DESC, a.Item_Action_ID DESC LIMIT ?)"),
            { rowsAsked() });
        read(QStringLiteral(" LEFT JOIN Item_Action_Types t ON t.Item_Action_Type_ID = x.Item_Action_Type_ID ORDER BY "
                            "s.Subject_Key, s.Subject_ID, Type_Key, t.Item_Action_Type_ID, x.Item_Action_Date_Time "
                            "DESC, x.Item_Action_ID DESC LIMIT ?) q) p%1 WHERE p%1.Item_Action_ID IS NOT NULL OR "
                            "p%1.Place = ?")
                 .arg(number),
            { rowsAsked(), rowsAsked() });
        return read;
    }

    // The rows of a read, each with its list text: the subject (`label` before the number read, if
    // given), " - ", the type, and the action's moment in the general date form that the date
    // fields and grids show, whatever text the engine gives it.
    std::vector<Entry> read(const Statement& statement, const QString& label)
    {
        const Recordset actions = m_connection.executePrepared(statement.sql, statement.values);
        std::vector<Entry> entries;
        for (int row = 0; row < actions.recordCount(); ++row) {
            Entry entry { actions.valueAt(row, 1).isNull() ? 0 : actions.valueAt(row, 1).toLongLong(),
                label + actions.valueAt(row, 2).toString() + QStringLiteral(" - ") + actions.valueAt(row, 3).toString(),
                actions.valueAt(row, 0).toInt(), actions.fieldCount() > 5 ? actions.valueAt(row, 5).toLongLong() : 0 };
            if (const std::optional<QDateTime> moment = zDate::ToDate(actions.valueAt(row, 4)))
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
                list.starting(subject, text, wanted, whole);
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
