/*
 * Gives tests that follow a room's records over time their tools. It reads every table whole as
 * text and compares two such readings table by table. It lists a server database's rights with its
 * names masked, performs a clerk's custody save and reads an item's report. RoomTables feeds
 * RoomRows, whose maps RowDifferences compares. ClerkSaving runs SaveCustodyAction in a loop on
 * its own thread and shares its counters with the test thread under one mutex and condition
 * variable. ClusterCleanup and SecondCluster act in constructor and destructor, and PageSection
 * reads the administration page once, then searches it.
 */
#include "RoomFixture.h"

#include "core/AppError.h"
#include "core/CommandParser.h"
#include "core/TransactionGuard.h"
#include "support/ServerSessions.h"
#include "support/TestDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace {

// A null becomes the word NULL, so a null and an empty string read differently; a stored text
// "NULL" reads the same as a null.
QStringList rowValues(const Recordset& rows, int row)
{
    QStringList values;
    for (int column = 0; column < rows.fieldCount(); ++column)
        values << (rows.isNullAt(row, column) ? QStringLiteral("NULL") : rows.valueAt(row, column).toString());
    return values;
}

QStringList allRows(const Recordset& rows)
{
    QStringList texts;
    for (int row = 0; row < rows.recordCount(); ++row)
        texts << rowValues(rows, row).join(QLatin1Char('\t'));
    return texts;
}

} // namespace

QMap<QString, TableRows> RoomTables(DatabaseConnection& connection)
{
    QMap<QString, TableRows> room;
    const Recordset tables = connection.executeStatement(QString::fromLatin1(connection.facts().tablesSql));
    for (int table = 0; table < tables.recordCount(); ++table) {
        const QString name = tables.valueAt(table, 0).toString();
        // Every table's identity is its first column; a table without one (the server's decisions
        // table) is in the order of all its columns.
        const int columns
            = connection.executeStatement(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(name)).fieldCount();
        QStringList order;
        // Every column position, so three columns give "ORDER BY 1, 2, 3": the first column
        // decides and the rest break ties, making the order the same on every reading.
        for (int column = 1; column <= columns; ++column)
            order << QString::number(column);
        const Recordset rows = connection.executeStatement(
            QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(name, order.join(QStringLiteral(", "))));
        // The lower-cased key lets names that the engines spell in different cases meet in one map
        // entry.
        TableRows& read = room[name.toLower()];
        for (int column = 0; column < rows.fieldCount(); ++column)
            read.columns << rows.fieldName(column).toLower();
        for (int row = 0; row < rows.recordCount(); ++row)
            read.rows << rowValues(rows, row);
    }
    return room;
}

QMap<QString, QStringList> RoomRows(DatabaseConnection& connection)
{
    QMap<QString, QStringList> room;
    const QMap<QString, TableRows> tables = RoomTables(connection);
    for (auto table = tables.cbegin(); table != tables.cend(); ++table) {
        QStringList& rows = room[table.key()];
        for (const QStringList& row : table->rows)
            rows << row.join(QLatin1Char('\t'));
    }
    return room;
}

QStringList RowDifferences(
    const QMap<QString, QStringList>& first, const QMap<QString, QStringList>& second, const QStringList& skip)
{
    QStringList differences;
    // The union of both rooms' table names, each taken once, so a table missing from either side
    // is reported rather than passed over.
    QStringList tables = first.keys() + second.keys();
    tables.removeDuplicates();
    for (const QString& table : tables) {
        // Keys from RoomTables are lower case, so the skip list matches them whatever case it is
        // written in.
        if (skip.contains(table, Qt::CaseInsensitive))
            continue;
        if (!first.contains(table) || !second.contains(table)) {
            differences << QStringLiteral("%1: a table of one room only").arg(table);
            continue;
        }
        const QStringList& a = first.value(table);
        const QStringList& b = second.value(table);
        if (a == b)
            continue;
        QStringList onlyFirst;
        QStringList onlySecond;
        // Rows are matched by membership, not position or count. For example, a = [x, y] and b =
        // [y, x] differ as lists but report "0 rows only in the first, 0 only in the second".
        for (const QString& row : a) {
            if (!b.contains(row))
                onlyFirst << row;
        }
        for (const QString& row : b) {
            if (!a.contains(row))
                onlySecond << row;
        }
        // At most three sample rows from each side are shown, to keep the message short.
        differences << QStringLiteral("%1: %2 rows only in the first, %3 only in the second: %4 | %5")
                           .arg(table)
                           .arg(onlyFirst.size())
                           .arg(onlySecond.size())
                           .arg(onlyFirst.mid(0, 3).join(QStringLiteral(" / ")),
                               onlySecond.mid(0, 3).join(QStringLiteral(" / ")));
    }
    return differences;
}

QStringList ServerRights(DatabaseConnection& connection, const QString& database, const QString& owner)
{
    // Rows for the current schema's tables, views and sequences (with column grants and the
    // row-security flag) and its functions (with the security-definer flag). Also every policy,
    // non-internal trigger, member of the database's _users and _admins groups and the database's
    // own grants, each as one text row.
    const Recordset rows = connection.executeStatement(QStringLiteral(R"(
SELECT 'rel ' || c.relkind::text || ' ' || c.relname || ' ' || COALESCE(c.relacl::text, '') || ' '
       || COALESCE((SELECT string_agg(a.attname || '=' || a.attacl::text, ' ' ORDER BY a.attnum)
                      FROM pg_attribute a WHERE a.attrelid = c.oid AND a.attacl IS NOT NULL), '')
       || ' rls=' || c.relrowsecurity
  FROM pg_class c WHERE c.relnamespace = to_regnamespace(current_schema()) AND c.relkind IN ('r', 'v', 'S')
UNION ALL
SELECT 'function ' || p.oid::regprocedure::text || ' ' || COALESCE(p.proacl::text, '') || ' definer=' || p.prosecdef
  FROM pg_proc p WHERE p.pronamespace = to_regnamespace(current_schema())
UNION ALL
SELECT 'policy ' || polrelid::regclass::text || ' ' || polname || ' ' || polcmd::text || ' ' || polroles::text || ' '
       || COALESCE(pg_get_expr(polqual, polrelid), '') || ' ' || COALESCE(pg_get_expr(polwithcheck, polrelid), '')
  FROM pg_policy
UNION ALL
SELECT 'trigger ' || tgrelid::regclass::text || ' ' || tgname || ' ' || tgenabled::text FROM pg_trigger WHERE NOT tgisinternal
UNION ALL
SELECT 'member ' || g.rolname || ' ' || r.rolname
  FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid JOIN pg_roles r ON r.oid = m.member
 WHERE g.rolname IN (current_database() || '_users', current_database() || '_admins')
UNION ALL
SELECT 'database ' || COALESCE(datacl::text, '') FROM pg_database WHERE datname = current_database()
ORDER BY 1)"));
    QStringList rights;
    // The lookahead is needed because "_" is a word character: for database "room1", "\b" alone
    // would not end before "_users", while this turns "room1_users" into "{db}_users".
    const QRegularExpression databaseName(
        QStringLiteral("\\b%1(?=_users|_admins|\\b)").arg(QRegularExpression::escape(database)));
    const QRegularExpression ownerName(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(owner)));
    for (QString right : allRows(rows))
        rights << right.replace(ownerName, QStringLiteral("{owner}")).replace(databaseName, QStringLiteral("{db}"));
    // Sorted again after the names are replaced, since the query's order followed the real names
    // and two rooms could differ there.
    rights.sort();
    return rights;
}

int SaveCustodyAction(DatabaseConnection& connection, int item, const QString& note)
{
    // The commit is reached only after both inserts and the check succeed.
    TransactionGuard unit(connection);
    // The insert takes its rows from the STORE action type, so it adds none when that type is
    // missing and more than one if the code repeats; the check below refuses both.
    const Recordset action = connection.executeStatement(
        QStringLiteral("INSERT INTO Item_Actions (Item_ID, Item_Action_Type_ID, Performed_By_Employee_ID, "
                       "Item_Action_Date_Time, Item_Action_Description)\r\n"
                       "SELECT ?, t.Item_Action_Type_ID, (SELECT MIN(Employee_ID) FROM Employees), "
                       "'2026-12-13 10:00:00', ? FROM Item_Action_Types t WHERE t.Item_Action_Type_Code = 'STORE'\r\n"
                       "RETURNING Item_Action_ID"),
        { item, note });
    if (action.recordCount() != 1)
        throw AppError(ErrToReport, QStringLiteral("The room has no Store action type."));
    const int identity = action.valueAt(0, 0).toInt();
    // The location is the one with the highest Location_ID.
    connection.executeStatement(QStringLiteral("INSERT INTO Item_Locations (Item_Action_ID, Location_ID)\r\n"
                                               "SELECT ?, MAX(Location_ID) FROM Locations"),
        { identity });
    unit.commit();
    return identity;
}

QStringList ChainOfCustody(DatabaseConnection& connection, int item)
{
    return allRows(connection.call(
        QStringLiteral("usp_Evd_Rep_Item_Chain_Of_Custody"), { { QStringLiteral("Item_ID"), QVariant(item) } }));
}

QString LogOnRefusal(const ConnectionTarget& target, const QString& login, const QString& password)
{
    try {
        // Only the outcome matters; the connection that open returns is discarded, and exceptions
        // other than AppError pass to the caller.
        DatabaseConnection::open(target, Credentials { false, login, password });
        return {};
    } catch (const AppError& error) {
        return error.description();
    }
}

QString LoggedBy(DatabaseConnection& connection, const QString& table, int identity)
{
    // Only the first matching change-log row is read.
    return connection
        .executeStatement(
            QStringLiteral("SELECT DB_Login_Name FROM DB_Change_Log WHERE DB_Table_Name = ? AND DB_PK = ? "
                           "AND DB_Operation = 'Insert'"),
            { table, identity })
        .valueAt(0, 0)
        .toString();
}

// Statements are built here and run only in the destructor. Databases go first, WITH (FORCE)
// ending their sessions. For databases {a} and roles {clerk, owner} the order is: drop database a,
// role clerk, a_admins, a_users, then owner. With no roles, mid yields nothing and the last drop
// is skipped.
ClusterCleanup::ClusterCleanup(const QStringList& databases, const QStringList& roles)
{
    for (const QString& database : databases)
        m_statements << QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database);
    // The logins first: a group's members go before the group, the owner of the databases last.
    for (const QString& role : roles.mid(0, roles.size() - 1))
        m_statements << QStringLiteral("DROP ROLE IF EXISTS %1").arg(role);
    for (const QString& database : databases)
        m_statements << QStringLiteral("DROP ROLE IF EXISTS %1_admins").arg(database)
                     << QStringLiteral("DROP ROLE IF EXISTS %1_users").arg(database);
    if (!roles.isEmpty())
        m_statements << QStringLiteral("DROP ROLE IF EXISTS %1").arg(roles.last());
}

ClusterCleanup::~ClusterCleanup()
{
    // Any std::exception from the drops is dropped, so the destructor never throws, including
    // while a failed test unwinds.
    try {
        ClusterExec(m_statements);
    } catch (const std::exception&) {
    }
}

SecondCluster::SecondCluster()
{
    // Started as the test script starts its own, then told apart from it by the port it prints.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These variables are removed from the child's environment, so the values echoed after the
    // script runs are those the script set.
    for (const char* variable : { "PGHOST", "PGPORT", "BRAMBLECOT_PG_BASE", "BRAMBLECOT_PG_OWNER" })
        environment.remove(QString::fromLatin1(variable));
    // The script's own output goes to stderr, leaving stdout for the one CLUSTER line that the
    // pattern below reads.
    const CommandRun run = RunProgram(QStringLiteral("bash"),
        { QStringLiteral("-c"),
            QStringLiteral("source '%1' start >&2 && echo \"CLUSTER $PGHOST|$PGPORT|$BRAMBLECOT_PG_BASE|"
                           "$BRAMBLECOT_PG_OWNER\"")
                .arg(QStringLiteral(BRAMBLECOT_PG_CLUSTER_SCRIPT)) },
        {}, environment);
    const QRegularExpressionMatch started
        = QRegularExpression(QStringLiteral("CLUSTER ([^|\\n]+)\\|(\\d+)\\|([^|\\n]+)\\|([^|\\n]*)")).match(run.output);
    // On failure m_port stays 0, so started() is false, and m_base stays empty, so the destructor
    // stops nothing.
    if (run.code != 0 || !started.hasMatch()) {
        m_why = run.output;
        return;
    }
    m_socket = started.captured(1);
    m_port = started.captured(2).toInt();
    m_base = started.captured(3);
    m_owner = started.captured(4);
}

SecondCluster::~SecondCluster()
{
    if (!m_base.isEmpty())
        RunProgram(QStringLiteral("bash"),
            { QStringLiteral(BRAMBLECOT_PG_CLUSTER_SCRIPT), QStringLiteral("stop"), m_base, m_owner });
}

ClerkSaving::ClerkSaving(std::function<std::unique_ptr<DatabaseConnection>()> connect, int item, int perSecond)
{
    // The thread starts in the constructor and uses this. m_thread is declared last, so every
    // member it touches is built before it runs.
    m_thread = std::thread([this, connect = std::move(connect), item, perSecond] {
        try {
            std::unique_ptr<DatabaseConnection> connection = connect();
            auto next = std::chrono::steady_clock::now();
            while (!m_stop.load()) {
                QElapsedTimer saving;
                saving.start();
                SaveCustodyAction(*connection, item, QStringLiteral("Saved while the room was copied"));
                // Measured around the whole save, so waits on locks held elsewhere count.
                const qint64 took = saving.elapsed();
                {
                    const std::lock_guard<std::mutex> lock(m_mutex);
                    ++m_saved;
                    m_longest = std::max(m_longest, took);
                    m_changed.notify_all();
                }
                // The next start moves by a fixed step from the previous one, not from when the
                // save ended. For example, perSecond 4 gives 250000 µs steps; a save that overruns
                // makes sleep_until return at once.
                if (perSecond > 0) {
                    next += std::chrono::microseconds(1000000 / perSecond);
                    std::this_thread::sleep_until(next);
                }
            }
        } catch (const std::exception& error) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_failure = QString::fromUtf8(error.what());
            m_failed = true;
            m_changed.notify_all();
        }
    });
}

ClerkSaving::~ClerkSaving() { stop(); }

void ClerkSaving::waitForSaves(int more)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The target is counted from the saves at the time of the call: with 5 saved and more = 2,
    // this returns at 7, or on failure.
    const int wanted = m_saved + more;
    m_changed.wait(lock, [this, wanted] { return m_saved >= wanted || m_failed; });
}

int ClerkSaving::saved()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_saved;
}

qint64 ClerkSaving::longestSave()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_longest;
}

QString ClerkSaving::stop()
{
    // The flag is read between saves, so join waits for the save and any pacing sleep under way.
    // m_failure is read unlocked only after the thread has ended; calling stop again just returns
    // it.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    return m_failure;
}

PageSection::PageSection(const QString& heading)
{
    QFile page(QStringLiteral(BRAMBLECOT_SOURCE_DIR "/docs/ADMINISTRATION.md"));
    // If the page cannot be opened, the text and blocks stay empty and every later lookup records
    // a failure.
    if (!page.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QString text = QString::fromUtf8(page.readAll());
    // The heading must fill a whole line, with a newline before it.
    const qsizetype start = text.indexOf(QLatin1Char('\n') + heading + QLatin1Char('\n'));
    if (start < 0)
        return;
    // The next heading of the same level or a higher one ends it.
    const QString level = heading.section(QLatin1Char(' '), 0, 0);
    // The level is the heading's leading hashes: "## Backing up" gives "\n#{1,2} ", ending at the
    // next # or ## heading but not at ###.
    const QRegularExpression next(QStringLiteral("\\n#{1,%1} ").arg(level.size()));
    // Searching from start + 1 keeps the section's own heading from ending it.
    const qsizetype end = text.indexOf(next, start + 1);
    m_text = text.mid(start, end < 0 ? -1 : end - start);
    // Each sh fence captures its indent and its lines. The lazy .*? spans lines and stops at the
    // first closing fence at any indent.
    QRegularExpressionMatchIterator blocks = QRegularExpression(QStringLiteral("^( *)```sh\\n(.*?)^ *```"),
        QRegularExpression::MultilineOption | QRegularExpression::DotMatchesEverythingOption)
                                                 .globalMatch(m_text);
    while (blocks.hasNext()) {
        const QRegularExpressionMatch block = blocks.next();
        QString lines = block.captured(2);
        // A block within a list item is indented with it.
        lines.replace(QRegularExpression(QStringLiteral("^") + block.captured(1), QRegularExpression::MultilineOption),
            QString());
        m_blocks << lines.trimmed();
    }
}

QString PageSection::block(const QString& words) const
{
    // The first block holding the words wins.
    for (const QString& block : m_blocks) {
        if (block.contains(words))
            return block;
    }
    // A non-fatal failure: the test goes on with an empty command.
    ADD_FAILURE() << "the section shows no command with " << words.toStdString();
    return {};
}

QString PageSection::inSentence(const QString& start) const
{
    const QRegularExpressionMatch command
        = QRegularExpression(QStringLiteral("`(%1[^`]*)`").arg(QRegularExpression::escape(start))).match(m_text);
    if (!command.hasMatch())
        ADD_FAILURE() << "the section gives no command " << start.toStdString();
    // With no match the capture is empty. Whitespace runs, line breaks included, collapse to
    // single spaces.
    return command.captured(1).simplified();
}
