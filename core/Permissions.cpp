/*
 * Decides whether the current user may run a report, execute an action or perform a table action,
 * and whether an update of DB_Users is the user's change of their own record. Each Check function
 * fills a Lookup with the procedure, its arguments, the texts and two callbacks, then hands it to
 * check. check calls the procedure and reads the answered row's Permission column. When asked, it
 * builds the refusal text from the callbacks. IsOwnUserRecordChange checks the table, identity and
 * columns first, and only then asks the server who the user is.
 */
#include "core/Permissions.h"

#include "core/Database.h"
#include "core/MessageBoxes.h"
#include "core/Platform.h"
#include "core/SqlText.h"

namespace {
const QString CRLF = QStringLiteral("\r\n");

struct Lookup {
    QString procedure;
    ProcedureArguments arguments;
    // Shown when the procedure answers no row, whatever showRefusal says.
    QString notFound;
    QString title;
    QString secondSentence;
    // Refusal sentence and the two detail lines, from the answered row.
    std::function<QString(const Recordset&)> refusal;
    std::function<QStringList(const Recordset&)> details;
};

// A failed call returns false without showing anything here; an empty result always shows
// notFound.
bool check(const Lookup& lookup, bool showRefusal)
{
    RecordsetRead rs = CallProcedure(lookup.procedure, lookup.arguments);
    if (rs.failed())
        return false;
    if (rs->eof()) {
        ShowMessageBox(lookup.notFound, MsgBox::OKOnly | MsgBox::Exclamation, lookup.title);
        return false;
    }
    const QVariant answer = rs->value(QStringLiteral("Permission"));
    // A null Permission counts as a refusal, the same as false.
    const bool permitted = !answer.isNull() && answer.toBool();
    if (!permitted && showRefusal) {
        // The callbacks read the same answered row that Permission came from.
        const QStringList details = lookup.details(rs.rows());
        // The text reads: the refusal sentence, a blank line, the contact sentence over two lines,
        // a blank line, one line per detail, then the user name.
        QString text = lookup.refusal(rs.rows()) + CRLF + CRLF
            + QStringLiteral("Please contact System Administrator if you think that") + CRLF + lookup.secondSentence
            + CRLF + CRLF;
        for (const QString& line : details)
            text += line + CRLF;
        text += QStringLiteral("User Name: ") + UserName();
        ShowMessageBox(text, MsgBox::OKOnly | MsgBox::Exclamation, lookup.title);
    }
    return permitted;
}

QString column(const Recordset& rs, const char* name)
{
    // NullToString turns a null column value into a string, so a missing name does not break the
    // message.
    return NullToString(rs.value(QString::fromLatin1(name)));
}
} // namespace

bool CheckReportPermission(const QString& reportCode, bool showRefusal)
{
    // The trimmed code names the report in the messages, while the procedure gets trimBlanks's
    // form of the code.
    const QString code = reportCode.trimmed();
    Lookup lookup {
        QStringLiteral("usp_DB_Get_DB_Report_Permission"),
        { { QStringLiteral("DB_Report_Code"), trimBlanks(reportCode) } },
        QStringLiteral("Report ") + AngleQuote(code) + QStringLiteral(" wasn't found. Please contact System Administrator."),
        QStringLiteral("Report Permissions"),
        QStringLiteral("you should have permissions to run this report."),
        [](const Recordset& rs) {
            return QStringLiteral("You are not permitted to run report ") + AngleQuote(column(rs, "DB_Report_Name")) + QStringLiteral(".");
        },
        [code](const Recordset& rs) {
            return QStringList { QStringLiteral("Report Name: ") + column(rs, "DB_Report_Name"), QStringLiteral("Report Code: ") + code };
        },
    };
    return check(lookup, showRefusal);
}

bool CheckActionPermission(const QString& actionCode, bool showRefusal)
{
    const QString code = actionCode.trimmed();
    Lookup lookup {
        QStringLiteral("usp_DB_Get_DB_Action_Permission"),
        { { QStringLiteral("DB_Action_Code"), trimBlanks(actionCode) } },
        QStringLiteral("Action Code ") + AngleQuote(code) + QStringLiteral(" wasn't found. Please contact System Administrator."),
        QStringLiteral("Permissions"),
        QStringLiteral("you should have permissions to execute this action."),
        [](const Recordset& rs) {
            return QStringLiteral("You are not permitted to execute action ") + AngleQuote(column(rs, "DB_Action_Name")) + QStringLiteral(".");
        },
        [code](const Recordset& rs) {
            return QStringList { QStringLiteral("Action Name: ") + column(rs, "DB_Action_Name"), QStringLiteral("Action Code: ") + code };
        },
    };
    return check(lookup, showRefusal);
}

bool CheckTablePermission(const QString& tableAction, const QString& tableName, bool showRefusal)
{
    const QString action = tableAction.trimmed();
    const QString table = tableName.trimmed();
    Lookup lookup {
        QStringLiteral("usp_DB_Get_DB_Table_Permission"),
        { { QStringLiteral("DB_Table_Action_Name"), trimBlanks(tableAction) },
            { QStringLiteral("DB_Table_Name"), trimBlanks(tableName) } },
        QStringLiteral("Action ") + AngleQuote(action) + QStringLiteral(" or Table ") + AngleQuote(table)
            + QStringLiteral(" weren't found in the database. Please contact System Administrator."),
        QStringLiteral("Table Permissions"),
        QStringLiteral("you should have permissions to execute this action."),
        [tableAction](const Recordset& rs) {
            // The sentence uses tableAction as the caller passed it, so "Edit" gives "You are not
            // permitted to Edit " and then the quoted record name.
            return QStringLiteral("You are not permitted to ") + tableAction + QStringLiteral(" ") + AngleQuote(column(rs, "DB_Record_Good_Name"))
                + QStringLiteral(".");
        },
        [action](const Recordset& rs) {
            return QStringList { QStringLiteral("Action: ") + action, QStringLiteral("Table: ") + column(rs, "DB_Table_Good_Name") };
        },
    };
    return check(lookup, showRefusal);
}

const QStringList& OwnUserRecordColumns()
{
    // Built once, on first call; the reference stays valid for the program's life.
    static const QStringList columns = { QStringLiteral("DB_Last_Name"), QStringLiteral("DB_First_Name"),
        QStringLiteral("DB_User_Default_Country_ID"), QStringLiteral("DB_User_Default_State_ID"),
        QStringLiteral("DB_User_Default_City"), QStringLiteral("DB_User_Default_Area_Code"),
        QStringLiteral("DB_Prompt_Database_Switch") };
    return columns;
}

std::optional<bool> IsOwnUserRecordChange(const QString& tableName, int identity, const QStringList& columns)
{
    // A different table, an identity of zero or less, or no columns gives a plain false, not
    // nothing; the name compare ignores case and surrounding blanks.
    if (tableName.trimmed().compare(QLatin1String("DB_Users"), Qt::CaseInsensitive) != 0 || identity <= 0
        || columns.isEmpty())
        return false;
    for (const QString& column : columns) {
        // A single column outside the list makes the whole update not an own-record change.
        if (!OwnUserRecordColumns().contains(column.trimmed(), Qt::CaseInsensitive))
            return false;
    }
    // The server is asked only after every cheaper test has passed.
    const SqlValue own = GetSQLValue(QStringLiteral("EXEC usp_DB_Get_Current_DB_User_ID"));
    if (own.failed())
        return std::nullopt;
    // No row or a null ID gives false; otherwise, for example, ID 7 matches only identity 7.
    return own.found() && !own.value().isNull() && own.value().toInt() == identity;
}
