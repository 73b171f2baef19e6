#include "core/ServerAccess.h"

#include "core/AppError.h"
#include "core/Connection.h"

#include <QHash>
#include <QMap>

namespace {

// "a", "a and b", "a, b and c", in name order.
QString listed(QStringList names)
{
    names.sort();
    if (names.size() < 2)
        return names.join(QString());
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// The rights of every table, view, sequence and function of the schema, and of the columns of the
// tables, each as "<kind> <name>\t<rights>" (the functions but the extensions' own).
const char* const kRightsSql = R"(
SELECT CASE c.relkind WHEN 'v' THEN 'view' WHEN 'S' THEN 'sequence' ELSE 'table' END || ' ' || c.relname || E'\t'
       || COALESCE(c.relacl::text, '')
       || COALESCE((SELECT string_agg(a.attname || '=' || a.attacl::text, ' ' ORDER BY a.attnum)
                      FROM pg_attribute a WHERE a.attrelid = c.oid AND a.attacl IS NOT NULL), '')
  FROM pg_class c
 WHERE c.relnamespace = to_regnamespace(current_schema()) AND c.relkind IN ('r', 'v', 'S', 'p')
UNION ALL
SELECT 'function ' || p.oid::regprocedure::text || E'\t' || COALESCE(p.proacl::text, '')
  FROM pg_proc p
 WHERE p.pronamespace = to_regnamespace(current_schema())
   AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = 'pg_proc'::regclass AND d.objid = p.oid
                                               AND d.deptype = 'e'))";

QStringList column(const Recordset& rows)
{
    QStringList values;
    for (int row = 0; row < rows.recordCount(); ++row)
        values << rows.valueAt(row, 0).toString();
    return values;
}

} // namespace

ServerAccessRenewal::ServerAccessRenewal(DatabaseConnection& connection)
    : m_connection(connection)
{
    const Recordset who = connection.executeStatement(
        QStringLiteral("SELECT current_user::text, current_database()::text, "
                       "(SELECT pg_get_userbyid(relowner)::text FROM pg_class WHERE oid = to_regclass('db_users'))"));
    const QString login = who.valueAt(0, 0).toString();
    const QString database = who.valueAt(0, 1).toString();
    const QVariant owner = who.valueAt(0, 2);
    if (!owner.isNull() && owner.toString() != login)
        throw AppError(ErrToReport,
            QStringLiteral("The log-in %1 is not the schema owner of the database %2: its owner %3 upgrades it.")
                .arg(login, database, owner.toString()));
    if (!owner.isNull()) {
        // A backup and an upgrade exclude each other: a dump taken while the upgrade replaces the
        // tables' functions and triggers can be unrestorable, with no error said. The upgrade holds
        // the version table against every dump from its start (a dump started meanwhile waits, and
        // the documented one stops), and does not start while a dump holds it.
        if (connection
                .executeStatement(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = "
                                                 "current_database() AND application_name = 'pg_dump' AND pid <> "
                                                 "pg_backend_pid()"))
                .valueAt(0, 0)
                .toInt()
            > 0)
            throw AppError(ErrToReport,
                QStringLiteral("A backup of the database %1 (pg_dump) is under way: run the upgrade once it has ended.")
                    .arg(database));
        connection.executeStatement(QStringLiteral("LOCK TABLE DB_Schema_Version IN ACCESS EXCLUSIVE MODE"));
    }
    m_users = database + QStringLiteral("_users");
    m_admins = database + QStringLiteral("_admins");
    if (m_admins.toUtf8().size() > 63)
        throw AppError(ErrToReport,
            QStringLiteral("The database name %1 is too long for its group roles: at most 56 bytes.").arg(database));
    m_rights = rights();
    m_memberships = memberships();

    // The groups first: the migrations of an older schema, restored here, grant to them.
    QStringList made;
    for (const QString& group : { m_users, m_admins }) {
        if (connection.executeStatement(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), { group })
                .recordCount()
            > 0)
            continue;
        connection.executeStatement(
            connection.executeStatement(QStringLiteral("SELECT format('CREATE ROLE %I NOLOGIN', ?::text)"), { group })
                .valueAt(0, 0)
                .toString());
        made << group;
    }
    if (!made.isEmpty())
        m_said << QStringLiteral("Made the group role%1 %2.")
                      .arg(made.size() > 1 ? QStringLiteral("s") : QString(), listed(made));
    // Every administrator is a user.
    if (!connection
             .executeStatement(QStringLiteral("SELECT pg_has_role(?::name, ?::name, 'MEMBER')"), { m_admins, m_users })
             .valueAt(0, 0)
             .toBool()) {
        connection.executeStatement(
            connection
                .executeStatement(
                    QStringLiteral("SELECT format('GRANT %I TO %I', ?::text, ?::text)"), { m_users, m_admins })
                .valueAt(0, 0)
                .toString());
        // Of groups just made that goes without saying.
        if (made.isEmpty())
            m_said << QStringLiteral("Made %1 a member of %2 again.").arg(m_admins, m_users);
    }
}

QSet<QString> ServerAccessRenewal::rights() const
{
    const QStringList rows = column(m_connection.executeStatement(QString::fromLatin1(kRightsSql)));
    return QSet<QString>(rows.begin(), rows.end());
}

QSet<QString> ServerAccessRenewal::memberships() const
{
    const QStringList rows = column(m_connection.executeStatement(
        QStringLiteral("SELECT g.rolname || ' ' || r.rolname FROM pg_auth_members m "
                       "JOIN pg_roles g ON g.oid = m.roleid JOIN pg_roles r ON r.oid = m.member "
                       "WHERE g.rolname IN (?, ?) AND r.rolname NOT IN (?, ?)"),
        { m_users, m_admins, m_users, m_admins }));
    return QSet<QString>(rows.begin(), rows.end());
}

QStringList ServerAccessRenewal::finish()
{
    QStringList said = m_said;
    said << column(m_connection.executeStatement(QStringLiteral("SELECT * FROM bramblecot_renew_access()")));

    // The objects whose rights changed, counted by kind.
    QHash<QString, QString> before;
    for (const QString& row : std::as_const(m_rights))
        before.insert(row.section(QLatin1Char('\t'), 0, 0), row.section(QLatin1Char('\t'), 1));
    QMap<QString, int> changed;
    for (const QString& row : rights()) {
        const QString object = row.section(QLatin1Char('\t'), 0, 0);
        // An object a migration has just made had no rights to put back.
        if (before.contains(object) && before.value(object) != row.section(QLatin1Char('\t'), 1))
            ++changed[object.section(QLatin1Char(' '), 0, 0)];
    }
    QStringList counts;
    for (const QString& kind :
        { QStringLiteral("table"), QStringLiteral("view"), QStringLiteral("sequence"), QStringLiteral("function") }) {
        if (const int count = changed.value(kind); count > 0)
            counts << QStringLiteral("%1 %2%3").arg(count).arg(kind, count > 1 ? QStringLiteral("s") : QString());
    }
    if (!counts.isEmpty()) {
        const QString last = counts.takeLast();
        said << QStringLiteral("Put back the rights of %1.")
                    .arg(counts.isEmpty() ? last : counts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last);
    }

    // Who joined or left the groups.
    const QSet<QString> now = memberships();
    for (const QString& group : { m_users, m_admins }) {
        QStringList joined;
        QStringList left;
        for (const QString& membership : now - m_memberships) {
            if (membership.section(QLatin1Char(' '), 0, 0) == group)
                joined << membership.section(QLatin1Char(' '), 1);
        }
        for (const QString& membership : m_memberships - now) {
            if (membership.section(QLatin1Char(' '), 0, 0) == group)
                left << membership.section(QLatin1Char(' '), 1);
        }
        if (!joined.isEmpty())
            said << QStringLiteral("Made %1 %2 of %3, as the user rows say.")
                        .arg(listed(joined), joined.size() > 1 ? QStringLiteral("members") : QStringLiteral("a member"),
                            group);
        if (!left.isEmpty())
            said << QStringLiteral("Took %1 out of %2, as the user rows say.").arg(listed(left), group);
    }
    return said;
}
