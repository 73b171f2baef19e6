#include "custody/LocationProcedures.h"

#include "core/Connection.h"
#include "core/ProcedureCatalogue.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

const QString kSeparator = QStringLiteral(" / ");
// As deep as the full names' view walks (a cycle stored past the windows ends there).
constexpr int kDeepest = 32;

struct Location {
    QVariant identity;
    QString fullName;
};

// The walk of the tree of full names, a page at a time.
class LocationWalk {
public:
    LocationWalk(DatabaseConnection& connection, qint64 pageRows)
        : m_connection(connection)
        , m_cap(pageRows)
    {
    }

    bool full() const { return m_cap >= 0 && static_cast<qint64>(m_rows.size()) >= m_cap; }

    // The children of the parent (the roots for none) in the order of their names: those whose name
    // is the text (whole), starts with it, or all of them (no text).
    std::vector<Location> children(const std::optional<Location>& parent, const QString& name, bool whole, qint64 limit)
    {
        // The roots are the children of 0, as the index Locations_Parent_Name has them.
        QString sql = QStringLiteral("SELECT Location_ID, Location_Name FROM Locations WHERE COALESCE(Parent_Location_ID, 0) = ?");
        std::vector<QVariant> values { parent ? parent->identity : QVariant(0) };
        const QString folded = QStringLiteral("FOLD(CAST(Location_Name AS TEXT)) COLLATE \"binary\"");
        if (whole) {
            sql += QStringLiteral(" AND %1 = FOLD(?)").arg(folded);
            values.push_back(name);
        } else if (!name.isEmpty()) {
            sql += QStringLiteral(" AND %1 >= FOLD(?) AND %1 < PREFIX_END(FOLD(?))").arg(folded);
            values.push_back(name);
            values.push_back(name);
        }
        sql += QStringLiteral(" ORDER BY %1, Location_ID LIMIT ?").arg(folded);
        values.push_back(limit >= 0 ? limit : std::numeric_limits<qint32>::max());
        const Recordset rows = m_connection.executePrepared(sql, values);
        std::vector<Location> found;
        for (int row = 0; row < rows.recordCount(); ++row) {
            const QString own = rows.valueAt(row, 1).toString();
            found.push_back({ rows.valueAt(row, 0), parent ? parent->fullName + kSeparator + own : own });
        }
        return found;
    }

    // The location, then its sublocations under it, each child before the next.
    void walk(const Location& location, int depth)
    {
        if (full())
            return;
        add(location);
        if (depth >= kDeepest)
            return;
        for (const Location& child : children(location, {}, false, left())) {
            if (full())
                return;
            walk(child, depth + 1);
        }
    }

    void add(const Location& location)
    {
        if (m_seen.contains(location.identity.toLongLong()))
            return;
        m_seen.insert(location.identity.toLongLong());
        m_rows.push_back(location);
    }

    qint64 left() const { return m_cap < 0 ? -1 : m_cap - static_cast<qint64>(m_rows.size()); }

    Recordset result() const
    {
        Recordset result;
        result.addResultSet({ { QStringLiteral("Location_ID"), ColumnType::Integer },
            { QStringLiteral("Location_Name"), ColumnType::Text } });
        for (const Location& location : m_rows) {
            result.appendInteger(0, location.identity.toLongLong());
            result.appendText(1, location.fullName);
            result.finishRow();
        }
        result.finishResultSet();
        return result;
    }

private:
    DatabaseConnection& m_connection;
    qint64 m_cap = -1;
    std::vector<Location> m_rows;
    QSet<qint64> m_seen;
};

Recordset locations(DatabaseConnection& connection, const std::vector<QVariant>& arguments)
{
    const PageArguments page(arguments);
    const QVariant& identity = page.identity;
    const bool typed = page.typed;
    const QString& text = page.text;
    const bool whole = page.whole;
    const qint64 pageRows = page.pageRows;
    // A location by its identity, or every location: their full names from the view.
    if (!identity.isNull() || (!typed && pageRows < 0)) {
        QString sql = QStringLiteral("SELECT Location_ID, Location_Name FROM Full_Name_Locations");
        std::vector<QVariant> values;
        QStringList conditions;
        if (!identity.isNull()) {
            conditions << QStringLiteral("Location_ID = ?");
            values.push_back(identity);
        }
        if (typed) {
            conditions << (whole ? QStringLiteral("FOLD(Location_Name) COLLATE \"binary\" = FOLD(?)")
                                 : QStringLiteral("FOLD(Location_Name) COLLATE \"binary\" >= FOLD(?) AND "
                                                  "FOLD(Location_Name) COLLATE \"binary\" < PREFIX_END(FOLD(?))"));
            values.push_back(text);
            if (!whole)
                values.push_back(text);
        }
        if (!conditions.isEmpty())
            sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
        sql += QStringLiteral(" ORDER BY FOLD(Location_Name) COLLATE \"binary\", Location_ID");
        if (pageRows >= 0) {
            sql += QStringLiteral(" LIMIT ?");
            values.push_back(pageRows);
        }
        return connection.executeStatement(sql, values);
    }
    LocationWalk list(connection, pageRows);
    // The names the text gives whole, each followed by the separator; then the start of one more.
    QStringList names = text.split(kSeparator);
    const QString last = names.takeLast();
    std::vector<Location> parents { Location {} };
    bool roots = true;
    for (const QString& name : names) {
        std::vector<Location> next;
        for (const Location& parent : parents) {
            const std::vector<Location> found = list.children(
                roots ? std::nullopt : std::optional<Location>(parent), name, true, pageRows);
            next.insert(next.end(), found.begin(), found.end());
        }
        parents = std::move(next);
        roots = false;
        if (parents.empty() || static_cast<int>(names.size()) >= kDeepest)
            return list.result();
    }
    for (const Location& parent : parents) {
        const std::optional<Location> above = roots ? std::nullopt : std::optional<Location>(parent);
        // A text that stops within a separator ("Room 1 /") starts the full names under "Room 1".
        for (const QString& partial : { QStringLiteral(" /"), QStringLiteral(" ") }) {
            if (whole || !last.endsWith(partial) || last.size() == partial.size())
                continue;
            for (const Location& named : list.children(above, last.chopped(partial.size()), true, list.left())) {
                for (const Location& child : list.children(named, {}, false, list.left())) {
                    if (list.full())
                        break;
                    list.walk(child, static_cast<int>(names.size()) + 2);
                }
            }
            break;
        }
        for (const Location& child : list.children(above, last, whole, list.left())) {
            if (list.full())
                break;
            // Whole, the location is the text; otherwise it and everything under it starts with it.
            if (whole)
                list.add(child);
            else
                list.walk(child, static_cast<int>(names.size()) + 1);
        }
    }
    return list.result();
}

} // namespace

void RegisterLocationProcedures()
{
    ProcedureCatalogue::instance().registerNative(
        QStringLiteral("usp_Evd_DropDown_Locations"), PageParameters(), locations);
}
