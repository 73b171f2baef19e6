/*
 * Registers two native procedures in the procedure catalogue. The first clears a grid's stored
 * column widths and writes new ones, parsed from UNION SELECT text, inside one transaction. The
 * second calls another catalogued procedure and keeps only the rows whose first column is an
 * identity from a comma list. Every rejection is thrown as AppError with ErrProviderCommand,
 * naming the procedure that refused.
 */
#include "list_controls/ListProcedures.h"

#include "core/AppError.h"
#include "core/Connection.h"
#include "core/ProcedureCatalogue.h"
#include "core/TransactionGuard.h"
#include "list_controls/ListFormats.h"

#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace {

const QString kSaveName = QStringLiteral("usp_DB_Col_Columns_Width_Save");
const QString kLimitName = QStringLiteral("usp_DB_Limit_SP_To_IDs");
const QString kClearName = QStringLiteral("usp_DB_Col_Columns_Width_Clear");

[[noreturn]] void refuse(const QString& procedure, const QString& message)
{
    throw AppError(ErrProviderCommand, message, procedure);
}

Recordset saveColumnWidths(DatabaseConnection& connection, const std::vector<QVariant>& arguments)
{
    const QString form = arguments.at(0).toString().trimmed();
    const QString grid = arguments.at(1).toString().trimmed();
    if (form.isEmpty() || grid.isEmpty())
        refuse(
            kSaveName, QStringLiteral("Procedure %1 expects @DB_App_Form_Name and @DB_App_Grid_Name.").arg(kSaveName));
    // Parsed before the transaction opens, so a malformed line refuses the call before anything is
    // cleared.
    const std::vector<std::pair<QString, int>> rows = ReadColumnWidthRows(arguments.at(2).toString());

    TransactionGuard unit(connection);
    // The grid's widths are written anew; the catalogue's clearing procedure removes the old ones as
    // each engine allows a user to.
    const Procedure* clear = ProcedureCatalogue::instance().find(kClearName);
    if (!clear)
        refuse(kSaveName, QStringLiteral("Could not find stored procedure '%1'.").arg(kClearName));
    connection.callProcedure(*clear, { form, grid });
    // Names are compared lower-cased, so rows (Name, 900) and (NAME, 1200) insert only Name with
    // 900.
    QSet<QString> seen;
    for (const auto& [column, width] : rows) {
        // A name given twice keeps its first width, as the table keeps one row per column.
        if (seen.contains(column.toLower()))
            continue;
        seen.insert(column.toLower());
        connection.executeStatement(
            QStringLiteral("INSERT INTO DB_Column_Widths (DB_Login_Name, DB_App_Form_Name, DB_App_Grid_Name, "
                           "DB_Column_Name, DB_Width_Twips) VALUES (SUSER_NAME(), ?, ?, ?, ?)"),
            { form, grid, column, width });
    }
    // Reached only when the clear and every insert returned; any exception thrown on the way
    // leaves commit uncalled.
    unit.commit();
    return {};
}

Recordset limitToIdentities(DatabaseConnection& connection, const std::vector<QVariant>& arguments)
{
    const QString name = arguments.at(0).toString().trimmed();
    const Procedure* procedure = ProcedureCatalogue::instance().find(name);
    // The procedure's own name is refused as well, since calling it through itself would recurse.
    if (name.isEmpty() || !procedure || name.compare(kLimitName, Qt::CaseInsensitive) == 0)
        refuse(kLimitName, QStringLiteral("Could not find stored procedure '%1'.").arg(name));
    const std::optional<std::vector<int>> identities = ParseIdentityList(arguments.at(1).toString());
    if (!identities)
        refuse(kLimitName, QStringLiteral("@ID_List of %1 must be identities separated by commas.").arg(kLimitName));
    const QSet<qint64> wanted(identities->begin(), identities->end());
    Recordset limited;
    // The first open result fixes the columns of limited. Column 0 is read as the identity: rows
    // with a null identity are skipped, and when only is given, so are rows whose identity is not
    // in it.
    const auto append = [&limited](const Recordset& rows, const QSet<qint64>* only) {
        if (!rows.isOpen())
            return;
        if (limited.fieldCount() == 0)
            limited.addResultSet(rows.columns());
        const int columns = rows.fieldCount();
        // The columns > 0 test keeps valueAt(row, 0) from being asked of a result with no fields.
        for (int row = 0; columns > 0 && row < rows.recordCount(); ++row) {
            const QVariant identity = rows.valueAt(row, 0);
            if (identity.isNull() || (only && !only->contains(identity.toLongLong())))
                continue;
            for (int column = 0; column < columns; ++column)
                limited.appendValue(column, rows.valueAt(row, column));
            limited.finishRow();
        }
    };

    // A list of a room's records is asked for each record by its identity, through its index; a
    // short list is read whole and its rows picked.
    const int identityAt = procedure->parameterIndex(QStringLiteral("Identity"));
    if (identityAt >= 0) {
        // Repeats in the list are asked once, so "5,5,7" makes two calls, for 5 and then 7, in the
        // list's order.
        QSet<qint64> asked;
        for (const int identity : *identities) {
            if (asked.contains(identity))
                continue;
            asked.insert(identity);
            // Every other parameter stays a null QVariant; only the Identity slot is filled.
            std::vector<QVariant> byIdentity(procedure->parameters.size());
            byIdentity[static_cast<size_t>(identityAt)] = identity;
            append(connection.callProcedure(*procedure, byIdentity), nullptr);
        }
    } else {
        // Without an Identity parameter the procedure runs once with no arguments, and the rows
        // keep its own order, including any duplicates it returns.
        append(connection.callProcedure(*procedure, {}), &wanted);
    }
    // When no call gave an open result, limited has no fields and is returned without a finished
    // result set.
    if (limited.fieldCount() > 0)
        limited.finishResultSet();
    return limited;
}

} // namespace

// Splits on CRLF after dropping one trailing CRLF, and returns no rows for blank text. The width
// allows up to nine digits and a fraction, rounded half away from zero, so "SELECT 'Name', 1439.5"
// gives (Name, 1440).
std::vector<std::pair<QString, int>> ReadColumnWidthRows(const QString& selectText)
{
    // One line per column: the first plain, the others after UNION; the name runs to the last
    // "', " of its line, so a name with a quote in it still reads whole.
    static const QRegularExpression line(
        QStringLiteral("^(UNION )?SELECT '(.+)', (\\d{1,9}(?:\\.\\d+)?)$"), QRegularExpression::CaseInsensitiveOption);
    std::vector<std::pair<QString, int>> rows;
    QString text = selectText;
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    if (text.trimmed().isEmpty())
        return rows;
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = line.match(lines.at(i));
        const bool unionExpected = i > 0;
        // captured(1) being empty exactly when UNION is expected means the wrong form. For
        // example, a second line "SELECT 'B', 10" has an empty group while unionExpected is true,
        // so it is refused.
        if (!match.hasMatch() || match.captured(1).isEmpty() == unionExpected)
            refuse(kSaveName,
                QStringLiteral("Column width line %1 is not a column name and a width: %2")
                    .arg(i + 1)
                    .arg(lines.at(i)));
        const double width = match.captured(3).toDouble();
        rows.emplace_back(match.captured(2), static_cast<int>(std::lround(width)));
    }
    return rows;
}

// The parameter lists here fix the argument order that saveColumnWidths and limitToIdentities read
// by index.
void RegisterListControlProcedures()
{
    ProcedureCatalogue& catalogue = ProcedureCatalogue::instance();
    catalogue.registerNative(kSaveName,
        { { QStringLiteral("DB_App_Form_Name"), ParameterType::Text },
            { QStringLiteral("DB_App_Grid_Name"), ParameterType::Text },
            { QStringLiteral("Column_Width_SQL"), ParameterType::Text } },
        saveColumnWidths);
    catalogue.registerNative(kLimitName,
        { { QStringLiteral("SP_Name"), ParameterType::Text }, { QStringLiteral("ID_List"), ParameterType::Text } },
        limitToIdentities);
}
