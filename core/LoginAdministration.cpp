/*
 * Changes the connected log-in's password and adds log-ins or an administrator, on the embedded
 * SQLite database or a PostgreSQL server. ChangeOwnPassword checks the new password's rule, then
 * picks an engine: changeSqlite verifies and replaces the stored hash, while changePostgres checks
 * the old password with a separate log-on and sets a verifier computed on the client. It returns
 * its failures as text. The three creation functions throw AppError instead. They check the name,
 * the password and the caller before writing, and do their writes in one TransactionGuard unit
 * that is committed as the last step. PostgreSQL role statements are built as text, with names and
 * literals passed through escaped.
 */
#include "core/LoginAdministration.h"

#include "core/AppError.h"
#include "core/AppInfo.h"
#include "core/Connection.h"
#include "core/Database.h"
#include "core/EmbeddedBackup.h"
#include "core/Logins.h"
#include "core/PostgresClient.h"
#include "core/TransactionGuard.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QUuid>

namespace {
// The driver's native handle as a pg_conn; every caller treats null as an internal error.
pg_conn* postgresHandle(const QSqlDatabase& db) { return PostgresHandle(db.driver()->handle()); }

// Quotes text through the client library, as an identifier when `identifier` is set, else as a
// literal; any error text becomes an ErrInternal AppError, so no statement is built from a failed
// quoting.
QString escaped(pg_conn* connection, const QString& text, bool identifier)
{
    QString error;
    const QString result = RequirePostgresClient().quoted(connection, text, identifier, error);
    if (!error.isEmpty())
        throw AppError(ErrInternal, error);
    return result;
}

// The SCRAM verifier of the password, computed here: the password itself never travels.
QString verifierOf(pg_conn* connection, const QString& password, const QString& role)
{
    QString error;
    const QString verifier = RequirePostgresClient().passwordVerifier(connection, password, role, error);
    // Any error text fails the step as ErrProviderCommand before a statement that uses the
    // verifier is sent.
    if (!error.isEmpty())
        throw AppError(ErrProviderCommand, error);
    return verifier;
}

// Logs on once more with the old password, on the same server, port and database as the live
// connection: the server is the only one that can tell whether the password is right.
bool postgresPasswordAccepted(DatabaseConnection& live, const QString& password)
{
    const QSqlDatabase current = live.database();
    // A fresh connection name for each check, so the probe never replaces the live connection in
    // Qt's connection list.
    const QString name = QStringLiteral("bramblecot-password-check-") + QUuid::createUuid().toString(QUuid::Id128);
    bool accepted = false;
    {
        QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        probe.setHostName(current.hostName());
        if (current.port() > 0)
            probe.setPort(current.port());
        probe.setDatabaseName(current.databaseName());
        // The live connection's log-in name, not the driver's user name, is the role whose
        // password is tested.
        probe.setUserName(live.loginName());
        probe.setPassword(password);
        // A server that does not answer within 30 seconds also makes open() fail, which reads the
        // same as a wrong password.
        probe.setConnectOptions(QStringLiteral("connect_timeout=30"));
        accepted = probe.open();
        probe.close();
    }
    QSqlDatabase::removeDatabase(name);
    return accepted;
}

void changeSqlite(DatabaseConnection& connection, const QString& oldPassword, const QString& newPassword)
{
    Recordset login = connection.executeStatement(
        QStringLiteral("SELECT Password_Hash FROM DB_Logins WHERE Login_Name = ?"), { connection.loginName() });
    // Exactly one row must match and its hash must verify; a log-in with no row counts as a wrong
    // old password.
    if (login.recordCount() != 1 || !VerifyPassword(login.valueAt(0, 0).toString(), oldPassword))
        throw AppError(ErrProviderCommand, OldPasswordIncorrectText());
    connection.executeStatement(QStringLiteral("UPDATE DB_Logins SET Password_Hash = ? WHERE Login_Name = ?"),
        { HashPassword(newPassword), connection.loginName() });
}

void changePostgres(DatabaseConnection& connection, const QString& oldPassword, const QString& newPassword)
{
    // Checked before the verifier is computed, so a wrong old password sends nothing to the
    // server.
    if (!postgresPasswordAccepted(connection, oldPassword))
        throw AppError(ErrProviderCommand, OldPasswordIncorrectText());
    pg_conn* handle = postgresHandle(connection.database());
    if (!handle)
        throw AppError(ErrInternal, QStringLiteral("The PostgreSQL driver gives no connection handle."));
    const QString verifierText = verifierOf(handle, newPassword, connection.loginName());
    // The role name is quoted as an identifier and the verifier as a literal, because the
    // statement is built as text rather than bound.
    connection.executeStatement(QStringLiteral("ALTER ROLE ") + escaped(handle, connection.loginName(), true)
        + QStringLiteral(" PASSWORD ") + escaped(handle, verifierText, false));
}
} // namespace

QString OldPasswordIncorrectText()
{
    return QStringLiteral("Old (current) password incorrect for user. The password was not changed.");
}

QString ChangeOwnPassword(const QString& oldPassword, const QString& newPassword)
{
    DatabaseConnection* connection = DBConnection();
    // A missing connection comes back as text too: the callers of this function see only strings,
    // never a throw from it.
    if (!connection || !connection->isOpen())
        return QStringLiteral("There is no open connection.");
    // The new password's rule is checked first, under the field name "New Password", so a weak one
    // is refused before any log-on or query.
    if (const QString rule = PasswordRuleMessage(newPassword, QStringLiteral("New Password")); !rule.isEmpty())
        return rule + QLatin1Char('.');
    try {
        // Any engine other than PostgreSQL takes the SQLite path.
        if (connection->engine() == Engine::PostgreSQL)
            changePostgres(*connection, oldPassword, newPassword);
        else
            changeSqlite(*connection, oldPassword, newPassword);
        return {};
    } catch (const AppError& error) {
        return error.description();
    } catch (const std::exception& error) {
        // Exceptions that are neither AppError nor std::exception are not caught here.
        return QString::fromLocal8Bit(error.what());
    }
}

void CreateEmbeddedLogin(const ConnectionTarget& target, const QString& login, const std::optional<QString>& password)
{
    const QString name = login.trimmed();
    if (target.engine != Engine::SQLite)
        throw AppError(ErrToReport,
            QStringLiteral("Log-ins of a PostgreSQL database are server roles: create the role on the server."));
    // After trimming, an empty name or one with an inner blank is refused.
    if (name.isEmpty() || name.contains(QLatin1Char(' ')))
        throw AppError(ErrToReport, QStringLiteral("A log-in name is required and may not contain spaces."));
    // With no password, the log-in is for the operating-system account of that name.
    if (password) {
        if (const QString rule = PasswordRuleMessage(*password); !rule.isEmpty())
            throw AppError(ErrToReport, rule + QLatin1Char('.'));
    }
    // The administrator's trusted log-on would make a new database of a mistyped name.
    if (const QString file = EmbeddedDatabasePath(target.databaseName); !QFileInfo::exists(file))
        throw AppError(ErrToReport, QStringLiteral("The database file ") + file + QStringLiteral(" does not exist."));
    // Empty Credentials make this the trusted log-on, so loginName() is the operating-system
    // account whose admin flag is checked next.
    std::unique_ptr<DatabaseConnection> connection = DatabaseConnection::open(target, Credentials {});
    Recordset admin = connection->executeStatement(
        QStringLiteral("SELECT DB_Sys_Admin FROM DB_Users WHERE DB_User_Name = ?"), { connection->loginName() });
    if (admin.recordCount() != 1 || admin.valueAt(0, 0).toInt() == 0)
        throw AppError(ErrToReport,
            QStringLiteral("Only a system administrator of the database can add log-ins; ") + connection->loginName()
                + QStringLiteral(" is not one."));
    // Counts only log-ins that also have a user row; a log-in row alone passes and is made anew
    // below.
    Recordset existing = connection->executeStatement(
        QStringLiteral("SELECT COUNT(*) FROM DB_Logins l JOIN DB_Users u ON u.DB_User_Name = l.Login_Name "
                       "WHERE l.Login_Name = ?"),
        { name });
    if (existing.valueAt(0, 0).toInt() > 0)
        throw AppError(ErrToReport, QStringLiteral("The log-in ") + name + QStringLiteral(" exists already."));
    TransactionGuard unit(*connection);
    // A log-in left without a user row (its row renamed) could not log on: it is made anew.
    connection->executeStatement(QStringLiteral("DELETE FROM DB_Logins WHERE Login_Name = ?"), { name });
    connection->executeStatement(
        QStringLiteral("INSERT INTO DB_Logins (Login_Name, Password_Hash, OS_Account) VALUES (?, ?, ?)"),
        { name, password ? QVariant(HashPassword(*password)) : QVariant(), password ? 0 : 1 });
    Recordset user = connection->executeStatement(
        QStringLiteral("SELECT COUNT(*) FROM DB_Users WHERE DB_User_Name = ?"), { name });
    // A user row that already exists is left with all its columns, its DB_Sys_Admin flag among
    // them.
    if (user.valueAt(0, 0).toInt() == 0)
        connection->executeStatement(QStringLiteral("INSERT INTO DB_Users (DB_User_Name) VALUES (?)"), { name });
    unit.commit();
}

void RestoreEmbeddedAdministrator(const ConnectionTarget& target, const QString& login)
{
    const QString name = login.trimmed();
    if (target.engine != Engine::SQLite)
        throw AppError(
            ErrToReport, QStringLiteral("A server database's schema owner gives it an administrator with psql."));
    if (name.isEmpty())
        throw AppError(ErrToReport, QStringLiteral("A log-in name is required."));
    if (const QString file = EmbeddedDatabasePath(target.databaseName); !QFileInfo::exists(file))
        throw AppError(ErrToReport, QStringLiteral("The database file ") + file + QStringLiteral(" does not exist."));
    std::unique_ptr<DatabaseConnection> connection = DatabaseConnection::openForUpgrade(target);
    // The account that owns the file holds the room anyway: it may make any log-in of the file, or
    // itself, a system administrator, whatever the administrators did (renamed the last of them
    // away from her log-in, say).
    const Recordset user
        = connection->executeStatement(QStringLiteral("SELECT (SELECT COUNT(*) FROM DB_Users WHERE DB_User_Name = ?), "
                                                      "(SELECT COUNT(*) FROM DB_Logins WHERE Login_Name = ?)"),
            { name, name });
    // One query returns both counts, so a name has a user row, a log-in, both or neither.
    const bool hasRow = user.valueAt(0, 0).toInt() > 0;
    const bool hasLogin = user.valueAt(0, 1).toInt() > 0;
    const bool account = name == connection->loginName();
    // Only this account may be named without a log-in: another name with just a user row could
    // never log on.
    if (!account && !hasLogin)
        throw AppError(ErrToReport,
            QStringLiteral("%1 is not a log-in of the database: name one of its log-ins, or this operating-system "
                           "account (%2).")
                .arg(name, connection->loginName()));
    TransactionGuard unit(*connection);
    // The operating-system account logs on without a password, as the first administrator did.
    if (!hasLogin)
        connection->executeStatement(
            QStringLiteral("INSERT INTO DB_Logins (Login_Name, Password_Hash, OS_Account) VALUES (?, NULL, 1)"),
            { name });
    // A new row takes the log-in name as its last name. For example, "clerk" becomes (clerk,
    // clerk, Administrator, 1).
    if (hasRow)
        connection->executeStatement(
            QStringLiteral("UPDATE DB_Users SET DB_Sys_Admin = 1 WHERE DB_User_Name = ?"), { name });
    else
        connection->executeStatement(QStringLiteral("INSERT INTO DB_Users (DB_User_Name, DB_Last_Name, DB_First_Name, "
                                                    "DB_Sys_Admin) VALUES (?, ?, 'Administrator', 1)"),
            { name, name });
    unit.commit();
}

void CreateServerLogin(
    DatabaseConnection& owner, const QString& login, const std::optional<QString>& password, bool admin)
{
    if (owner.engine() != Engine::PostgreSQL)
        throw AppError(ErrToReport, QStringLiteral("Log-ins of an embedded database are added with --create-login."));
    // Lowered before the check: " Clerk_2 " becomes "clerk_2" and passes, while "2clerk" or a name
    // with a hyphen fails.
    const QString name = login.trimmed().toLower();
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw AppError(ErrToReport,
            QStringLiteral("A log-in name is required and may hold only letters, digits and underscores."));
    if (password) {
        if (const QString rule = PasswordRuleMessage(*password); !rule.isEmpty())
            throw AppError(ErrToReport, rule + QLatin1Char('.'));
    }
    pg_conn* handle = postgresHandle(owner.database());
    if (!handle)
        throw AppError(ErrInternal, QStringLiteral("The PostgreSQL driver gives no connection handle."));
    // A password, or none for a log-in that logs on only as its operating-system account.
    const QString passwordClause = QStringLiteral(" PASSWORD ")
        + (password ? escaped(handle, verifierOf(handle, *password, name), false) : QStringLiteral("NULL"));
    const QString role = escaped(handle, name, true);
    TransactionGuard unit(owner);
    // One row per role of that name: whether it may log in, and whether a DB_Users row matches,
    // compared through a citext cast.
    Recordset existing = owner.executeStatement(
        QStringLiteral("SELECT r.rolcanlogin, EXISTS (SELECT 1 FROM DB_Users WHERE DB_User_Name = r.rolname::citext) "
                       "FROM pg_roles r WHERE r.rolname = ?"),
        { name });
    // No role yet: it is created as a log-in with the password clause (PASSWORD NULL when none was
    // given).
    if (existing.recordCount() == 0) {
        owner.executeStatement(QStringLiteral("CREATE ROLE ") + role + QStringLiteral(" LOGIN") + passwordClause);
    } else if (!existing.valueAt(0, 0).toBool()) {
        throw AppError(ErrToReport, QStringLiteral("The role ") + name + QStringLiteral(" is not a log-in."));
    } else if (existing.valueAt(0, 1).toBool()) {
        throw AppError(ErrToReport, QStringLiteral("The log-in ") + name + QStringLiteral(" exists already."));
    } else {
        // A log-in of the server without a user row here (a clerk removed from this database, or
        // one of another database of the server) comes back with the password given.
        owner.executeStatement(QStringLiteral("ALTER ROLE ") + role + passwordClause);
    }
    // The user row makes the role a member of <database>_users, and of <database>_admins with
    // DB_Sys_Admin set: the server's trigger keeps the groups as the rows say.
    Recordset user
        = owner.executeStatement(QStringLiteral("SELECT COUNT(*) FROM DB_Users WHERE DB_User_Name = ?"), { name });
    // A new row gets the admin flag as asked.
    if (user.valueAt(0, 0).toInt() == 0)
        owner.executeStatement(
            QStringLiteral("INSERT INTO DB_Users (DB_User_Name, DB_Sys_Admin) VALUES (?, ?)"), { name, admin ? 1 : 0 });
    else
        // A row kept from before the role stays as it is, made an administrator's when asked.
        owner.executeStatement(
            QStringLiteral("UPDATE DB_Users SET DB_Sys_Admin = CASE WHEN ? = 1 THEN 1 ELSE DB_Sys_Admin END "
                           "WHERE DB_User_Name = ?"),
            { admin ? 1 : 0, name });
    // The role and the user row are committed together.
    unit.commit();
}
