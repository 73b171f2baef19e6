#include "custody/LocationProcedures.h"

#include "core/Connection.h"
#include "core/ProcedureCatalogue.h"

#include <QStringList>

namespace {

// The locations' full names (Location_Full_Names), in the order of its index: a location, then the
// locations under it, since a full name starts with its parent's and " / " sorts before any letter
// or digit of a name.
Recordset locations(DatabaseConnection& connection, const std::vector<QVariant>& arguments)
{
    const PageArguments page(arguments);
    const QString key = QStringLiteral("Name_Key COLLATE \"binary\"");
    QString sql = QStringLiteral("SELECT Location_ID, Location_Name FROM Location_Full_Names");
    std::vector<QVariant> values;
    QStringList conditions;
    if (!page.identity.isNull()) {
        conditions << QStringLiteral("Location_ID = ?");
        values.push_back(page.identity);
    }
    if (page.typed && page.whole) {
        conditions << key + QStringLiteral(" = FOLD(?)");
        values.push_back(page.text);
    } else if (page.typed) {
        conditions << key + QStringLiteral(" >= FOLD(?) AND ") + key + QStringLiteral(" < PREFIX_END(FOLD(?))");
        values.push_back(page.text);
        values.push_back(page.text);
    }
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ") + key + QStringLiteral(", Location_ID");
    if (page.pageRows < 0)
        return connection.executeStatement(sql, values);
    // A page is one range of the index whatever the text: its plan does not depend on the values,
    // so the statement is prepared once and kept.
    sql += QStringLiteral(" LIMIT ?");
    values.push_back(page.pageRows);
    return connection.executePrepared(sql, values);
}

} // namespace

void RegisterLocationProcedures()
{
    ProcedureCatalogue::instance().registerNative(
        QStringLiteral("usp_Evd_DropDown_Locations"), PageParameters(), locations);
}
