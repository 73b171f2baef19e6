/*
 * Checks the startup routines through the files they find, the dialogs they raise and the registry
 * value they keep. NewestVersionFile is tried against temporary folders of numbered copies, and
 * IsTestModeName against a few names. CreateFSO and CheckMSXML are tried against real and missing
 * program folders, and the CMake copy-if-missing script is run as a child process. LoadDatabases
 * and ReadDBsFromXML are tried against Settings.xml texts of every kind. The fixtures clear the
 * prompt recorder and the termination count before each test, so every expected box or end is
 * counted from zero. Answers are queued before the call, and each dialog takes the next one.
 */
#include "core/Startup.h"
#include "core/AppInfo.h"
#include "core/BoundedFiles.h"
#include "core/DatabaseList.h"
#include "core/ErrorReport.h"
#include "core/Platform.h"
#include "core/RegistrySettings.h"
#include "core/SqlText.h"
#include "support/ExternalTools.h"
#include "support/PromptRecorder.h"
#include "support/SpecialFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// ASSERT_TRUE in a void helper leaves only the helper when the open fails; the failure is still
// recorded, and the calling test goes on. The executable flag adds the owner and user execute
// bits, which is what sets a copy apart from a plain file in the hand-over cases.
void writeFile(const QString& path, const QByteArray& text, bool executable = false)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

// --- Hand-over to a newer numbered copy --------------------------------------------------------

struct HandOverCase {
    // Also the generated test's name, through the lambda given to INSTANTIATE_TEST_SUITE_P, so it
    // must be a valid test name with no spaces.
    const char* name;
    QStringList executables; // files in the folder that may be run
    QStringList plainFiles; // files that are not executable
    // The file name of the running program, the copy that asks whether to hand over.
    const char* own;
    const char* expected; // "" = no hand-over
};

class HandOver : public ::testing::TestWithParam<HandOverCase> { };

// Executables get a shell line and the execute bits, and plain files get neither. The folder then
// holds exactly the names the case lists.
TEST_P(HandOver, ChoosesOnlyAStrictlyHigherNumberedExecutableCopy)
{
    const HandOverCase& c = GetParam();
    QTemporaryDir folder;
    for (const QString& name : c.executables)
        writeFile(folder.filePath(name), "#!/bin/sh\n", true);
    for (const QString& name : c.plainFiles)
        writeFile(folder.filePath(name), "data");
    // An empty expected string becomes an empty QString, which is what NewestVersionFile must
    // return when no copy qualifies.
    EXPECT_EQ(NewestVersionFile(folder.path(), QString::fromLatin1(c.own)), QString::fromLatin1(c.expected));
}

// Worked cases: Main2 beside Main10 goes to Main10, so the number, not the text order, decides.
// 99999 is refused as too large. Main05 and Main5 both carry the number 5, and the case expects
// Main05.
INSTANTIATE_TEST_SUITE_P(
    Folders, HandOver,
    ::testing::Values(
        HandOverCase { "BaseAloneGoesToHighest", { "Bramblecot_Main", "Bramblecot_Main2", "Bramblecot_Main10" }, {}, "Bramblecot_Main",
                       "Bramblecot_Main10" },
        HandOverCase { "CopyTwoGoesToTen", { "Bramblecot_Main", "Bramblecot_Main2", "Bramblecot_Main10" }, {}, "Bramblecot_Main2",
                       "Bramblecot_Main10" },
        HandOverCase { "HighestGoesOn", { "Bramblecot_Main", "Bramblecot_Main2", "Bramblecot_Main10" }, {}, "Bramblecot_Main10", "" },
        HandOverCase { "BaseBesideThree", { "Bramblecot_Main", "Bramblecot_Main3" }, {}, "Bramblecot_Main", "Bramblecot_Main3" },
        // A copy numbered 3 looks for the base followed by digits, and never hands back down.
        HandOverCase { "NeverLower", { "Bramblecot_Main", "Bramblecot_Main1" }, {}, "Bramblecot_Main3", "" },
        HandOverCase { "NotExecutable", { "Bramblecot_Main" }, { "Bramblecot_Main7" }, "Bramblecot_Main", "" },
        HandOverCase { "NotDigitsAfterBase", { "Bramblecot_Main", "Bramblecot_Main.bak", "Bramblecot_Main2x", "Bramblecot_MainX9" }, {},
                       "Bramblecot_Main", "" },
        HandOverCase { "NumberTooLarge", { "Bramblecot_Main", "Bramblecot_Main99999" }, {}, "Bramblecot_Main", "" },
        HandOverCase { "EqualNumbersFirstListedWins", { "Bramblecot_Main", "Bramblecot_Main05", "Bramblecot_Main5" }, {},
                       "Bramblecot_Main", "Bramblecot_Main05" }),
    [](const ::testing::TestParamInfo<HandOverCase>& caseInfo) { return std::string(caseInfo.param.name); });

// The folder named like a copy is refused, so the base alone, with no other file beside it, yields
// no hand-over.
TEST(HandOverFolder, AFolderNamedLikeACopyIsNoCopy)
{
    QTemporaryDir folder;
    writeFile(folder.filePath(QStringLiteral("Bramblecot_Main")), "#!/bin/sh\n", true);
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Bramblecot_Main4")));
    EXPECT_EQ(NewestVersionFile(folder.path(), QStringLiteral("Bramblecot_Main")), QString());
}

// The prefix "test" is matched in any letter case. "Tes" is shorter than the prefix and fails.
TEST(TestModeName, BeginsWithTestInAnyCase)
{
    EXPECT_TRUE(IsTestModeName(QStringLiteral("Test_Bramblecot_Main")));
    EXPECT_TRUE(IsTestModeName(QStringLiteral("tEsTBramblecot")));
    EXPECT_FALSE(IsTestModeName(QStringLiteral("Bramblecot_Main")));
    EXPECT_FALSE(IsTestModeName(QStringLiteral("Tes")));
}

// --- Program folder checks ------------------------------------------------------------------

class StartupChecks : public ::testing::Test {
protected:
    // The main path is saved so that tests which point it elsewhere get it back in TearDown. The
    // recorder and the termination count are reset so counts start at zero.
    void SetUp() override
    {
        m_savedPath = GetMainPath();
        Prompts().clear();
        Terminations() = {};
    }
    void TearDown() override { SetMainPath(m_savedPath); }
    QString m_savedPath;
};

// A folder that does not exist must give exactly one critical box, framed by the scripting line
// and the termination line, and exactly one recorded termination.
TEST_F(StartupChecks, UnreadableProgramFolderEndsWithTheScriptingMessage)
{
    SetMainPath(QStringLiteral("/nonexistent/bramblecot/folder"));
    EXPECT_FALSE(CreateFSO());
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_TRUE(Prompts().boxes[0].text.startsWith(QStringLiteral("Unable to initiate Scripting DLL.\r\n")));
    EXPECT_TRUE(Prompts().boxes[0].text.endsWith(QStringLiteral("\r\n\r\nApplication terminated.")));
    EXPECT_EQ(Prompts().boxes[0].style & MsgBox::Critical, MsgBox::Critical);
    EXPECT_EQ(Terminations().calls, 1);
}

// With the main path the test run starts with, both checks pass silently: no box and no
// termination.
TEST_F(StartupChecks, ParserAndFolderPresentGoOn)
{
    EXPECT_TRUE(CheckMSXML());
    EXPECT_TRUE(CreateFSO());
    EXPECT_TRUE(Prompts().boxes.empty());
    EXPECT_EQ(Terminations().calls, 0);
}

// --- The program folder's own files -------------------------------------------------------------

// The build puts the shipped Settings.xml and menu.txt in the program folder only where it has
// none: a station's own copy, even an empty one, is never overwritten.
TEST(ProgramFolderBuild, ShippedSettingsAndMenuAreCopiedOnlyWhereTheFolderHasNone)
{
    // Each name goes through three rounds in one folder. It is absent first and gets the shipped
    // copy. Then it holds the station's text and keeps it. Then it is empty and stays empty.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Runs the script in CMake's -P mode with SOURCE and DESTINATION. Merged channels put the
    // script's whole output into the failure message when the exit code is not zero.
    const auto build = [&](const QString& name) {
        QProcess cmake;
        cmake.setProcessChannelMode(QProcess::MergedChannels);
        cmake.start(QStringLiteral(BRAMBLECOT_CMAKE_COMMAND),
            { QStringLiteral("-DSOURCE=" BRAMBLECOT_SOURCE_DIR "/program_files/") + name,
                QStringLiteral("-DDESTINATION=") + folder.filePath(name),
                QStringLiteral("-P"), QStringLiteral(BRAMBLECOT_SOURCE_DIR "/apps/CopyIfMissing.cmake") });
        EXPECT_TRUE(WaitUntilEnded(cmake));
        EXPECT_EQ(cmake.exitCode(), 0) << cmake.readAll().toStdString();
    };
    // A missing file reads as "<missing>", so an absent destination never compares equal to an
    // empty or shipped text.
    const auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    for (const QString& name : { QStringLiteral("Settings.xml"), QStringLiteral("menu.txt") }) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray shipped = read(QStringLiteral(BRAMBLECOT_SOURCE_DIR "/program_files/") + name);
        build(name);
        EXPECT_EQ(read(folder.filePath(name)), shipped) << "a folder without one gets the shipped file";
        writeFile(folder.filePath(name), "the station's own");
        build(name);
        EXPECT_EQ(read(folder.filePath(name)), "the station's own");
        writeFile(folder.filePath(name), QByteArray());
        build(name);
        EXPECT_EQ(read(folder.filePath(name)), QByteArray()) << "an empty file is the station's to mend";
    }
}

// --- Settings.xml and the remembered database -----------------------------------------------

class DatabaseListing : public StartupChecks {
protected:
    // The base SetUp runs first, so the recorder is clear before the folder is made. Errors is
    // created because failures are logged under it. The remembered DBOnServer value is blanked so
    // nothing from the station or an earlier test picks the database. A CurrentDB of 0 stands for
    // no choice.
    void SetUp() override
    {
        StartupChecks::SetUp();
        ASSERT_TRUE(m_folder.isValid());
        SetMainPath(m_folder.path());
        QDir(m_folder.path()).mkpath(QStringLiteral("Errors"));
        RegistrySettings::setValue(QStringLiteral("Options"), QStringLiteral("DBOnServer"), QString());
        DBList().clear();
        CurrentDB() = 0;
    }
    // The list and the choice are cleared before the base restores the main path, so the next test
    // starts with no database.
    void TearDown() override
    {
        DBList().clear();
        CurrentDB() = 0;
        StartupChecks::TearDown();
    }
    void writeSettings(const QByteArray& text) { writeFile(m_folder.filePath(QStringLiteral("Settings.xml")), text); }
    // What the error log recorded (the procedure of each failure is written there).
    static QString errorLog()
    {
        QFile file(ErrorLogFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QString remembered() const { return RegistrySettings::value(QStringLiteral("Options"), QStringLiteral("DBOnServer")); }
    QTemporaryDir m_folder;
};

// The two Database elements sit at different depths, so the reader must search the whole tree. The
// second server is padded with blanks, and the tests expect them trimmed. Update_Location is not a
// Database and adds nothing.
const QByteArray kTwoNested = "<Settings><Group><Database><Server>(local)</Server><Database_Name>First.db</Database_Name></Database>"
                              "</Group><Other><Deeper><Database><Server> pg.example </Server><Database_Name>second</Database_Name>"
                              "<Engine>PostgreSQL</Engine></Database></Deeper></Other><Update_Location/></Settings>";

// A display name is "<Database_Name> on <Server>", and positions count from 1. With nothing
// remembered, entry 1 is chosen and its name is written to the registry.
TEST_F(DatabaseListing, NestedEntriesInDocumentOrderAndFirstIsRemembered)
{
    writeSettings(kTwoNested);
    LoadDatabases();
    ASSERT_EQ(DBCount(), 2);
    EXPECT_EQ(DatabaseAt(1)->DisplayName, QStringLiteral("First.db on (local)"));
    EXPECT_EQ(DatabaseAt(2)->DisplayName, QStringLiteral("second on pg.example"));
    EXPECT_EQ(DatabaseAt(2)->EngineName, QStringLiteral("PostgreSQL"));
    EXPECT_EQ(CurrentDB(), 1);
    EXPECT_EQ(remembered(), QStringLiteral("First.db on (local)"));
    EXPECT_TRUE(Prompts().boxes.empty());
}

// The remembered name matches an entry in any letter case. The stored value keeps its own case
// because nothing is rewritten.
TEST_F(DatabaseListing, RememberedInOtherCaseIsChosenAndNotRewritten)
{
    writeSettings(kTwoNested);
    RegistrySettings::setValue(QStringLiteral("Options"), QStringLiteral("DBOnServer"), QStringLiteral("SECOND ON PG.EXAMPLE"));
    LoadDatabases();
    EXPECT_EQ(CurrentDB(), 2);
    EXPECT_EQ(remembered(), QStringLiteral("SECOND ON PG.EXAMPLE"));
}

// A remembered name that matches no entry falls back to entry 1, and the registry then holds entry
// 1's name.
TEST_F(DatabaseListing, RememberedThatNoLongerExistsFallsBackToTheFirst)
{
    writeSettings(kTwoNested);
    RegistrySettings::setValue(QStringLiteral("Options"), QStringLiteral("DBOnServer"), QStringLiteral("Gone.db on (local)"));
    LoadDatabases();
    EXPECT_EQ(CurrentDB(), 1);
    EXPECT_EQ(remembered(), QStringLiteral("First.db on (local)"));
}

// Two Yes answers are queued because two boxes come: the missing-file box and one more from
// LoadDatabases. Each is logged under its own procedure name.
TEST_F(DatabaseListing, MissingFileShowsTheDialogTwiceAndLeavesAnEmptyList)
{
    Prompts().answer(MsgBox::Yes);
    Prompts().answer(MsgBox::Yes);
    LoadDatabases();
    EXPECT_EQ(DBCount(), 0);
    EXPECT_EQ(CurrentDB(), 0);
    ASSERT_EQ(Prompts().boxes.size(), 2u);
    EXPECT_TRUE(Prompts().boxes[0].text.startsWith(QStringLiteral("Cannot find Settings file\r\nMessage: Cannot find Settings file <")));
    EXPECT_TRUE(errorLog().contains(QStringLiteral("modStart::ReadDBsFromXML")));
    EXPECT_TRUE(errorLog().contains(QStringLiteral("modStart::LoadDatabases")));
    EXPECT_EQ(Terminations().calls, 0);
}

TEST_F(DatabaseListing, AnsweringNoToTheMissingFileEndsTheProgram)
{
    // No to the missing-file box ends the program once. Only ReadDBsFromXML is called, so no
    // second dialog needs an answer.
    Prompts().answer(MsgBox::No);
    ReadDBsFromXML();
    EXPECT_EQ(Terminations().calls, 1);
}

// A settings file that cannot be used: the first dialog says what is wrong with it (and where),
// the list stays empty, and the program goes on without a crash.
TEST_F(DatabaseListing, UnusableFileIsNamedWithItsFaultAndGivesNoEntries)
{
    // Each case names the box's first line and a detail that must appear in its message. The path
    // in the detail replaces "%1".
    const struct {
        const char* name;
        QByteArray text; // written as the file; "<folder>" makes Settings.xml a folder no one can read as a file
        const char* description;
        const char* detail; // "%1" stands for the file's path
    } cases[] = {
        { "not XML", "<Settings><Database><Server>x", "Settings file is not a valid XML document",
            "is not a valid XML document: " },
        { "empty", QByteArray(), "Settings file is empty", "is empty." },
        { "blanks only", " \r\n\t\n", "Settings file is empty", "is empty." },
        { "a folder", "<folder>", "Cannot read Settings file", "is not a regular file." },
        { "no databases", "<Settings><Update_Location/></Settings>", "Settings file lists no database",
            "The settings file <%1> has no Database element." },
        { "empty Databases", "<Settings><Databases/></Settings>", "Settings file lists no database",
            "The settings file <%1> has no Database element." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prompts().clear();
        Prompts().answer(MsgBox::Yes);
        Prompts().answer(MsgBox::Yes);
        const QString path = m_folder.filePath(QStringLiteral("Settings.xml"));
        // A file or a folder may be left at the path by the case before, so both are removed
        // before the next one is placed.
        QFile::remove(path);
        QDir(path).removeRecursively();
        if (c.text == "<folder>")
            ASSERT_TRUE(QDir().mkpath(path));
        else
            writeSettings(c.text);
        LoadDatabases();
        EXPECT_EQ(DBCount(), 0);
        EXPECT_EQ(CurrentDB(), 0);
        EXPECT_EQ(Terminations().calls, 0);
        // The empty list has no first entry to choose: its dialog comes last.
        ASSERT_EQ(Prompts().boxes.size(), 2u);
        // The list is empty, so the later step that takes the first entry fails, and its box is
        // the second one.
        EXPECT_TRUE(Prompts().boxes.back().text.startsWith(QStringLiteral("Subscript out of range")));
        const QString first = Prompts().boxes.front().text;
        EXPECT_TRUE(first.startsWith(QString::fromLatin1(c.description) + QStringLiteral("\r\nMessage: "))) << qPrintable(first);
        EXPECT_TRUE(first.contains(QString::fromLatin1(c.detail).replace(QStringLiteral("%1"), path)))
            << qPrintable(first);
        // Whatever the fault, the box names the file's path in angle quotes.
        EXPECT_TRUE(first.contains(AngleQuote(path))) << qPrintable(first);
    }
    EXPECT_TRUE(errorLog().contains(QStringLiteral("modStart::ReadDBsFromXML")));
}

// A second Database lacking a part stops the reading there. A.db is kept and C.db, complete as it
// is, is never reached. One box follows, so one Yes is queued per case.
TEST_F(DatabaseListing, DatabaseWithoutServerOrNameStopsThereKeepingEarlierEntries)
{
    const struct {
        const char* lacking;
        const char* second; // the second Database element
    } cases[] = {
        { "Server", "<Database><Database_Name>B.db</Database_Name></Database>" },
        { "Database_Name", "<Database><Server>(local)</Server></Database>" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lacking);
        Prompts().clear();
        writeSettings(
            QByteArray("<Settings><Database><Server>(local)</Server><Database_Name>A.db</Database_Name></Database>")
            + c.second + "<Database><Server>(local)</Server><Database_Name>C.db</Database_Name></Database></Settings>");
        Prompts().answer(MsgBox::Yes);
        LoadDatabases();
        ASSERT_EQ(DBCount(), 1);
        EXPECT_EQ(DatabaseAt(1)->DatabaseName, QStringLiteral("A.db"));
        ASSERT_EQ(Prompts().boxes.size(), 1u);
        EXPECT_TRUE(Prompts().boxes[0].text.contains(
            QStringLiteral("The settings file <%1> has no %2 element in its Database element 2.")
                .arg(m_folder.filePath(QStringLiteral("Settings.xml")), QLatin1String(c.lacking))))
            << qPrintable(Prompts().boxes[0].text);
    }
    EXPECT_TRUE(errorLog().contains(QStringLiteral("modStart::ReadDBsFromXML")));
}

// Whatever stands in the settings file's place that is no regular file of a settings file's size
// is named with its fault, never waited on nor read without end; the program goes on to the
// log-on window with no database listed, as with a file it cannot read.
class SpecialSettingsFile : public DatabaseListing, public ::testing::WithParamInterface<SpecialFileCase> { };

// The special file is placed with the list limit. waitedOn tells whether opening it blocked, which
// a FIFO does when nothing writes to it. Two Yes answers cover the fault box and the empty-list
// box.
TEST_P(SpecialSettingsFile, IsRefusedByNameAndTheListStaysEmpty)
{
    const QString path = m_folder.filePath(QStringLiteral("Settings.xml"));
    PlacedSpecialFile placed(path, GetParam().kind, kMaxListFileBytes);
    Prompts().answer(MsgBox::Yes);
    Prompts().answer(MsgBox::Yes);

    LoadDatabases();

    EXPECT_FALSE(placed.waitedOn()) << "the program waited on the FIFO";
    EXPECT_EQ(DBCount(), 0);
    EXPECT_EQ(Terminations().calls, 0);
    ASSERT_EQ(Prompts().boxes.size(), 2u);
    // The fault text ends with " 1 MB." for an over-limit file and with a plain full stop for
    // every other kind.
    const QString fault = QString::fromLatin1(GetParam().fault)
        + (GetParam().kind == SpecialFile::OverLimit ? QStringLiteral(" 1 MB.") : QStringLiteral("."));
    EXPECT_TRUE(Prompts().boxes[0].text.startsWith(
        QStringLiteral("Cannot read Settings file\r\nMessage: Settings file <") + path + QStringLiteral("> ") + fault))
        << qPrintable(Prompts().boxes[0].text);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialSettingsFile, ::testing::ValuesIn(SpecialFileCases()),
    [](const ::testing::TestParamInfo<SpecialFileCase>& caseInfo) { return std::string(caseInfo.param.name); });

// A settings file of exactly the limit is read, and so is one the name links to.
TEST_F(DatabaseListing, ASettingsFileOfTheLimitOrLinkedToIsRead)
{
    // Blank padding brings the valid document up to exactly kMaxListFileBytes. The real file lives
    // in kept, and Settings.xml is a symbolic link to it, so both the limit and the link are tried
    // in one read.
    QByteArray atLimit = kTwoNested;
    atLimit.append(kMaxListFileBytes - atLimit.size(), ' ');
    ASSERT_TRUE(QDir(m_folder.path()).mkpath(QStringLiteral("kept")));
    const QString real = m_folder.filePath(QStringLiteral("kept/Settings.xml"));
    writeFile(real, atLimit);
    ASSERT_TRUE(QFile::link(real, m_folder.filePath(QStringLiteral("Settings.xml"))));

    LoadDatabases();

    EXPECT_EQ(DBCount(), 2);
    EXPECT_TRUE(Prompts().boxes.empty());
}

} // namespace
