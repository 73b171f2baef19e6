#include "core/Schema.h"

#include "core/AppError.h"
#include "core/Connection.h"
#include "core/Logins.h"
#include "core/NoCommandDeadline.h"
#include "core/Permissions.h"
#include "core/ServerAccess.h"
#include "core/SqlText.h"
#include "core/TransactionGuard.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <optional>

namespace {

QString readResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QStringList migrationNames()
{
    QStringList names;
    const QStringList lines = readResource(QStringLiteral(":/schema/migrations.txt")).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString name = line.trimmed();
        if (!name.isEmpty() && !name.startsWith(QLatin1Char('#')))
            names << name;
    }
    return names;
}

bool tableExists(DatabaseConnection& connection, const QString& table)
{
    Recordset rs = connection.executeStatement(QString::fromLatin1(connection.facts().tableExistsSql), { table });
    return rs.recordCount() > 0 && rs.valueAt(0, 0).toLongLong() > 0;
}

QStringList columnsOf(DatabaseConnection& connection, const QString& table)
{
    // The column names in table order; a query that returns no row still describes them.
    Recordset rs = connection.executeStatement(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table));
    QStringList names;
    for (int i = 0; i < rs.fieldCount(); ++i)
        names << rs.fieldName(i);
    return names;
}

} // namespace

int LatestSchemaVersion() { return static_cast<int>(migrationNames().size()); }

int SchemaVersion(DatabaseConnection& connection)
{
    if (!tableExists(connection, QStringLiteral("DB_Schema_Version")))
        return 0;
    Recordset rs = connection.executeStatement(QStringLiteral("SELECT MAX(Version) FROM DB_Schema_Version"));
    return rs.recordCount() > 0 ? rs.valueAt(0, 0).toInt() : 0;
}

bool IsUnloggedTable(const QString& table)
{
    static const QStringList unlogged = {
        QStringLiteral("DB_Change_Log"),
        QStringLiteral("DB_Schema_Version"),
        QStringLiteral("DB_Logins"),
        QStringLiteral("DB_User_Settings"),
        QStringLiteral("DB_Form_Sizes"),
        QStringLiteral("DB_Column_Widths"),
        QStringLiteral("DB_Table_Rights"),
        QStringLiteral("Employee_Names"),
        QStringLiteral("Item_Action_Moments"),
        QStringLiteral("Location_Full_Names"),
        QStringLiteral("Location_Name_Guard"),
        QStringLiteral("DB_Administrator_Changes"),
    };
    return unlogged.contains(table, Qt::CaseInsensitive);
}

QStringList SchemaStatements(DatabaseConnection& connection, const QString& migration)
{
    // A migration is its common file, then this engine's appendix beside it, if any; a migration
    // whose engines share nothing is an engine file each. Only the number of a migration is
    // recorded, so which files hold its statements may change once it has run.
    const QStringList texts = { readResource(QStringLiteral(":/schema/%1.sql").arg(migration)),
        readResource(
            QStringLiteral(":/schema/%1.%2.sql").arg(migration, QString::fromLatin1(connection.facts().fileSuffix))) };
    if (texts.join(QString()).isEmpty())
        throw AppError(
            ErrProviderFailure, QStringLiteral("The schema file %1 is missing from the program.").arg(migration));
    QStringList statements;
    for (QString text : texts) {
        for (const auto& [token, replacement] : connection.facts().schemaTokens)
            text.replace(token, replacement);
        statements << SplitSqlStatements(text);
    }
    return statements;
}

QStringList UpgradeSchema(DatabaseConnection& connection)
{
    const QStringList names = migrationNames();
    const int from = SchemaVersion(connection);
    // A server database is renewed with no new migration too: one restored from a dump lacks what
    // no dump carries (core/ServerAccess.h).
    const bool server = connection.engine() == Engine::PostgreSQL;
    if (from >= names.size() && !server)
        return {};
    const NoCommandDeadline untimed(connection);
    TransactionGuard unit(connection);
    std::optional<ServerAccessRenewal> renewal;
    if (server)
        renewal.emplace(connection);
    for (int version = from + 1; version <= names.size(); ++version) {
        for (const QString& statement : SchemaStatements(connection, names.at(version - 1)))
            connection.executeStatement(statement);
        connection.executeStatement(QStringLiteral("INSERT INTO DB_Schema_Version(Version) VALUES (?)"), { version });
    }
    RefreshChangeLogTriggers(connection);
    const QStringList putBack = renewal ? renewal->finish() : QStringList();
    unit.commit();
    return putBack;
}

namespace {

// Who writes a table on a server database.
enum class TableKind {
    Data, // users, as their table permissions allow
    Framework, // system administrators; users change the own columns of the row of their log-in
    OwnRows, // system administrators; users add rows of their log-in and change their own columns
    ReadOnly, // nobody but the owner and the change-log triggers
    OwnerOnly, // the owner alone, who is the only one to read it: what no other log-in may lock
};

struct TableGuard {
    TableKind kind = TableKind::Data;
    // The column that names the row's log-in, for the rows a user may write.
    QString ownColumn;
    // The columns of a row of their own a user may change: column rights, which (unlike a right on
    // the whole table) let no user lock the table against the others.
    QStringList ownColumns;
};

TableGuard guardOf(const QString& table)
{
    static const QStringList framework = {
        QStringLiteral("DB_App_Forms"),
        QStringLiteral("DB_Tables"),
        QStringLiteral("DB_Table_Actions"),
        QStringLiteral("DB_Actions"),
        QStringLiteral("DB_Reports"),
        QStringLiteral("DB_Action_Permissions"),
        QStringLiteral("DB_Report_Permissions"),
        QStringLiteral("DB_Table_Permissions"),
        QStringLiteral("DB_App_Options"),
        QStringLiteral("DB_Setting_Defaults"),
        QStringLiteral("DB_Logins"),
    };
    // The per-user tables and the columns of a user's own row that a later save changes; users add
    // their rows whole.
    static const QHash<QString, QStringList> perUser = {
        { QStringLiteral("db_user_settings"), { QStringLiteral("DB_Setting_Value") } },
        { QStringLiteral("db_form_sizes"), { QStringLiteral("DB_Width_Twips"), QStringLiteral("DB_Height_Twips") } },
        { QStringLiteral("db_column_widths"), { QStringLiteral("DB_Width_Twips") } },
    };
    static const QStringList readOnly = { QStringLiteral("DB_Change_Log"), QStringLiteral("DB_Schema_Version"),
        QStringLiteral("DB_Table_Rights"), QStringLiteral("Employee_Names"), QStringLiteral("Item_Action_Moments"),
        QStringLiteral("Location_Full_Names") };
    if (table.compare(QLatin1String("DB_Users"), Qt::CaseInsensitive) == 0) {
        // A user's own record: the names and defaults of the user-options window. The log-in, the
        // employee the user is and the administrator flag are the administrators' to set.
        return { TableKind::Framework, QStringLiteral("DB_User_Name"), OwnUserRecordColumns() };
    }
    if (framework.contains(table, Qt::CaseInsensitive))
        return { TableKind::Framework, {}, {} };
    if (const auto own = perUser.constFind(table.toLower()); own != perUser.constEnd())
        return { TableKind::OwnRows, QStringLiteral("DB_Login_Name"), own.value() };
    if (readOnly.contains(table, Qt::CaseInsensitive))
        return { TableKind::ReadOnly, {}, {} };
    // The owner's guards (migrations 0045, 0046): a right even to read one would let a log-in lock
    // it, so nobody but the owner has any.
    static const QStringList ownerOnly
        = { QStringLiteral("Location_Name_Guard"), QStringLiteral("DB_Administrator_Changes") };
    if (ownerOnly.contains(table, Qt::CaseInsensitive))
        return { TableKind::OwnerOnly, {}, {} };
    return {};
}

// The write keys among a table's columns (core/WriteOnce.h): once set, only the schema owner
// changes one.
QStringList writeKeysOf(const QStringList& columns)
{
    static const QStringList keys = { QStringLiteral("Item_Action_Key"), QStringLiteral("Item_Transfer_Key"),
        QStringLiteral("Item_Location_Key") };
    QStringList found;
    for (const QString& column : columns) {
        if (keys.contains(column, Qt::CaseInsensitive))
            found << column;
    }
    return found;
}

QString kindName(TableKind kind)
{
    switch (kind) {
    case TableKind::Data:
        return QStringLiteral("data");
    case TableKind::Framework:
        return QStringLiteral("framework");
    case TableKind::OwnRows:
        return QStringLiteral("own");
    case TableKind::ReadOnly:
    case TableKind::OwnerOnly:
        return QStringLiteral("read");
    }
    return QStringLiteral("read");
}

// The elements of a parenthesised list, split at the commas outside nested parentheses and strings.
QStringList topLevelElements(const QString& list)
{
    QStringList elements;
    QString current;
    int depth = 0;
    bool inString = false;
    for (const QChar c : list) {
        if (c == QLatin1Char('\''))
            inString = !inString;
        else if (!inString && c == QLatin1Char('('))
            ++depth;
        else if (!inString && c == QLatin1Char(')'))
            --depth;
        if (!inString && depth == 0 && c == QLatin1Char(',')) {
            elements << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        elements << current.trimmed();
    return elements;
}

bool isConstraintWord(const QString& word)
{
    static const QStringList words = { QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"),
        QStringLiteral("UNIQUE"), QStringLiteral("FOREIGN"), QStringLiteral("CHECK"), QStringLiteral("EXCLUDE") };
    return words.contains(word, Qt::CaseInsensitive);
}

// A table as the migrations' CREATE TABLE and ALTER TABLE ... ADD statements spell it: its name
// and its columns' names (by lower-case name). PostgreSQL folds unquoted names to lower case, so its
// catalogue has lost the spelling the change log keeps.
struct DeclaredTable {
    QString name;
    QHash<QString, QString> columns;
};

// The declared tables by lower-case name.
QHash<QString, DeclaredTable> declaredTables(DatabaseConnection& connection)
{
    static const QRegularExpression createTable(
        QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?(\\w+)\\s*\\((.*)\\)[^)]*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression addColumn(
        QStringLiteral(
            "^\\s*ALTER\\s+TABLE\\s+(?:ONLY\\s+)?(\\w+)\\s+ADD\\s+(?:COLUMN\\s+)?(?:IF\\s+NOT\\s+EXISTS\\s+)?(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression firstWord(QStringLiteral("^(\\w+)"));
    QHash<QString, DeclaredTable> tables;
    for (const QString& migration : migrationNames()) {
        for (const QString& statement : SchemaStatements(connection, migration)) {
            if (const QRegularExpressionMatch create = createTable.match(statement); create.hasMatch()) {
                DeclaredTable& table = tables[create.captured(1).toLower()];
                table.name = create.captured(1);
                for (const QString& element : topLevelElements(create.captured(2))) {
                    const QString column = firstWord.match(element).captured(1);
                    if (!column.isEmpty() && !isConstraintWord(column))
                        table.columns.insert(column.toLower(), column);
                }
            } else if (const QRegularExpressionMatch add = addColumn.match(statement); add.hasMatch()) {
                if (!isConstraintWord(add.captured(2)))
                    tables[add.captured(1).toLower()].columns.insert(add.captured(2).toLower(), add.captured(2));
            }
        }
    }
    return tables;
}

void secureServerTable(DatabaseConnection& connection, const QString& table, const QStringList& columns,
    const DeclaredTable& declared, bool keepIdentities)
{
    const TableGuard guard = guardOf(table);
    if (guard.kind == TableKind::OwnerOnly) {
        // No right of any group's, whatever a restore carried in, and no change log (its rows are
        // the owner's bookkeeping).
        connection.executeStatement(QStringLiteral("SELECT bramblecot_secure_owner_only(?)"), { table });
        return;
    }
    QStringList logColumns;
    for (const QString& column : columns)
        logColumns << declared.columns.value(column.toLower(), column);
    // A table no migration declares (a test's own, say) keeps the server's name.
    const QString name = declared.name.isEmpty() ? table : declared.name;
    // By the schema's convention the identity is every table's first column.
    connection.executeStatement(
        QStringLiteral("SELECT bramblecot_secure_table(?, ?, ?, ?, string_to_array(?, ','), string_to_array(?, ','))"),
        { name, kindName(guard.kind), IsUnloggedTable(table) ? QVariant() : QVariant(columns.first()),
            guard.ownColumn.isEmpty() ? QVariant() : QVariant(guard.ownColumn), guard.ownColumns.join(QLatin1Char(',')),
            logColumns.join(QLatin1Char(',')) });
    // Users' own rows: column rights in place of table rights (a right to write the table would let
    // a clerk lock it against everyone) and row-level security for the rows of their log-in.
    if (!guard.ownColumn.isEmpty())
        connection.executeStatement(
            QStringLiteral("SELECT bramblecot_secure_own_rows(?, ?, ?, string_to_array(?, ','))"),
            { name, kindName(guard.kind), guard.ownColumn, guard.ownColumns.join(QLatin1Char(',')) });
    // A stored record keeps its number and its write key: whoever writes the table writes every
    // other column. (Users' own rows come with users' rights to named columns alone; their
    // administrators write them whole.)
    if (keepIdentities && guard.kind != TableKind::ReadOnly)
        connection.executeStatement(
            QStringLiteral("SELECT bramblecot_keep_identities(?, current_database() || ?, ?, string_to_array(?, ',')) "
                           "FROM pg_attribute WHERE attrelid = lower(?)::regclass AND attname = lower(?) "
                           "AND attidentity <> ''"),
            { name, guard.kind == TableKind::Data ? QStringLiteral("_users") : QStringLiteral("_admins"),
                columns.first(), writeKeysOf(columns).join(QLatin1Char(',')), table, columns.first() });
}

// A table's identity, when its first column is one (a table numbered by the engine), kept by a
// trigger, as its write keys are by the migrations' own: no session of the program renumbers a
// stored record.
void createSqliteIdentityTrigger(DatabaseConnection& connection, const QString& table, const QString& identity)
{
    const QString trigger = table + QStringLiteral("_keep_identity");
    connection.executeStatement(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger));
    const Recordset key = connection.executeStatement(
        QStringLiteral(
            "SELECT COUNT(*) FROM pragma_table_info(?) WHERE name = ? AND pk = 1 AND upper(type) = 'INTEGER'"),
        { table, identity });
    if (key.valueAt(0, 0).toInt() == 0)
        return;
    connection.executeStatement(
        QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OF %3 ON %2 WHEN NEW.%3 IS NOT OLD.%3 BEGIN "
                       "SELECT RAISE(ABORT, 'The number of a stored record cannot be changed: windows, saves and the "
                       "change log know the record by it.'); END")
            .arg(trigger, table, identity));
}

// A log of a schema from before the saves' tokens (a room of an earlier release being filled or
// upgraded) has no column for them; the triggers laid then write none.
void createSqliteLogTriggers(
    DatabaseConnection& connection, const QString& table, const QStringList& columns, bool withSaveToken)
{
    const QString identity = columns.first();
    auto json = [&columns](const QString& row) {
        QStringList pairs;
        for (const QString& column : columns)
            pairs << QStringLiteral("'%1', %2.%1").arg(column, row);
        return QStringLiteral("json_object(%1)").arg(pairs.join(QStringLiteral(", ")));
    };
    struct Event {
        const char* name;
        const char* operation;
        bool hasOld;
        bool hasNew;
    };
    for (const Event& event : { Event { "INSERT", "Insert", false, true }, Event { "UPDATE", "Update", true, true },
             Event { "DELETE", "Delete", true, false } }) {
        const QString trigger = QStringLiteral("%1_log_%2").arg(table, QString::fromLatin1(event.name).toLower());
        connection.executeStatement(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger));
        // One account owns the whole file: the session's role is the log-in, and no address is seen.
        connection.executeStatement(
            QStringLiteral(
                "CREATE TRIGGER %1 AFTER %2 ON %3 BEGIN\n"
                "INSERT INTO DB_Change_Log(DB_Table_Name, DB_PK, DB_Operation, DB_Login_Name, DB_Host_Name, "
                "DB_App_Name, DB_Change_Time, DB_Old_Values, DB_New_Values, DB_Session_User, DB_Client_Address%9)\n"
                "VALUES ('%3', %4.%5, '%6', SUSER_NAME(), HOST_NAME(), APP_NAME(), GETDATE(), %7, %8, SUSER_NAME(), "
                "''%10);\n"
                "END")
                .arg(trigger, QString::fromLatin1(event.name), table, QLatin1String(event.hasNew ? "NEW" : "OLD"),
                    identity, QString::fromLatin1(event.operation),
                    event.hasOld ? json(QStringLiteral("OLD")) : QStringLiteral("NULL"),
                    event.hasNew ? json(QStringLiteral("NEW")) : QStringLiteral("NULL"),
                    withSaveToken ? QStringLiteral(", DB_Save_Token") : QString(),
                    withSaveToken ? QStringLiteral(", SAVE_TOKEN()") : QString()));
    }
}

} // namespace

void RefreshChangeLogTriggers(DatabaseConnection& connection)
{
    Recordset tables = connection.executeStatement(QString::fromLatin1(connection.facts().tablesSql));
    const bool postgres = connection.engine() == Engine::PostgreSQL;
    // SQLite keeps the declared spelling of every table and column itself.
    const QHash<QString, DeclaredTable> declared
        = postgres ? declaredTables(connection) : QHash<QString, DeclaredTable>();
    const bool saveTokens = !postgres
        && columnsOf(connection, QStringLiteral("DB_Change_Log"))
               .contains(QStringLiteral("DB_Save_Token"), Qt::CaseInsensitive);
    // A schema from before the kept identities (a room of an earlier release being made or
    // upgraded step by step) has no function for them.
    const bool keepIdentities = postgres
        && connection.executeStatement(QStringLiteral("SELECT to_regproc('bramblecot_keep_identities') IS NOT NULL"))
               .valueAt(0, 0)
               .toBool();
    for (int row = 0; row < tables.recordCount(); ++row) {
        const QString table = tables.valueAt(row, 0).toString();
        if (!postgres && IsUnloggedTable(table))
            continue;
        const QStringList columns = columnsOf(connection, table);
        if (columns.isEmpty())
            continue;
        // By the schema's convention the identity is every table's first column.
        if (postgres) {
            secureServerTable(connection, table, columns, declared.value(table.toLower()), keepIdentities);
        } else {
            createSqliteLogTriggers(connection, table, columns, saveTokens);
            createSqliteIdentityTrigger(connection, table, columns.first());
        }
    }
    if (!postgres)
        return;
    // Views are read as the tables beneath them, whichever migration made them.
    const Recordset views = connection.executeStatement(
        QStringLiteral("SELECT viewname FROM pg_views WHERE schemaname = current_schema() ORDER BY viewname"));
    for (int row = 0; row < views.recordCount(); ++row)
        connection.executeStatement(QStringLiteral("SELECT bramblecot_secure_view(?)"), { views.valueAt(row, 0) });
}

namespace {

// Runs one of the program's own row files as one unit: all its rows or none.
void loadRowsFile(DatabaseConnection& connection, const QString& resource)
{
    const QString text = readResource(resource);
    if (text.isEmpty())
        throw AppError(ErrProviderFailure, QStringLiteral("The sample data is missing from the program."));
    TransactionGuard unit(connection);
    for (const QString& statement : SplitSqlStatements(text))
        connection.executeStatement(statement);
    unit.commit();
}

} // namespace

void LoadReferenceRows(DatabaseConnection& connection)
{
    loadRowsFile(connection, QStringLiteral(":/sample/reference_rows.sql"));
}

void LoadSampleData(DatabaseConnection& connection)
{
    LoadReferenceRows(connection);
    loadRowsFile(connection, QStringLiteral(":/sample/sample_records.sql"));
}

void CreateFirstAdministrator(DatabaseConnection& connection, const QString& login, const QString& password)
{
    TransactionGuard unit(connection);
    if (tableExists(connection, QStringLiteral("DB_Logins"))) {
        // Without a password the log-in is the operating-system account's, for its trusted log-on.
        connection.executeStatement(
            QStringLiteral("INSERT INTO DB_Logins(Login_Name, Password_Hash, OS_Account) VALUES (?, ?, ?)"),
            { login, password.isEmpty() ? QVariant() : QVariant(HashPassword(password)), password.isEmpty() ? 1 : 0 });
    }
    connection.executeStatement(
        QStringLiteral("INSERT INTO DB_Users(DB_User_Name, DB_Last_Name, DB_First_Name, DB_Sys_Admin, "
                       "DB_Prompt_Database_Switch) VALUES (?, ?, ?, 1, 1)"),
        { login, login, QStringLiteral("Administrator") });
    unit.commit();
}
