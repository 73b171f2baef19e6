// A server database as the version before left it, where deleting a user row took no log-in out of
// the database's groups: the upgrade puts every log-in as the user rows say, so a clerk removed
// before it is out after it, and a log-in an administrator gave a row is in.

#include "core/AppError.h"
#include "core/Connection.h"
#include "core/Schema.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The migrations up to and including the named one, as migrations.txt lists them.
QStringList migrationsUpTo(const QString& last)
{
    QFile file(QStringLiteral(BRAMBLECOT_SOURCE_DIR "/database/schema/migrations.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList names;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString name = line.trimmed();
        if (name.isEmpty() || name.startsWith(QLatin1Char('#')))
            continue;
        names << name;
        if (name == last)
            break;
    }
    return names;
}

TEST(UserAccessUpgrade, EveryLogInEndsAsItsUserRowSays)
{
    if (!RequireEngine(Engine::PostgreSQL))
        GTEST_SKIP() << "no PostgreSQL cluster is running";
    const QString database = QStringLiteral("bramblecot_access_upgrade_%1").arg(QCoreApplication::applicationPid());
    const QString removed = database + QStringLiteral("_removed");
    const QString kept = database + QStringLiteral("_kept");
    const QString given = database + QStringLiteral("_given");
    const ConnectionTarget target { Engine::PostgreSQL,
        qEnvironmentVariable("PGHOST") + QLatin1Char(':') + qEnvironmentVariable("PGPORT"), database };
    ClusterExec({ QStringLiteral("DROP DATABASE IF EXISTS %1").arg(database),
        QStringLiteral("CREATE DATABASE %1").arg(database) });
    {
        auto owner = DatabaseConnection::openForUpgrade(target);
        const QStringList earlier = migrationsUpTo(QStringLiteral("0030_own_user_record"));
        ASSERT_EQ(earlier.last(), QStringLiteral("0030_own_user_record"));
        for (int version = 1; version <= earlier.size(); ++version) {
            for (const QString& statement : SchemaStatements(*owner, earlier.at(version - 1)))
                owner->executeStatement(statement);
            owner->executeStatement(QStringLiteral("INSERT INTO DB_Schema_Version(Version) VALUES (?)"), { version });
        }
        // Removed: a member whose row an administrator deleted. Kept: a member with a row. Given:
        // a log-in an administrator gave a row in the Users window, which made it no member.
        for (const QString& login : { removed, kept, given })
            owner->executeStatement(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'Access1'").arg(login));
        owner->executeStatement(QStringLiteral("GRANT %1_users TO %2, %3").arg(database, removed, kept));
        owner->executeStatement(QStringLiteral("GRANT %1_admins TO %2").arg(database, removed));
        owner->executeStatement(
            QStringLiteral("INSERT INTO DB_Users (DB_User_Name) VALUES ('%1'), ('%2')").arg(kept, given));

        UpgradeSchema(*owner);

        const auto groups = [&owner, &database](const QString& login) {
            return owner
                ->executeStatement(QStringLiteral("SELECT pg_has_role(?, '%1_users', 'MEMBER') || ' ' || "
                                                  "pg_has_role(?, '%1_admins', 'MEMBER')")
                                       .arg(database),
                    { login, login })
                .valueAt(0, 0)
                .toString();
        };
        EXPECT_EQ(groups(removed), QStringLiteral("false false"));
        EXPECT_EQ(groups(kept), QStringLiteral("true false"));
        EXPECT_EQ(groups(given), QStringLiteral("true false"));
        try {
            DatabaseConnection::open(ConnectionTarget { Engine::PostgreSQL,
                                         QStringLiteral("127.0.0.1:") + qEnvironmentVariable("PGPORT"), database },
                Credentials { false, removed, QStringLiteral("Access1") });
            ADD_FAILURE() << "the removed clerk logged on";
        } catch (const AppError& error) {
            EXPECT_TRUE(error.description().startsWith(QStringLiteral("The log-in %1 is not a user").arg(removed)))
                << error.description().toStdString();
        }
    }
    ClusterExec({ QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database),
        QStringLiteral("DROP ROLE IF EXISTS %1").arg(removed), QStringLiteral("DROP ROLE IF EXISTS %1").arg(kept),
        QStringLiteral("DROP ROLE IF EXISTS %1").arg(given),
        QStringLiteral("DROP ROLE IF EXISTS %1_admins").arg(database),
        QStringLiteral("DROP ROLE IF EXISTS %1_users").arg(database) });
}

} // namespace
