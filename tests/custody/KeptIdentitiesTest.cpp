// A stored record keeps its number and its write key, in every table of the room, for every client
// but the schema owner: a clerk's and an administrator's psql on the server (column rights), any
// session of the program on the embedded file (triggers).

#include "WrittenOnceFixture.h"

#include "core/Schema.h"

namespace {

using namespace written_once;

class KeptIdentities : public WrittenOnce {
protected:
    int actionRow(int item, int type)
    {
        return insert(
            QStringLiteral("INSERT INTO Item_Actions (Item_ID, Item_Action_Type_ID, Performed_By_Employee_ID, "
                           "Item_Action_Date_Time) VALUES (%1, %2, %3, '2026-04-03 09:00') "
                           "RETURNING Item_Action_ID")
                .arg(item)
                .arg(type)
                .arg(employee));
    }

    // Every table of the room whose first column the engine numbers, with its write keys.
    struct Table {
        QString name;
        QString identity;
        QStringList keys;
    };
    std::vector<Table> numberedTables()
    {
        std::vector<Table> tables;
        const bool server = GetParam() == Engine::PostgreSQL;
        const Recordset rows = owner().executeStatement(server
                ? QStringLiteral("SELECT c.relname::text, a.attname::text FROM pg_class c JOIN pg_attribute a ON "
                                 "a.attrelid = c.oid AND a.attnum = 1 WHERE c.relnamespace = "
                                 "to_regnamespace(current_schema()) AND c.relkind = 'r' AND a.attidentity <> '' "
                                 "ORDER BY 1")
                : QStringLiteral("SELECT m.name, p.name FROM sqlite_master m JOIN pragma_table_info(m.name) p ON "
                                 "p.cid = 0 AND p.pk = 1 AND upper(p.type) = 'INTEGER' WHERE m.type = 'table' "
                                 "AND m.name NOT LIKE 'sqlite%' ORDER BY 1"));
        for (int row = 0; row < rows.recordCount(); ++row) {
            Table table { rows.valueAt(row, 0).toString(), rows.valueAt(row, 1).toString(), {} };
            for (const char* key : { "Item_Action_Key", "Item_Transfer_Key", "Item_Location_Key" }) {
                if (QString::fromLatin1(key).startsWith(
                        table.identity.left(table.identity.size() - 2), Qt::CaseInsensitive))
                    table.keys << QString::fromLatin1(key);
            }
            tables.push_back(table);
        }
        return tables;
    }
};

// A sweep over every numbered table: an UPDATE of its identity, and of each write key, is refused;
// on the server a new row that names its own number is refused too, as the program never writes
// one. The rest of a row stays the writer's to change.
TEST_P(KeptIdentities, NoClerkChangesAnIdentityOrAWriteKey)
{
    const bool server = GetParam() == Engine::PostgreSQL;
    // Rows in most tables, so that the embedded file's triggers, which fire for a row, meet one.
    LoadSampleData(owner());
    actionRow(items[0], store);
    insert(QStringLiteral("INSERT INTO Item_Transfers (Item_Action_ID, From_Location_ID, To_Location_ID, "
                          "From_Employee_ID, To_Employee_ID, Item_Transfer_Key) VALUES (%1, %2, %2, %3, %3, "
                          "'7b0e5a52-1d1f-4c43-a0a1-4d0ab5e7d005') RETURNING Item_Transfer_ID")
               .arg(actionRow(items[1], transfer))
               .arg(shelf)
               .arg(employee));
    insert(QStringLiteral("INSERT INTO Item_Locations (Item_Action_ID, Location_ID, Item_Location_Key) VALUES "
                          "(%1, %2, '7b0e5a52-1d1f-4c43-a0a1-4d0ab5e7d006') RETURNING Item_Location_ID")
               .arg(actionRow(items[2], store))
               .arg(shelf));

    // Who writes: on the server a clerk and an administrator, each in psql; on the file the program.
    struct Writer {
        QString who;
        std::function<QString(const QString&)> run;
    };
    std::vector<Writer> writers;
    std::vector<std::unique_ptr<PsqlSession>> sessions;
    const QString pid = QString::number(QCoreApplication::applicationPid());
    if (server) {
        for (const bool admin : { false, true }) {
            const QString login = (admin ? QStringLiteral("kept_admin_") : QStringLiteral("kept_clerk_")) + pid;
            m_database->createLogin(login, QStringLiteral("Kept'1"), admin);
            sessions.push_back(std::make_unique<PsqlSession>(
                m_database->target().databaseName, login.toLower(), QStringLiteral("Kept'1")));
            ASSERT_EQ(sessions.back()->failure(), QString());
            PsqlSession* session = sessions.back().get();
            writers.push_back({ login, [session](const QString& sql) { return session->run(sql); } });
        }
    } else {
        writers.push_back({ QStringLiteral("the program"), [](const QString& sql) {
                               try {
                                   DBConnection()->executeStatement(sql);
                                   return QString();
                               } catch (const AppError& error) {
                                   return error.description();
                               }
                           } });
    }
    const std::vector<Table> tables = numberedTables();
    QStringList swept;
    for (const Writer& writer : writers) {
        for (const Table& table : tables) {
            SCOPED_TRACE((writer.who + QStringLiteral(": ") + table.name).toStdString());
            // The first row, when the table has one; on the server none is needed.
            const QString first = QStringLiteral("(SELECT MIN(%1) FROM %2)").arg(table.identity, table.name);
            // The file's own bookkeeping (the change log, the schema's version) keeps its rows its own way.
            if (!server
                && (IsUnloggedTable(table.name)
                    || count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table.name)) == 0))
                continue;
            const QString said = writer.run(
                QStringLiteral("UPDATE %1 SET %2 = %2 + 1000000 WHERE %2 = %3").arg(table.name, table.identity, first));
            EXPECT_FALSE(said.isEmpty()) << "renumbered";
            if (server) {
                EXPECT_TRUE(said.contains(QStringLiteral("permission denied"))) << said.toStdString();
                EXPECT_TRUE(writer
                                .run(QStringLiteral("INSERT INTO %1 (%2) SELECT 1000000 WHERE 1 = 0")
                                         .arg(table.name, table.identity))
                                .contains(QStringLiteral("permission denied")))
                    << "a row of its own number";
            } else {
                EXPECT_TRUE(said.contains(QStringLiteral("The number of a stored record cannot be changed")))
                    << said.toStdString();
            }
            for (const QString& key : table.keys) {
                // A row that has a key, and one that has none: neither's is changed.
                for (const char* which : { "IS NOT NULL", "IS NULL" }) {
                    const QString row = QStringLiteral("(SELECT MIN(%1) FROM %2 WHERE %3 %4)")
                                            .arg(table.identity, table.name, key, QString::fromLatin1(which));
                    if (!server
                        && count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 %3")
                                     .arg(table.name, key, QString::fromLatin1(which)))
                            == 0)
                        continue;
                    EXPECT_FALSE(writer
                                     .run(QStringLiteral("UPDATE %1 SET %2 = 'another key' WHERE %3 = %4")
                                              .arg(table.name, key, table.identity, row))
                                     .isEmpty())
                        << key.toStdString() << " " << which;
                    EXPECT_FALSE(writer
                                     .run(QStringLiteral("UPDATE %1 SET %2 = NULL WHERE %3 = %4 AND %2 IS NOT NULL")
                                              .arg(table.name, key, table.identity, row))
                                     .isEmpty()
                        && QString::fromLatin1(which) == QLatin1String("IS NOT NULL"))
                        << key.toStdString();
                }
            }
            swept << table.name.toLower();
        }
    }
    for (const char* table : { "locations", "cases", "items", "people", "employees", "item_actions", "item_transfers",
             "item_locations", "batches", "db_users" })
        EXPECT_TRUE(swept.contains(QString::fromLatin1(table))) << table << " was not swept";
    // Nothing moved.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Locations WHERE Location_ID >= 1000000")), 0);
    // The rest of a row is the writer's to change, as the windows change it.
    EXPECT_EQ(writers.back().run(
                  QStringLiteral("UPDATE Locations SET Location_Name = 'Shelf 2' WHERE Location_ID = %1").arg(shelf)),
        QString());
    sessions.clear();
    if (server) {
        for (const Writer& writer : writers)
            ClusterExec({ QStringLiteral("DROP ROLE IF EXISTS %1").arg(writer.who.toLower()) });
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, KeptIdentities, ::testing::ValuesIn(TestEngines()), EngineTestName);

} // namespace
