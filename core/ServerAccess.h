#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class DatabaseConnection;

// What a dump of a server database cannot carry, put back by the schema upgrade under whatever
// name the database now has. Roles belong to the server, not to one of its databases: a dump
// (pg_dump) carries no group role, no membership, and a restore leaves every right out
// (pg_restore --no-acl, docs/ADMINISTRATION.md), since the rights it holds name the groups of the
// name the database had. The upgrade therefore renews, a new migration or none: the group roles
// <database>_users and <database>_admins, every table's and view's rights and guards
// (RefreshChangeLogTriggers), the functions' rights, the database's own rights, the owner's
// membership of pg_read_all_stats, each log-in in the groups as its DB_Users row says where that
// log-in exists, and the database's options under its present name (bramblecot_renew_access,
// migration 0037). Run inside the upgrade's unit of work: a run cut short leaves everything as it
// was.
class ServerAccessRenewal {
public:
    // Before the migrations: refuses a log-in that is not the schema owner (by name: the owner's
    // tables would otherwise be altered by whoever may), makes the group roles that are missing
    // (an older schema's migrations grant to them) and notes the rights and memberships found.
    explicit ServerAccessRenewal(DatabaseConnection& connection);
    // After the migrations and the tables' and views' rights: the rest, and what was put back or
    // found amiss, one sentence each; nothing when everything was in place.
    QStringList finish();

private:
    QSet<QString> rights() const;
    QSet<QString> memberships() const;

    DatabaseConnection& m_connection;
    QString m_users;
    QString m_admins;
    QStringList m_said;
    QSet<QString> m_rights;
    QSet<QString> m_memberships;
};
