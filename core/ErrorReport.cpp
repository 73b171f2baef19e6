/*
 * Builds the report of a pending failure, shows it to the user and appends it to the error log.
 * ShowError takes the pending AppError, strips the bracketed prefix from its description, picks a
 * recommendation and copies the connection's provider errors. From these it composes a full text
 * for the log and a shorter text for the dialog. Lock waits and removed log-ins get a plain
 * message with no choice; every other failure gets a Yes/No box, and No ends the program.
 * WriteErrorLog puts user, host, database, time and version before the text and appends it through
 * a no-follow open, retrying each step.
 */
#include "core/ErrorReport.h"

#include "core/SafeFiles.h"

#include "core/Actions.h"
#include "core/AppInfo.h"
#include "core/Connection.h"
#include "core/Database.h"
#include "core/DatabaseList.h"
#include "core/MessageBoxes.h"
#include "core/Platform.h"
#include "core/TextUtilities.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

namespace {
const QString CRLF = QStringLiteral("\r\n");

// Provider failures and a component that cannot be created get fixed advice, and a timeout reports
// the current connection's command timeout (0 with no connection). Any other number gets an empty
// text, which leaves the Recommendation line out of both the log and the dialog.
QString recommendationFor(qint32 number)
{
    switch (number) {
    case ErrProviderFailure:
        return QStringLiteral("Exit application. Restart application. If you have the same error restart computer. "
                              "If you still have the same error contact System Administrator.");
    case ErrQueryTimeout: {
        const int timeout = DBConnection() ? DBConnection()->commandTimeout() : 0;
        return QStringLiteral("Continue application. Your current Timeout for DB = %1 sec. You may change it in menu <Database>.")
            .arg(timeout);
    }
    case ErrComponentNotCreatable:
        return QStringLiteral("Make sure ADO 2.5 installed on your station.");
    default:
        return {};
    }
}
} // namespace

// Drops everything up to and including the last ']' and the spaces after it, so "[driver][engine]
// no such table" gives "no such table". A text with no ']' comes back whole, and only spaces are
// skipped, not tabs.
QString StripErrorPrefix(const QString& text)
{
    const qsizetype bracket = text.lastIndexOf(QLatin1Char(']'));
    if (bracket < 0)
        return text;
    QString rest = text.mid(bracket + 1);
    qsizetype blanks = 0;
    while (blanks < rest.size() && rest.at(blanks) == QLatin1Char(' '))
        ++blanks;
    return rest.mid(blanks);
}

// Matches an @-parameter whose name contains "password", then '=' and a value. The value is either
// a quoted text with doubled quotes inside (the closing quote is optional, so a cut-off text is
// masked to its end) or a run up to a comma or blank. For example, "@NewPassword = 'a''b', @x=1"
// becomes "@NewPassword = '********', @x=1".
QString MaskPasswords(const QString& sql)
{
    static const QRegularExpression pattern(QStringLiteral("(@\\w*password\\w*\\s*=\\s*)('(?:[^']|'')*'?|[^,\\s]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString masked = sql;
    masked.replace(pattern, QStringLiteral("\\1'********'"));
    return masked;
}

QString ErrorLogFile()
{
    return GetMainPath() + QStringLiteral("Errors/") + ApplicationTitle() + QStringLiteral(" error.log");
}

void ShowError(const QString& sql, const QString& message, const QString& procedure)
{
    // With no pending error, a failure numbered 0 with empty texts is reported.
    const AppError failure = PendingError().value_or(AppError(0, QString(), QString()));
    const QString description = StripErrorPrefix(failure.description());
    const QString recommendation = recommendationFor(failure.number());
    DatabaseConnection* connection = DBConnection();
    const std::vector<ProviderError> providerErrors = connection ? connection->providerErrors() : std::vector<ProviderError>();

    QString full = QStringLiteral("VB Error.") + CRLF;
    full += QStringLiteral("Number: ") + QString::number(failure.number()) + CRLF;
    full += QStringLiteral("Description: ") + description + CRLF;
    if (!failure.detail().isEmpty())
        full += QStringLiteral("Detail: ") + failure.detail() + CRLF;
    if (!sql.isEmpty())
        full += QStringLiteral("SQL String: ") + MaskPasswords(sql) + CRLF;
    if (!message.isEmpty())
        full += QStringLiteral("Message: ") + message + CRLF;
    full += QStringLiteral("Source: ") + failure.source() + CRLF;
    if (!procedure.isEmpty())
        full += QStringLiteral("Procedure: ") + ApplicationTitle() + QStringLiteral("::") + procedure + CRLF;
    if (!recommendation.isEmpty())
        full += QStringLiteral("Recommendation: ") + recommendation + CRLF;
    if (!providerErrors.empty()) {
        full += CRLF;
        int i = 0;
        for (const ProviderError& error : providerErrors) {
            ++i;
            full += QStringLiteral("ADO Error ") + QString::number(i) + QStringLiteral(".") + CRLF;
            full += QStringLiteral("Number: ") + error.number + CRLF;
            full += QStringLiteral("Description: ") + error.description + CRLF;
            full += QStringLiteral("Source: ") + error.source + CRLF;
            full += QStringLiteral("SQL State: ") + error.sqlState + CRLF;
            full += CRLF;
        }
    }

    // The connection's provider errors are emptied once they are copied into this report's list,
    // so a later report does not repeat them.
    if (connection)
        connection->providerErrors().clear();
    if (failure.number() == ErrLockWait || failure.number() == ErrLogInRemoved) {
        // The lock goes when its holder's unit of work ends, and a removed log-in comes back only
        // through an administrator: the clerk tries again later, and the program has nothing to
        // end for.
        WriteErrorLog(MsgBox::Yes, full);
        // The message leaves out the recommendation and the question. The log records "Continue"
        // because MsgBox::Yes is passed as the answer.
        ShowErrorMessage(message.isEmpty() ? description : description + CRLF + QStringLiteral("Message: ") + message);
        ClearPendingError();
        return;
    }

    QString dialog = description;
    if (!message.isEmpty())
        dialog += CRLF + QStringLiteral("Message: ") + message;
    if (!recommendation.isEmpty())
        dialog += CRLF + QStringLiteral("Recommendation: ") + recommendation;
    // With two or more provider errors the dialog numbers its lines. The failure's own text is
    // "1.", and the provider errors from the second on follow as "2.", "3." and so on; the first
    // provider error adds no line of its own.
    if (providerErrors.size() >= 2) {
        dialog = QStringLiteral("1. ") + dialog;
        for (size_t i = 1; i < providerErrors.size(); ++i)
            dialog += CRLF + QString::number(i + 1) + QStringLiteral(". ") + providerErrors[i].description;
    }
    dialog += CRLF + CRLF + QStringLiteral("Would you like to continue?") + CRLF + QStringLiteral("Yes - Continue") + CRLF
        + QStringLiteral("No - Abort application");

    // In a development run the full log text is shown first, before the question.
    if (DevelopmentRun())
        ShowMessageBox(full, MsgBox::OKOnly | MsgBox::Information, QStringLiteral("Debug Mode Error Review"));

    const int answer = ShowMessageBox(dialog, MsgBox::YesNo | MsgBox::Exclamation,
                                      QStringLiteral("Error: ") + QString::number(failure.number()));
    // The log is written before a No ends the program; an answer other than Yes is logged as
    // "Abort".
    WriteErrorLog(answer, full);
    if (answer == MsgBox::No) {
        Platform::terminate(1);
        return;
    }
    ClearPendingError();
}

// Gives the same head as the full report, with the description unstripped and the engine code
// added. It has no recommendation and no Respond line.
QString FailureLogText(const AppError& failure)
{
    QString text = QStringLiteral("Number: ") + QString::number(failure.number()) + CRLF;
    text += QStringLiteral("Description: ") + failure.description() + CRLF;
    if (!failure.detail().isEmpty())
        text += QStringLiteral("Detail: ") + failure.detail() + CRLF;
    if (!failure.engineCode().isEmpty())
        text += QStringLiteral("Engine Code: ") + failure.engineCode() + CRLF;
    text += QStringLiteral("Source: ") + failure.source() + CRLF;
    return text;
}

void WriteErrorLog(int answer, const QString& text)
{
    QString block;
    block += QStringLiteral("User: ") + UserName() + CRLF;
    block += QStringLiteral("Host: ") + HostName() + CRLF;
    if (DevelopmentRun())
        block += QStringLiteral("Debug Mode!!!") + CRLF;
    // The Database line appears only when the current index names an entry.
    if (const DatabaseEntry* entry = DatabaseAt(CurrentDB()))
        block += QStringLiteral("Database: ") + entry->DisplayName + CRLF;
    block += QStringLiteral("Date/Time: ") + FormatDateTimeText(QDateTime::currentDateTime()) + CRLF;
    block += QStringLiteral("Bramblecot Version: ") + GetVersionText() + CRLF;
    block += QStringLiteral("Bramblecot File Name: ") + ExecutableBaseName() + CRLF;
    block += text;
    block += QStringLiteral("Respond: ") + (answer == MsgBox::Yes ? QStringLiteral("Continue") : QStringLiteral("Abort")) + CRLF;

    const QString path = ErrorLogFile();
    QFile file;
    bool opened = false;
    bool link = false;
    // Tries up to five opens, 500 ms apart, so at most about two seconds are spent waiting while
    // the file cannot be opened. A symbolic link stops the attempts at once.
    for (int attempt = 1; attempt <= 5; ++attempt) {
        // Owner and group may read the log; a link planted in its place is never written through.
        QString why;
        if (OpenForAppendNoFollow(file, path, 0640, why)) {
            opened = true;
            break;
        }
        // A link stays a link: waiting changes nothing, and the box says why.
        link = IsSymbolicLink(path);
        if (link)
            break;
        if (attempt < 5)
            Platform::sleep(500);
    }
    if (!opened) {
        ShowMessageBox(QStringLiteral("Cannot save to Error Log. Cannot open file ") + path
                + (link ? QStringLiteral(": it is a symbolic link.") : QString()),
            MsgBox::OKOnly | MsgBox::Critical, QStringLiteral("Cannot save to Error Log"));
        return;
    }
    // The empty line after each block separates entries in the log.
    const QByteArray bytes = (block + CRLF).toUtf8();
    bool written = false;
    for (int attempt = 1; attempt <= 5; ++attempt) {
        if (file.write(bytes) == bytes.size() && file.flush()) {
            written = true;
            break;
        }
        if (attempt < 5)
            Platform::sleep(500);
    }
    file.close();
    if (!written)
        ShowMessageBox(QStringLiteral("Cannot save to Error Log. Cannot print to file ") + path, MsgBox::OKOnly | MsgBox::Critical,
                       QStringLiteral("Cannot save to Error Log"));
}
