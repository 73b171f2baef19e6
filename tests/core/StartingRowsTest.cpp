/*
 * Checks, on every engine TestEngines lists, the rows a database starts with and the rows loaders
 * add to it. The first suite reads the countries, states and genders the production migrations
 * make, then checks that sample data and a repeated ISO migration keep rows already there and add
 * only what is missing. ReferenceRows loads the reference rows file three ways (LoadReferenceRows,
 * psql and the program's command line), each through one shared scenario, checkLoading, that takes
 * the loader as a callable. CountryPrefixes reuses that loading for telephone prefixes. All
 * fixtures read the database through the static helpers of StartingRows.
 */
#include "core/Actions.h"
#include "core/Connection.h"
#include "core/Database.h"
#include "core/Schema.h"
#include "core/SqlText.h"
#include "support/ExternalTools.h"
#include "support/PromptRecorder.h"
#include "support/ServerSessions.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <map>
#include <vector>

// The countries, states and genders every new database starts with, made by the production
// migrations, and how they meet the sample rows and rows a database already has.
namespace {

// Fixture all suites here derive from; its helpers are static, so lambdas without captures can
// call them.
class StartingRows : public DatabaseTest {
protected:
    // Returns early when the base setup skipped or failed, and clears recorded prompts so that a
    // check such as Prompts().boxes.empty() sees only what this test raised.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        Prompts().clear();
    }

    // When the query finds no row the result is the text "no row", so a string comparison fails
    // and shows that text instead of an empty value.
    static QVariant value(const QString& sql)
    {
        const auto found = GetSQLValue(sql);
        return found.found() ? found.value() : QVariant(QStringLiteral("no row"));
    }
    // A missing row reads as 0 here, since "no row" converts to 0 through toInt.
    static int number(const QString& sql) { return value(sql).toInt(); }
    // Quotes the code through SQLString before joining it to the query; an unknown code yields 0.
    static int countryID(const char* code2)
    {
        return number(QStringLiteral("SELECT Country_ID FROM Countries WHERE Country_Code_2 = ")
            + SQLString(QString::fromLatin1(code2)));
    }
    // Two queries: the country's ID first, then the count of states carrying that ID.
    static int statesOf(const char* code2)
    {
        return number(QStringLiteral("SELECT COUNT(*) FROM States WHERE Country_ID = %1").arg(countryID(code2)));
    }
    // The table name goes in unquoted, so callers pass only fixed names.
    static int rows(const char* table)
    {
        return number(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
    }

    // Runs the ISO migration's statements once more, as an upgrade from the version before it would.
    static void applyIsoMigration()
    {
        // Takes the statements SchemaStatements gives for that migration on this connection and
        // executes them in order; a throw propagates to the caller's ASSERT_NO_THROW.
        DatabaseConnection& connection = *DBConnection();
        for (const QString& statement : SchemaStatements(connection, QStringLiteral("0011_iso_countries_states")))
            connection.executeStatement(statement);
    }
};

TEST_P(StartingRows, CountriesCarryTheirIsoCodesAndNumber)
{
    // One row per country; a null prefix means the column must be NULL.
    const struct {
        const char* code2;
        const char* name;
        const char* code3;
        int number;
        const char* prefix; // ISO gives none; the schema gives those of North America
    } cases[] = {
        { "DE", "Germany", "DEU", 276, nullptr },
        { "US", "United States", "USA", 840, "1" },
        { "MX", "Mexico", "MEX", 484, "52" },
        { "AF", "Afghanistan", "AFG", 4, nullptr }, // "004": the number, not the text
        { "CI", "C\u00f4te d'Ivoire", "CIV", 384, nullptr }, // a quote and a letter outside ASCII
        { "AX", "\u00c5land Islands", "ALA", 248, nullptr },
    };
    // SCOPED_TRACE tags each failure with the country's two-letter code.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code2);
        // One WHERE clause serves the four queries on the same country.
        const QString where
            = QStringLiteral(" FROM Countries WHERE Country_Code_2 = ") + SQLString(QString::fromLatin1(c.code2));
        EXPECT_EQ(value(QStringLiteral("SELECT Country_Name") + where).toString(), QString::fromUtf8(c.name));
        EXPECT_EQ(value(QStringLiteral("SELECT Country_Code_3") + where).toString(), QString::fromLatin1(c.code3));
        EXPECT_EQ(value(QStringLiteral("SELECT Country_Number_3") + where).toInt(), c.number);
        // A prefix is either compared as text or must be NULL; when it is not NULL the message
        // prints what was found.
        const QVariant prefix = value(QStringLiteral("SELECT Country_Telephone_Prefix") + where);
        if (c.prefix)
            EXPECT_EQ(prefix.toString(), QString::fromLatin1(c.prefix));
        else
            EXPECT_TRUE(prefix.isNull()) << prefix.toString().toStdString();
    }
    EXPECT_EQ(number(QStringLiteral("SELECT Country_ID FROM Countries WHERE Country_Code_3 = 'deu'")), countryID("DE"))
        << "codes compare case-insensitively";
}

// Each state is looked up by its country's ID and its code together, since a code alone may match
// several countries.
TEST_P(StartingRows, StatesAreTheFirstLevelSubdivisionsCodedWithinTheirCountry)
{
    const struct {
        const char* country;
        const char* code;
        const char* name;
    } states[] = {
        { "US", "CA", "California" },
        { "US", "NY", "New York" },
        { "US", "DC", "District of Columbia" },
        { "CA", "QC", "Quebec" },
        { "DE", "BY", "Bayern" },
        { "GB", "SCT", "Scotland" },
        { "UY", "CA", "Canelones" },
        // A state name is unique across all countries: names several countries use keep their code.
        { "US", "FL", "Florida (US-FL)" },
        { "UY", "FD", "Florida (UY-FD)" },
    };
    for (const auto& s : states) {
        SCOPED_TRACE(std::string(s.country) + "-" + s.code);
        EXPECT_EQ(value(QStringLiteral("SELECT State_Name FROM States WHERE Country_ID = %1 AND State_Code = %2")
                            .arg(countryID(s.country))
                            .arg(SQLString(QString::fromLatin1(s.code))))
                      .toString(),
            QString::fromUtf8(s.name));
    }
    // Lower levels (counties, provinces of a region) have a parent and are left out.
    const struct {
        const char* country;
        int states;
    } counts[] = { { "GB", 4 }, { "DE", 16 }, { "US", 57 }, { "AQ", 0 } };
    // A code's zero also holds when the country itself is absent, because countryID then gives 0
    // and no state has that ID.
    for (const auto& c : counts)
        EXPECT_EQ(statesOf(c.country), c.states) << c.country;
}

TEST_P(StartingRows, AStateCodeMayStandInSeveralCountries)
{
    // At least two countries already use the code 'CA' before the insert.
    EXPECT_GE(number(QStringLiteral("SELECT COUNT(DISTINCT Country_ID) FROM States WHERE State_Code = 'CA'")), 2);
    ASSERT_TRUE(Act_ExecuteSQL(
        QStringLiteral("INSERT INTO States (Country_ID, State_Name, State_Code) VALUES (%1, 'Neuland', 'CA')")
            .arg(countryID("DE"))));
    // Germany has 16 states to start with, so the added one makes 17.
    EXPECT_EQ(statesOf("DE"), 17);
    // No prompt box was recorded, so the repeated code raised no message.
    EXPECT_TRUE(Prompts().boxes.empty());
}

TEST_P(StartingRows, TheGendersTheProgramNeeds)
{
    const struct {
        const char* name;
        const char* code;
    } genders[] = { { "Female", "F" }, { "Male", "M" }, { "Unknown", "U" } };
    // Each name must map to exactly its one-letter code.
    for (const auto& g : genders)
        EXPECT_EQ(value(QStringLiteral("SELECT Gender_Code FROM Genders WHERE Gender_Name = ")
                      + SQLString(QString::fromLatin1(g.name)))
                      .toString(),
            QString::fromLatin1(g.code));
}

TEST_P(StartingRows, SampleDataAddsNoSecondCountryStateOrGenderAndChangesNothingTwice)
{
    // A prefix set beforehand shows whether loading sample data overwrites a value the database
    // holds.
    ASSERT_TRUE(Act_ExecuteSQL(
        QStringLiteral("UPDATE Countries SET Country_Telephone_Prefix = '001' WHERE Country_Code_2 = 'CA'")));
    // Counts taken before the load, so any added country, state or gender shows as a difference.
    const int countries = rows("Countries"), states = rows("States"), genders = rows("Genders");

    LoadSampleData(*DBConnection());
    EXPECT_EQ(rows("Countries"), countries);
    EXPECT_EQ(rows("States"), states);
    EXPECT_EQ(rows("Genders"), genders);
    EXPECT_EQ(
        value(QStringLiteral("SELECT Country_Telephone_Prefix FROM Countries WHERE Country_Code_2 = 'US'")).toString(),
        QStringLiteral("1"));
    EXPECT_EQ(
        value(QStringLiteral("SELECT Country_Telephone_Prefix FROM Countries WHERE Country_Code_2 = 'MX'")).toString(),
        QStringLiteral("52"));
    EXPECT_EQ(
        value(QStringLiteral("SELECT Country_Telephone_Prefix FROM Countries WHERE Country_Code_2 = 'CA'")).toString(),
        QStringLiteral("001"))
        << "a prefix the database holds is kept";

    // The baseline is taken after the first load, so only writes made by the second load count.
    const int changes = rows("DB_Change_Log");
    LoadSampleData(*DBConnection());
    EXPECT_EQ(rows("DB_Change_Log"), changes) << "a second load writes nothing";
}

// A database of the version before: the old sample rows, a clerk's own spelling of a state and a
// gender of its own. The upgrade adds what is missing and keeps every row it finds.
TEST_P(StartingRows, TheUpgradeKeepsTheRowsADatabaseHasAndAddsTheRest)
{
    // States are deleted before Countries, so no state is left with the ID of a deleted country;
    // Canada's code and the clerk's state code are written in lower case on purpose.
    for (const char* sql : {
             "DELETE FROM States",
             "DELETE FROM Countries",
             "DELETE FROM Genders",
             "INSERT INTO Countries (Country_Name, Country_Code_2, Country_Code_3, Country_Number_3, "
             "Country_Telephone_Prefix) "
             "VALUES ('United States', 'US', 'USA', 840, '1')",
             "INSERT INTO Countries (Country_Name, Country_Code_2, Country_Code_3, Country_Number_3) VALUES ('Canada', "
             "'ca', 'CAN', 124)",
             "INSERT INTO States (Country_ID, State_Name, State_Code) SELECT Country_ID, 'Calif.', 'ca' FROM Countries "
             "WHERE Country_Code_2 = 'US'",
             "INSERT INTO States (Country_ID, State_Name, State_Code) SELECT Country_ID, 'New York', 'NY' FROM "
             "Countries WHERE Country_Code_2 = 'US'",
             "INSERT INTO States (Country_ID, State_Name, State_Code) SELECT Country_ID, 'Quebec', 'QC' FROM Countries "
             "WHERE Country_Code_2 = 'CA'",
             "INSERT INTO Genders (Gender_Name, Gender_Code) VALUES ('Female', 'F')",
             "INSERT INTO Genders (Gender_Name, Gender_Code) VALUES ('Not Recorded', 'X')",
         })
        ASSERT_TRUE(Act_ExecuteSQL(QString::fromLatin1(sql))) << sql;
    // IDs kept from before the upgrade, to prove the same rows survive it.
    const int usa = countryID("US");
    const int quebec = number(QStringLiteral("SELECT State_ID FROM States WHERE State_Name = 'Quebec'"));

    // The migration runs on the old rows instead of an empty table.
    ASSERT_NO_THROW(applyIsoMigration());
    EXPECT_EQ(countryID("US"), usa);
    EXPECT_EQ(value(QStringLiteral("SELECT Country_Telephone_Prefix FROM Countries WHERE Country_ID = %1").arg(usa))
                  .toString(),
        QStringLiteral("1"));
    // Canada's lower-case 'ca' still matches, so no second Canada is added.
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM Countries WHERE Country_Name = 'Canada'")), 1);
    EXPECT_EQ(
        value(QStringLiteral("SELECT State_Name FROM States WHERE Country_ID = %1 AND State_Code = 'CA'").arg(usa))
            .toString(),
        QStringLiteral("Calif."))
        << "one state per code in a country: the clerk's row stays, ISO's California is not added beside it";
    // One match means New York was not doubled and California was not added.
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM States WHERE State_Name IN ('New York', 'California')")), 1);
    EXPECT_EQ(number(QStringLiteral("SELECT State_ID FROM States WHERE State_Name = 'Quebec'")), quebec);
    // 57, the same count as a fresh database: the clerk's 'Calif.' takes California's place.
    EXPECT_EQ(statesOf("US"), 57);
    // 13 states arrive although the country's stored code is 'ca'.
    EXPECT_EQ(statesOf("CA"), 13) << "the states of a country whose code the database spells in lower case";
    EXPECT_EQ(statesOf("DE"), 16);
    // Four: the old Female and Not Recorded stay, and two missing genders are added (2 + 2).
    EXPECT_EQ(rows("Genders"), 4);

    // Counts after the first run; a second run of the migration must leave them unchanged.
    const int countries = rows("Countries"), states = rows("States");
    ASSERT_NO_THROW(applyIsoMigration());
    EXPECT_EQ(rows("Countries"), countries);
    EXPECT_EQ(rows("States"), states);
    EXPECT_EQ(rows("Genders"), 4);
}

// --- The reference rows file ---------------------------------------------------------------

// The reference rows an administrator loads into a live room's database: README step 3 runs the
// program folder's copy through psql; the embedded demonstration loads the same rows through the
// program. A room that has rows of its own, or a load cut short, gets only what is missing: no row
// it has is changed, nothing is doubled, and no case, item, person, employee or user is made.
class ReferenceRows : public StartingRows {
protected:
    // The path comes from a build macro, joined to the file name at compile time.
    static QString programFolderFile() { return QStringLiteral(BRAMBLECOT_PROGRAM_DIR "/reference_rows.sql"); }

    // An unreadable file gives the text "<missing>" instead of empty bytes.
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Runs the file as an administrator would with psql on the server: every error stops it.
    void loadWithPsql() const
    {
        // -X skips the user's psql startup file, -q quiets output, and ON_ERROR_STOP=1 makes psql
        // stop at the first error with a nonzero exit code.
        QProcess psql;
        psql.start(QStringLiteral("psql"),
            { QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                QStringLiteral("-d"), m_database->target().databaseName, QStringLiteral("-f"), programFolderFile() });
        // The assertion ends only this helper; callers check HasFailure afterwards.
        ASSERT_TRUE(WaitUntilEnded(psql));
        const QString errors = QString::fromUtf8(psql.readAllStandardError());
        // Both checks hold: a zero exit code, and no text at all on standard error, so a notice or
        // warning also fails.
        EXPECT_EQ(psql.exitCode(), 0) << qPrintable(errors);
        EXPECT_EQ(errors, QString());
    }

    // Checks the scenario with a way of loading the file.
    void checkLoading(const std::function<void()>& load)
    {
        // The copy in the program folder must match the source copy byte for byte, so the file
        // that gets loaded is the one under test.
        ASSERT_EQ(read(programFolderFile()), read(QStringLiteral(BRAMBLECOT_SOURCE_DIR "/database/sample/reference_rows.sql")))
            << "the program folder carries the reference rows file";
        // Tables of records; the file must add no row to any of them.
        const char* const records[]
            = { "Cases", "Items", "Item_Actions", "People", "Employees", "DB_Users", "Locations", "Batches", "Notifications" };
        std::vector<int> before;
        for (const char* table : records)
            before.push_back(rows(table));

        // Rows of the room's own: a status under the sample's code, a class under its name in
        // other letters, an edited type, an action type of its own spelling, a prefix of its own.
        for (const char* sql : {
                 "INSERT INTO Case_Statuses (Case_Status_Name, Case_Status_Code) VALUES ('Active', 'open')",
                 "INSERT INTO Crime_Classes (Crime_Class_Name, Crime_Class_Code) VALUES ('theft', 'TH')",
                 "INSERT INTO Property_Types (Property_Type_Name, Property_Type_Code, Days_Until_Review) VALUES ('Bicycle', 'BIKE', 7)",
                 "INSERT INTO Item_Action_Types (Item_Action_Type_Name_Present, Item_Action_Type_Name_Past, Item_Action_Type_Code, "
                 "Item_Action_Time_ID) SELECT 'store', 'Stored away', 'STR', Item_Action_Time_ID FROM Item_Action_Times "
                 "WHERE Item_Action_Time_Code = 'BC'",
                 "UPDATE Countries SET Country_Telephone_Prefix = '001' WHERE Country_Code_2 = 'CA'",
             })
            ASSERT_TRUE(Act_ExecuteSQL(QString::fromLatin1(sql))) << sql;
        // A load cut short: the first statements of the file went in.
        const QStringList statements = SplitSqlStatements(QString::fromUtf8(read(programFolderFile())));
        // More than 20 statements, so the first six are only part of the file.
        ASSERT_GT(statements.size(), 20);
        // The first six statements run directly to stand for a load cut short; the full load then
        // meets rows it has already written.
        for (qsizetype i = 0; i < 6; ++i)
            DBConnection()->executeStatement(statements.at(i));

        // An ASSERT inside the loader returns only from that lambda, so HasFailure is checked here
        // before reading results.
        load();
        if (HasFailure())
            return;

        const auto text = [](const QString& sql) { return value(sql).toString(); };
        // The room's 'open' counts as 'OPEN': one row, still named Active.
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM Case_Statuses WHERE Case_Status_Code = 'OPEN'")), 1);
        EXPECT_EQ(text(QStringLiteral("SELECT Case_Status_Name FROM Case_Statuses WHERE Case_Status_Code = 'OPEN'")),
            QStringLiteral("Active"));
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM Case_Statuses WHERE Case_Status_Code = 'CLOSED'")), 1)
            << "what is missing is added";
        // The room's 'theft' stands for Theft; its code TH is kept and no second class is added.
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM Crime_Classes WHERE Crime_Class_Name = 'Theft'")), 1);
        EXPECT_EQ(text(QStringLiteral("SELECT Crime_Class_Code FROM Crime_Classes WHERE Crime_Class_Name = 'Theft'")),
            QStringLiteral("TH"));
        // The room's seven days are kept, not replaced by the file's value.
        EXPECT_EQ(number(QStringLiteral("SELECT Days_Until_Review FROM Property_Types WHERE Property_Type_Code = 'BIKE'")), 7);
        // The room's 'store' stands for the file's Store, so the file's STORE code is never added,
        // while XFER, which the room lacked, is.
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM Item_Action_Types WHERE Item_Action_Type_Name_Present = 'Store'")), 1);
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM Item_Action_Types WHERE Item_Action_Type_Code = 'STORE'")), 0);
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM Item_Action_Types WHERE Item_Action_Type_Code = 'XFER'")), 1);
        EXPECT_EQ(text(QStringLiteral("SELECT Country_Telephone_Prefix FROM Countries WHERE Country_Code_2 = 'CA'")),
            QStringLiteral("001"));
        EXPECT_EQ(text(QStringLiteral("SELECT Country_Telephone_Prefix FROM Countries WHERE Country_Code_2 = 'US'")),
            QStringLiteral("1"));
        // Every record table keeps its count from before the room's own rows went in.
        for (size_t i = 0; i < std::size(records); ++i)
            EXPECT_EQ(rows(records[i]), before[i]) << records[i] << ": the reference rows hold no records";

        const int changes = rows("DB_Change_Log");
        // Reference tables counted too, so doubling shows even where the change log stays
        // unchanged.
        const int units = rows("Units"), colours = rows("Colors"), types = rows("Item_Action_Types");
        load();
        EXPECT_EQ(rows("DB_Change_Log"), changes) << "a second load writes nothing";
        EXPECT_EQ(rows("Units"), units);
        EXPECT_EQ(rows("Colors"), colours);
        EXPECT_EQ(rows("Item_Action_Types"), types);
    }
};

TEST_P(ReferenceRows, ThroughTheProgramAddOnlyWhatIsMissing)
{
    checkLoading([] { LoadReferenceRows(*DBConnection()); });
}

TEST_P(ReferenceRows, ThroughPsqlOnTheServerAddOnlyWhatIsMissing)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "psql loads a server's database";
    checkLoading([this] { loadWithPsql(); });
}

// The program's own command, as an administrator runs it: the embedded room named by its file, a
// server's by SERVER DATABASE (run as the owner).
TEST_P(ReferenceRows, ThroughTheCommandLineAddOnlyWhatIsMissing)
{
    // An embedded database is named by its file alone; a server database needs the server and
    // database name.
    const ConnectionTarget& target = m_database->target();
    const QStringList room = GetParam() == Engine::SQLite ? QStringList { target.databaseName }
                                                          : QStringList { target.server, target.databaseName };
    // Captures by reference are valid because checkLoading calls the lambda before returning.
    checkLoading([&room, &target] {
        const CommandRun loaded = RunProgram(
            QStringLiteral(BRAMBLECOT_MAIN_PATH), QStringList { QStringLiteral("--load-reference-rows") } + room);
        EXPECT_EQ(loaded.code, 0) << loaded.output.toStdString();
        // The whole output must match exactly, newline included.
        EXPECT_EQ(loaded.output,
            QStringLiteral("Reference rows loaded into %1; the rows it had were kept as they were.\n")
                .arg(target.databaseName));
    });
}

// A one-machine room put into service: the command makes the room and gives it what clerks pick
// from, and none of the demonstration's records (people, a case, an item, the sample clerk).
TEST(ReferenceRowsCommand, ANewEmbeddedRoomGetsTheReferenceRowsAndNoSampleRecord)
{
    // The temporary folder and both databases in it are removed when the test ends.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The file does not exist yet; the command must create it, checked after the first load.
    const QString path = folder.filePath(QStringLiteral("Bramblecot.db"));
    const auto load = [&path] {
        const CommandRun loaded
            = RunProgram(QStringLiteral(BRAMBLECOT_MAIN_PATH), { QStringLiteral("--load-reference-rows"), path });
        EXPECT_EQ(loaded.code, 0) << loaded.output.toStdString();
    };
    // The tables each file writes, read from the files themselves.
    const auto tablesOf = [](const char* file) {
        QFile rows(QStringLiteral(BRAMBLECOT_SOURCE_DIR "/database/sample/") + QLatin1String(file));
        EXPECT_TRUE(rows.open(QIODevice::ReadOnly));
        QStringList tables;
        static const QRegularExpression insert(QStringLiteral("INSERT INTO (\\w+)"));
        for (QRegularExpressionMatchIterator found = insert.globalMatch(QString::fromUtf8(rows.readAll()));
             found.hasNext();)
            tables << found.next().captured(1);
        tables.removeDuplicates();
        return tables;
    };
    // Tables both files write are taken out of the sample list: if both wrote Units, only the
    // reference list would keep it.
    const QStringList reference = tablesOf("reference_rows.sql");
    QStringList sample = tablesOf("sample_records.sql");
    ASSERT_FALSE(reference.isEmpty());
    // Cases must be among the sample's tables, so the record checks below are not empty.
    ASSERT_TRUE(sample.contains(QStringLiteral("Cases")));
    for (const QString& table : reference)
        sample.removeAll(table);

    // A room the program made at its first start, without loading anything, for what a new room holds.
    std::map<QString, int> fresh;
    {
        // A second, unloaded room gives each sample table's count at first start; the block closes
        // the connection before the command runs.
        auto made = DatabaseConnection::open(
            { Engine::SQLite, QStringLiteral("(local)"), folder.filePath(QStringLiteral("New.db")) }, Credentials {});
        for (const QString& table : sample)
            fresh[table]
                = made->executeStatement(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).valueAt(0, 0).toInt();
    }

    load();
    ASSERT_TRUE(QFileInfo::exists(path));
    std::map<QString, int> counts;
    {
        auto room = DatabaseConnection::open({ Engine::SQLite, QStringLiteral("(local)"), path }, Credentials {});
        const auto count = [&room](const QString& sql) { return room->executeStatement(sql).valueAt(0, 0).toInt(); };
        // DB_Change_Log is counted too, so the second load's writes can be compared.
        for (const QString& table : reference + sample + QStringList { QStringLiteral("DB_Change_Log") })
            counts[table] = count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
        for (const QString& table : reference)
            EXPECT_GT(counts[table], 0) << table.toStdString() << " has no reference row";
        // Each status code must be present exactly once.
        for (const char* code : { "OPEN", "CLOSED", "COURT" })
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Case_Statuses WHERE Case_Status_Code = '%1'")
                                .arg(QLatin1String(code))),
                1)
                << code;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Item_Action_Types WHERE Item_Action_Type_Code IN "
                                       "('STORE', 'XFER')")),
            2);
        // A sample-only table may hold rows a new room starts with, but no more than that.
        for (const QString& table : sample)
            EXPECT_EQ(counts[table], fresh[table]) << table.toStdString() << " holds a sample record";
        EXPECT_EQ(counts[QStringLiteral("People")], 0);
        EXPECT_EQ(counts[QStringLiteral("Cases")], 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DB_Users WHERE DB_User_Name = 'sample_clerk'")), 0);
    }

    // The second load must leave every counted table, change log included, exactly as it was.
    load();
    auto room = DatabaseConnection::open({ Engine::SQLite, QStringLiteral("(local)"), path }, Credentials {});
    for (const auto& [table, before] : counts)
        EXPECT_EQ(
            room->executeStatement(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).valueAt(0, 0).toInt(), before)
            << table.toStdString() << ": a second load doubles nothing and writes nothing";
}

// A telephone prefix is the room's once its country exists: one it cleared stays cleared however
// often the file is loaded again. Only a country the file itself adds comes with its prefix.
class CountryPrefixes : public ReferenceRows {
protected:
    // Same "no row" rule as value: an absent country reads as that text, not NULL.
    static QVariant prefixOf(const char* code2)
    {
        return value(QStringLiteral("SELECT Country_Telephone_Prefix FROM Countries WHERE Country_Code_2 = ")
            + SQLString(QString::fromLatin1(code2)));
    }

    void checkPrefixes(const std::function<void()>& load)
    {
        // The prefix is set and loaded once, so the file has already seen the country with a
        // value.
        ASSERT_TRUE(Act_ExecuteSQL(
            QStringLiteral("UPDATE Countries SET Country_Telephone_Prefix = '1' WHERE Country_Code_2 = 'US'")));
        load();
        // Clearing it after the load tests that a later load does not restore it.
        ASSERT_TRUE(Act_ExecuteSQL(
            QStringLiteral("UPDATE Countries SET Country_Telephone_Prefix = NULL WHERE Country_Code_2 = 'US'")));
        // Mexico gone from the room, with its states.
        ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral("DELETE FROM States WHERE Country_ID = %1").arg(countryID("MX"))));
        // Mexico's states are removed first, as they hold its ID.
        ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral("DELETE FROM Countries WHERE Country_Code_2 = 'MX'")));
        // Counted with Mexico gone, so its return makes the count one higher.
        const int countries = rows("Countries");

        load();
        if (HasFailure())
            return;

        EXPECT_TRUE(prefixOf("US").isNull())
            << "the cleared prefix came back: " << prefixOf("US").toString().toStdString();
        // Canada's prefix was never edited here, so it stays 1.
        EXPECT_EQ(prefixOf("CA").toString(), QStringLiteral("1")) << "a country the database has is left as it is";
        EXPECT_EQ(prefixOf("MX").toString(), QStringLiteral("52")) << "the country the file adds comes with its prefix";
        EXPECT_EQ(rows("Countries"), countries + 1);
        EXPECT_EQ(value(QStringLiteral("SELECT Country_Code_3 FROM Countries WHERE Country_Code_2 = 'MX'")).toString(),
            QStringLiteral("MEX"));
        // A third load must still leave the cleared prefix NULL and add no country.
        load();
        EXPECT_TRUE(prefixOf("US").isNull());
        EXPECT_EQ(rows("Countries"), countries + 1);
    }
};

TEST_P(CountryPrefixes, AClearedPrefixStaysClearedThroughTheProgram)
{
    checkPrefixes([] { LoadReferenceRows(*DBConnection()); });
}

TEST_P(CountryPrefixes, AClearedPrefixStaysClearedThroughPsql)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "psql loads a server's database";
    checkPrefixes([this] { loadWithPsql(); });
}

// A TEST_P runs only under the instantiation of its own fixture, so each of the three fixtures
// needs one, though they share a base.
INSTANTIATE_TEST_SUITE_P(Engines, CountryPrefixes, ::testing::ValuesIn(TestEngines()), EngineTestName);

INSTANTIATE_TEST_SUITE_P(Engines, ReferenceRows, ::testing::ValuesIn(TestEngines()), EngineTestName);

INSTANTIATE_TEST_SUITE_P(Engines, StartingRows, ::testing::ValuesIn(TestEngines()), EngineTestName);

} // namespace
