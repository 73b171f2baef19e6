/*
 * Runs the update loader end to end through the LoaderTest fixture. Each test lays out settings,
 * an update list and published update folders on disk, calls runLoader once or twice, and then
 * checks several things: installed file contents and modes, which updates the per-user store
 * records, the order of status lines, the recorded process start, and any message box. LoaderRun
 * adds a helper for the common two-update layout and a check for a clean start of the main
 * program; LoaderFailure adds the check every failing run shares. Parameterised suites repeat one
 * scenario across list formats, absent or unreachable locations, over-long or escaping list lines,
 * and special files standing in for a list. Each runLoader call starts from the disk state earlier
 * steps left, so a test that runs twice sees the first run's installs and records.
 */
#include "LoaderFixture.h"

#include "core/BoundedFiles.h"
#include "loader/LoaderWindow.h"
#include "support/PromptRecorder.h"
#include "support/SpecialFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include <algorithm>
#include <functional>

#include <sys/file.h>
#include <unistd.h>

namespace {

// Final status line after a run that installed at least one update. The next constant is the one
// after a run that installed none; tests compare statuses().back() with these.
const QString Completed = QStringLiteral("Updates completed. Starting main program...");
const QString NothingNew = QStringLiteral("No updates found. Starting main program...");
// Suffix every failure box carries after its own text, with the CRLF line ends the loader puts
// into messages. expectFailure appends it to the expected text.
const QString Terminated = QStringLiteral("\r\n\r\nApplication terminated.");

} // namespace

// Base for tests that expect a run to succeed. The failure fixtures derive from it to reuse the
// layout helper and expectMainProgramStarted.
class LoaderRun : public LoaderTest {
protected:
    // Two updates: U1 brings a program and a report, U2 a file for an absolute folder.
    void publishTwoUpdates()
    {
        // Reports must exist beforehand. A missing destination folder fails the whole update, as
        // DestinationFolderMissingCopiesNothingOfTheUpdate shows.
        QDir().mkpath(program(QStringLiteral("Reports")));
        // Absolute destination for U2, outside the program folder. A list may name an absolute
        // folder, unlike a relative path that climbs out (EscapingListLine).
        QDir().mkpath(m_root.filePath(QStringLiteral("shared")));
        // Listed oldest first, so U2 is the newest update and is checked before U1.
        writeUpdateList("U1\r\nU2\r\n");
        // $(AppPath) and $(APPPATH) both resolve to the program folder, so the token is matched
        // without regard to case. A backslash between it and Reports works as a separator.
        publish(QStringLiteral("U1"), "tool.sh => $(AppPath)\r\nsummary.rpt => $(APPPATH)\\Reports\r\n",
            { { QStringLiteral("tool.sh"), "#!/bin/sh\necho new\n" }, { QStringLiteral("summary.rpt"), "report v1" } });
        // The absolute destination is written into the list as UTF-8 bytes of the temporary root's
        // path.
        publish(QStringLiteral("U2"), "labels.txt => " + m_root.filePath(QStringLiteral("shared")).toUtf8() + "\r\n",
            { { QStringLiteral("labels.txt"), "labels v2" } });
        // Gives the published source an owner-execute bit, so the test can check that the
        // installed copy keeps it.
        QFile::setPermissions(updates(QStringLiteral("U1/tool.sh")),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // Shared check of a clean start: exactly one start of the main program, with no arguments, no
    // wait before it, no termination and no message box.
    void expectMainProgramStarted() const
    {
        ASSERT_EQ(startRecord().starts.size(), 1u);
        const StartRecord::Start& start = startRecord().starts.front();
        EXPECT_EQ(start.program, program(QStringLiteral("Bramblecot_Main")));
        EXPECT_TRUE(start.arguments.isEmpty());
        // The loader waits before starting only when it holds a message on screen, as
        // UnreachableLocation shows with a wait of several seconds.
        EXPECT_EQ(start.waitedMs, 0) << "nothing to read: the main program starts at once";
        EXPECT_EQ(terminations(), 0);
        // Any box recorded by the prompt recorder during the run fails this check.
        EXPECT_TRUE(Prompts().boxes.empty());
    }
};

TEST_F(LoaderRun, InstallsEveryPendingUpdateNewestFirstAndStartsTheMainProgram)
{
    publishTwoUpdates();
    // The old file is longer than the new one. Comparing the whole content afterwards catches an
    // install that only writes over the start of the file and leaves its tail.
    writeFile(program(QStringLiteral("tool.sh")), "an older and much longer program text that must not survive\n");

    // runLoader returns 0 for a run that starts the main program; every failure case expects 1.
    EXPECT_EQ(runLoader(), 0);

    EXPECT_EQ(readFile(program(QStringLiteral("tool.sh"))), "#!/bin/sh\necho new\n");
    // The owner-execute bit set on the source in publishTwoUpdates survives the install.
    EXPECT_TRUE(QFileInfo(program(QStringLiteral("tool.sh"))).permissions() & QFileDevice::ExeOwner);
    EXPECT_EQ(readFile(program(QStringLiteral("Reports/summary.rpt"))), "report v1");
    EXPECT_EQ(readFile(m_root.filePath(QStringLiteral("shared/labels.txt"))), "labels v2");
    EXPECT_TRUE(recorded(QStringLiteral("U1")));
    EXPECT_TRUE(recorded(QStringLiteral("U2")));
    // Newest first: U2's check status appears at a lower index than U1's.
    EXPECT_LT(
        statusIndex(QStringLiteral("Checking update U2...")), statusIndex(QStringLiteral("Checking update U1...")));
    EXPECT_TRUE(statusShown(QStringLiteral("Preparing to install update U1...")));
    EXPECT_TRUE(statusShown(QStringLiteral("Loading file summary.rpt...")));
    EXPECT_EQ(statuses().back(), Completed);
    expectMainProgramStarted();

    // Found from outside by its name, which is not the name of its class.
    EXPECT_EQ(window().objectName(), QStringLiteral("frmMain"));
    // Looked up by object name, not by type, so these names must stay as they are.
    const auto* progress = window().findChild<QLabel*>(QStringLiteral("lblProgress"));
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->text(), Completed);
    const auto* picture = window().findChild<QLabel*>(QStringLiteral("imgImage"));
    ASSERT_TRUE(picture);
    // The window shows the picture from Images/gun.jpg; PictureMissing shows that a missing
    // picture ends the run.
    EXPECT_FALSE(picture->pixmap().isNull());
}

TEST_F(LoaderRun, ASecondStartInstallsNothing)
{
    publishTwoUpdates();
    // The first run installs and records both updates, so the second run below has nothing
    // pending.
    ASSERT_EQ(runLoader(), 0);
    // The published files change, but a recorded update is never installed again.
    writeFile(updates(QStringLiteral("U1/summary.rpt")), "changed after publishing");

    // The second run reads the same lists, finds both updates recorded, and copies nothing.
    EXPECT_EQ(runLoader(), 0);

    // The published summary.rpt was changed, but the installed copy keeps the first run's content.
    EXPECT_EQ(readFile(program(QStringLiteral("Reports/summary.rpt"))), "report v1");
    EXPECT_TRUE(statusShown(QStringLiteral("Update U2 already installed.")));
    EXPECT_TRUE(statusShown(QStringLiteral("Update U1 already installed.")));
    EXPECT_FALSE(statusShown(QStringLiteral("Loading file summary.rpt...")));
    // NothingNew rather than Completed, because every listed update was already recorded.
    EXPECT_EQ(statuses().back(), NothingNew);
    expectMainProgramStarted();
}

// A workstation's Settings.xml and menu.txt are its own: an update that carries copies of them
// but does not name them in its file list leaves them alone; one that names them replaces them.
TEST_F(LoaderRun, TheStationsSettingsAndMenuAreReplacedOnlyWhenTheFileListNamesThem)
{
    // The settings the fixture wrote, kept to compare byte for byte after the update.
    const QByteArray ownSettings = readFile(program(QStringLiteral("Settings.xml")));
    writeFile(program(QStringLiteral("menu.txt")), "Cases, _Cases\n");
    writeUpdateList("U1\n");
    // Settings.xml and menu.txt are present in U1's folder but absent from its list, so only
    // tool.sh is copied.
    publish(QStringLiteral("U1"), "tool.sh => $(AppPath)\n",
        { { QStringLiteral("tool.sh"), "tool" }, { QStringLiteral("Settings.xml"), "<Settings>shipped</Settings>" },
            { QStringLiteral("menu.txt"), "shipped menu" } });
    ASSERT_EQ(runLoader(), 0);
    EXPECT_EQ(readFile(program(QStringLiteral("tool.sh"))), "tool");
    EXPECT_EQ(readFile(program(QStringLiteral("Settings.xml"))), ownSettings);
    EXPECT_EQ(readFile(program(QStringLiteral("menu.txt"))), "Cases, _Cases\n");

    // A well-formed settings document that still names the test's update folder, so the loader
    // accepts it.
    const QByteArray newSettings
        = "<Settings><Update_Location>" + updates().toUtf8() + "</Update_Location><Databases/></Settings>";
    // U1 is recorded by now, so only U2 installs on this run, and it names both station files.
    writeUpdateList("U1\nU2\n");
    publish(QStringLiteral("U2"), "menu.txt => $(AppPath)\nSettings.xml => $(AppPath)\n",
        { { QStringLiteral("menu.txt"), "the new menu" }, { QStringLiteral("Settings.xml"), newSettings } });
    ASSERT_EQ(runLoader(), 0);
    EXPECT_EQ(readFile(program(QStringLiteral("menu.txt"))), "the new menu");
    EXPECT_EQ(readFile(program(QStringLiteral("Settings.xml"))), newSettings);
}

TEST_F(LoaderRun, TheUsersOwnRecordDecidesWhatIsInstalled)
{
    publishTwoUpdates();
    // Marks U1 installed before any run, although none of its files is in place. The record, not
    // the files on disk, decides what is skipped.
    record(QStringLiteral("U1"));

    EXPECT_EQ(runLoader(), 0);

    // Reports/summary.rpt comes only from U1, so its absence proves U1 was skipped.
    EXPECT_FALSE(QFile::exists(program(QStringLiteral("Reports/summary.rpt"))));
    EXPECT_EQ(readFile(m_root.filePath(QStringLiteral("shared/labels.txt"))), "labels v2");
    EXPECT_TRUE(recorded(QStringLiteral("U2")));
    EXPECT_EQ(statuses().back(), Completed);
}

TEST_F(LoaderRun, TheNewestCopyOfAFileWinsWithinARun)
{
    QDir().mkpath(program(QStringLiteral("Reports")));
    // Three updates; U3 is the newest.
    writeUpdateList("U1\r\nU2\r\nU3\r\n");
    publish(QStringLiteral("U1"), "shared.txt => $(AppPath)\r\nonly1.txt => $(AppPath)\r\n",
        { { QStringLiteral("shared.txt"), "from U1" }, { QStringLiteral("only1.txt"), "only in U1" } });
    // The same name for another folder is another file.
    publish(
        QStringLiteral("U2"), "shared.txt => $(AppPath)\\Reports\r\n", { { QStringLiteral("shared.txt"), "from U2" } });
    // Two names that differ only in case are two entries; the test expects both installed with
    // their own content.
    publish(QStringLiteral("U3"), "shared.txt => $(AppPath)\r\nSHARED.txt => $(AppPath)\r\n",
        { { QStringLiteral("shared.txt"), "from U3" }, { QStringLiteral("SHARED.txt"), "upper case U3" } });

    EXPECT_EQ(runLoader(), 0);

    // U3's copy stands, though U1 lists the same name for the same folder.
    EXPECT_EQ(readFile(program(QStringLiteral("shared.txt"))), "from U3");
    EXPECT_EQ(readFile(program(QStringLiteral("SHARED.txt"))), "upper case U3");
    // Same name, other folder: U2's copy in Reports is not replaced by either shared.txt that goes
    // to the program folder.
    EXPECT_EQ(readFile(program(QStringLiteral("Reports/shared.txt"))), "from U2");
    // A file that only an older update carries is still installed.
    EXPECT_EQ(readFile(program(QStringLiteral("only1.txt"))), "only in U1");
    for (const char* update : { "U1", "U2", "U3" })
        EXPECT_TRUE(recorded(QString::fromLatin1(update))) << update;
    EXPECT_EQ(statuses().back(), Completed);
}

TEST_F(LoaderRun, AnOlderUpdateInstalledLaterNeverOverwritesANewerOne)
{
    writeUpdateList("U2\r\n");
    publish(QStringLiteral("U2"), "shared.txt => $(AppPath)\r\n", { { QStringLiteral("shared.txt"), "from U2" } });
    // The first run installs and records U2 alone.
    ASSERT_EQ(runLoader(), 0);
    // U1 is published late, as an older update than U2.
    writeUpdateList("U1\r\nU2\r\n");
    publish(QStringLiteral("U1"), "shared.txt => $(AppPath)\r\nonly1.txt => $(AppPath)\r\n",
        { { QStringLiteral("shared.txt"), "from U1" }, { QStringLiteral("only1.txt"), "only in U1" } });

    EXPECT_EQ(runLoader(), 0);

    // U1's shared.txt does not replace the copy from the newer, already installed U2; only its
    // other file lands, and U1 is still recorded.
    EXPECT_EQ(readFile(program(QStringLiteral("shared.txt"))), "from U2");
    EXPECT_EQ(readFile(program(QStringLiteral("only1.txt"))), "only in U1");
    EXPECT_TRUE(recorded(QStringLiteral("U1")));
    EXPECT_EQ(statuses().back(), Completed);
}

TEST_F(LoaderRun, AFolderNamedLikeASchemeIsAFolder)
{
    // Relative to the program folder, whatever folder the loader was started from.
    writeSettings(QStringLiteral("ftp-updates"));
    // A relative location whose name begins like a URL scheme is still a folder under the program
    // folder, and its updates are read from there.
    writeFile(program(QStringLiteral("ftp-updates/updates.txt")), "U1\r\n");
    writeFile(program(QStringLiteral("ftp-updates/U1/filelist.txt")), "a.txt => $(AppPath)\r\n");
    writeFile(program(QStringLiteral("ftp-updates/U1/a.txt")), "from the folder");

    EXPECT_EQ(runLoader(), 0);

    EXPECT_EQ(readFile(program(QStringLiteral("a.txt"))), "from the folder");
    expectMainProgramStarted();
}

// Line ends and byte-order marks of the two list files.
struct ListFormat {
    // Suffix of the generated test name. gtest accepts only letters, digits and underscores in it.
    const char* name;
    QByteArray updateList;
    QByteArray fileList;
};

// Runs AreReadAlike once per ListFormat, reusing LoaderRun's helpers.
class ListFormats : public LoaderRun, public ::testing::WithParamInterface<ListFormat> { };

TEST_P(ListFormats, AreReadAlike)
{
    // Both lists are written exactly as given, with no line-end conversion.
    writeUpdateList(GetParam().updateList);
    publish(QStringLiteral("U1"), GetParam().fileList,
        { { QStringLiteral("a.txt"), "a" }, { QStringLiteral("b.txt"), "b" } });

    EXPECT_EQ(runLoader(), 0);

    EXPECT_EQ(readFile(program(QStringLiteral("a.txt"))), "a");
    EXPECT_EQ(readFile(program(QStringLiteral("b.txt"))), "b");
    EXPECT_TRUE(recorded(QStringLiteral("U1")));
    EXPECT_EQ(statuses().back(), Completed);
}

// Cases: CRLF, LF only, lone CR with no final line end, a byte-order mark at the start of both
// lists, and spaces, tabs and empty lines around names and the arrow. In the mark case, the
// file-list literal is split because a hex escape followed by 'a' would absorb it as one more hex
// digit.
INSTANTIATE_TEST_SUITE_P(LoaderRun, ListFormats,
    ::testing::Values(ListFormat { "CrLf", "U1\r\n", "a.txt => $(AppPath)\r\nb.txt => $(AppPath)\r\n" },
        ListFormat { "LfOnly", "U1\n", "a.txt => $(AppPath)\nb.txt => $(AppPath)\n" },
        ListFormat { "CrOnly", "U1\r", "a.txt => $(AppPath)\rb.txt => $(AppPath)" },
        ListFormat { "ByteOrderMark", "\xEF\xBB\xBFU1\r\n",
            "\xEF\xBB\xBF"
            "a.txt => $(AppPath)\r\nb.txt => $(AppPath)\r\n" },
        ListFormat { "BlanksAndEmptyLines", "\r\n  U1  \r\n\r\n   \r\n",
            "\r\n  a.txt   =>   $(AppPath)  \r\n\t\r\nb.txt=>$(AppPath)" }),
    [](const ::testing::TestParamInfo<ListFormat>& caseInfo) { return std::string(caseInfo.param.name); });

// Locations that have no update list: the main program starts as usual.
enum class Location { UpdateFolder, Blank };

// Runs where the loader finds nothing to install and must still start the main program.
struct NoUpdatesCase {
    const char* name;
    // Blank replaces the settings location with spaces; UpdateFolder keeps the fixture's folder.
    Location location;
    const char* updateList; // nullptr: no updates.txt at all
};

// Runs StartTheMainProgram once per NoUpdatesCase.
class NoUpdates : public LoaderRun, public ::testing::WithParamInterface<NoUpdatesCase> { };

TEST_P(NoUpdates, StartTheMainProgram)
{
    // An Update_Location of spaces only is treated as none; the U1 list written next is then never
    // acted on.
    if (GetParam().location == Location::Blank)
        writeSettings(QStringLiteral("  "));
    // A null list writes no updates.txt at all, while an empty string writes an empty file.
    if (GetParam().updateList)
        writeUpdateList(GetParam().updateList);

    EXPECT_EQ(runLoader(), 0);

    EXPECT_EQ(statuses().back(), NothingNew);
    expectMainProgramStarted();
}

// A blank location even with a list present, a missing list, an empty list, and a list of blanks
// and line ends all end with NothingNew and a clean start.
INSTANTIATE_TEST_SUITE_P(LoaderRun, NoUpdates,
    ::testing::Values(NoUpdatesCase { "BlankLocation", Location::Blank, "U1\r\n" },
        NoUpdatesCase { "NoUpdateList", Location::UpdateFolder, nullptr },
        NoUpdatesCase { "EmptyUpdateList", Location::UpdateFolder, "" },
        NoUpdatesCase { "BlankUpdateList", Location::UpdateFolder, "  \r\n\r\n \n" }),
    [](const ::testing::TestParamInfo<NoUpdatesCase>& caseInfo) { return std::string(caseInfo.param.name); });

// An update folder that is not there (a share not mounted, a path mistyped): the window and the
// error log say so once, no box stops the start, and the main program starts.
struct UnreachableCase {
    const char* name;
    const char* settingsLocation; // relative: under the program folder; "@" stands for the test's root
    // Location expected inside the message, with the same '@' and '$' substitutions as the
    // settings text.
    const char* shownLocation;
};

// Runs IsReportedOnceAndTheMainProgramStarts once per UnreachableCase.
class UnreachableLocation : public LoaderRun, public ::testing::WithParamInterface<UnreachableCase> { };

TEST_P(UnreachableLocation, IsReportedOnceAndTheMainProgramStarts)
{
    // '@' becomes the temporary root path and '$' the program folder, which ends in '/'. So
    // "$updates-share" becomes the program folder path followed by updates-share.
    const auto resolve = [this](const char* text) {
        return QString::fromUtf8(text).replace(QStringLiteral("@"), m_root.path()).replace(QStringLiteral("$"), program());
    };
    // A regular file that AFileInPlaceOfTheFolder uses as the location: a file where a folder is
    // expected counts as unreachable.
    writeFile(m_root.filePath(QStringLiteral("a-file")), "not a folder");
    writeSettings(resolve(GetParam().settingsLocation));
    // Message built from the substituted path, e.g. "The update location <ROOT/nowhere> cannot be
    // reached." for MissingFolder.
    const QString expected
        = QStringLiteral("The update location <") + resolve(GetParam().shownLocation) + QStringLiteral("> cannot be reached.");

    EXPECT_EQ(runLoader(), 0);

    // The last status line joins the reason and the start notice in one line.
    EXPECT_EQ(statuses().back(), expected + QStringLiteral(" Starting main program..."));
    // Exactly one status line mentions the unreachable location, so the report is not repeated.
    EXPECT_EQ(std::count_if(statuses().begin(), statuses().end(),
                  [](const QString& status) { return status.contains(QStringLiteral("cannot be reached")); }),
        1);
    // The window holds the message, painted, for seconds before the main program (whose log-on
    // window would cover it) starts; no box stops the start.
    ASSERT_EQ(startRecord().starts.size(), 1u);
    // waitedMs sums the Platform::sleep time recorded before the start; the bounds accept three to
    // ten seconds.
    EXPECT_GE(startRecord().starts.front().waitedMs, 3000);
    EXPECT_LE(startRecord().starts.front().waitedMs, 10000);
    // The window is still shown when the start is recorded, so the message stays on screen.
    EXPECT_TRUE(window().isVisible());
    const auto* progress = window().findChild<QLabel*>(QStringLiteral("lblProgress"));
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->text(), expected + QStringLiteral(" Starting main program..."));
    EXPECT_EQ(terminations(), 0);
    EXPECT_TRUE(Prompts().boxes.empty());
    // The error log lives in the program folder's Errors subfolder.
    const QString log = QString::fromUtf8(readFile(program(QStringLiteral("Errors/Bramblecot error.log"))));
    // The message appears exactly once in the log; on failure the whole log is printed.
    EXPECT_EQ(log.count(expected), 1) << qPrintable(log);
    // The log entry records that the run went on rather than stopping.
    EXPECT_TRUE(log.contains(QStringLiteral("Respond: Continue"))) << qPrintable(log);
}

INSTANTIATE_TEST_SUITE_P(LoaderRun, UnreachableLocation,
    ::testing::Values(UnreachableCase { "MissingFolder", "@/nowhere", "@/nowhere" },
        UnreachableCase { "MissingFolderUnderTheProgramFolder", "updates-share", "$updates-share" },
        UnreachableCase { "AFileInPlaceOfTheFolder", "@/a-file", "@/a-file" }),
    [](const ::testing::TestParamInfo<UnreachableCase>& caseInfo) { return std::string(caseInfo.param.name); });

// Every failure: one box ending in "Application terminated.", nothing started, nothing recorded.
class LoaderFailure : public LoaderRun {
protected:
    // Shared check of a failed run: exit code 1, a single box whose text is the given message plus
    // Terminated, no process started and one termination.
    void expectFailure(const QString& expectedText)
    {
        EXPECT_EQ(runLoader(), 1);
        EXPECT_EQ(onlyMessage(), expectedText + Terminated);
        EXPECT_TRUE(startRecord().starts.empty());
        EXPECT_EQ(terminations(), 1);
    }
};

TEST_F(LoaderFailure, SettingsFileMissing)
{
    // Without Settings.xml the loader cannot find its update location, so the run ends before any
    // update is read.
    QFile::remove(program(QStringLiteral("Settings.xml")));
    expectFailure(QStringLiteral("Cannot find Settings file <Settings.xml>."));
}

TEST_F(LoaderFailure, SettingsWithoutUpdateLocation)
{
    // Well-formed XML with no Update_Location element.
    writeFile(program(QStringLiteral("Settings.xml")), "<Settings><Database/></Settings>");
    expectFailure(QStringLiteral("Settings file <Settings.xml> has no Update_Location element."));
}

TEST_F(LoaderFailure, SettingsNotXml)
{
    // Unclosed elements make the document invalid. Only the prefix of the message is checked,
    // since the parser's detail follows it.
    writeFile(program(QStringLiteral("Settings.xml")), "<Settings><Update_Location>");
    EXPECT_EQ(runLoader(), 1);
    EXPECT_TRUE(onlyMessage().startsWith(QStringLiteral("Settings file <Settings.xml> is not a valid XML document")));
    EXPECT_TRUE(startRecord().starts.empty());
}

TEST_F(LoaderFailure, PictureMissing)
{
    // The picture is required: a missing image ends the run with its full path in the message.
    QFile::remove(program(QStringLiteral("Images/gun.jpg")));
    expectFailure(
        QStringLiteral("Cannot load the picture <") + program(QStringLiteral("Images/gun.jpg")) + QStringLiteral(">."));
}

TEST_F(LoaderFailure, MainProgramCannotStart)
{
    // The recording starter now reports failure, so the run fails only at the final start of the
    // main program.
    refuseStarts();
    EXPECT_EQ(runLoader(), 1);
    EXPECT_EQ(onlyMessage(),
        QStringLiteral("Cannot start the program <") + program(QStringLiteral("Bramblecot_Main")) + QStringLiteral(">.")
            + Terminated);
}

TEST_F(LoaderFailure, MalformedFileListLineCopiesNothingOfTheUpdate)
{
    writeUpdateList("U1\r\n");
    // The second line has no "=>". Every line is checked before anything is copied, so a.txt from
    // the first line is not installed.
    publish(QStringLiteral("U1"), "a.txt => $(AppPath)\r\nb.txt $(AppPath)\r\n",
        { { QStringLiteral("a.txt"), "a" }, { QStringLiteral("b.txt"), "b" } });
    expectFailure(
        QStringLiteral("Update <U1> cannot be installed. The line <b.txt $(AppPath)> has no \"=>\" between a file "
                       "name and its destination."));
    EXPECT_FALSE(QFile::exists(program(QStringLiteral("a.txt"))));
    EXPECT_FALSE(recorded(QStringLiteral("U1")));
}

TEST_F(LoaderFailure, DestinationFolderMissingCopiesNothingOfTheUpdate)
{
    writeUpdateList("U1\r\n");
    // b.txt's folder is missing. The copy failure for it leaves a.txt uncopied too, so an update
    // installs all of its files or none.
    publish(QStringLiteral("U1"), "a.txt => $(AppPath)\r\nb.txt => $(AppPath)\\Missing\r\n",
        { { QStringLiteral("a.txt"), "a" }, { QStringLiteral("b.txt"), "b" } });
    // Message layout: source and destination paths, a general reason, then the specific cause
    // after an empty line.
    expectFailure(QStringLiteral("Cannot copy file <") + updates(QStringLiteral("U1/b.txt")) + QStringLiteral("> to <")
        + program(QStringLiteral("Missing/b.txt"))
        + QStringLiteral(">.\r\n\r\nThe file might be open with another program/user or you don't have permissions to "
                         "access it.\r\n\r\nPath not found."));
    EXPECT_FALSE(QFile::exists(program(QStringLiteral("a.txt"))));
    EXPECT_FALSE(recorded(QStringLiteral("U1")));
}

TEST_F(LoaderFailure, ANewerUpdateStaysWhenAnOlderOneFails)
{
    writeUpdateList("U1\r\nU2\r\n");
    // U1's folder is never published, so reading its filelist.txt fails; U2, the newest, is
    // handled first and installs.
    publish(QStringLiteral("U2"), "b.txt => $(AppPath)\r\n", { { QStringLiteral("b.txt"), "b" } });
    // U1's folder was never published.
    expectFailure(QStringLiteral("Cannot read file <") + updates(QStringLiteral("U1/filelist.txt"))
        + QStringLiteral(">: No such file or directory."));
    // U2 was installed and recorded before U1 failed, and it stays installed and recorded.
    EXPECT_EQ(readFile(program(QStringLiteral("b.txt"))), "b");
    EXPECT_TRUE(recorded(QStringLiteral("U2")));
    EXPECT_FALSE(recorded(QStringLiteral("U1")));
}

// A list line longer than any file name (4,096 bytes) ends the start at once, whichever list holds
// it and however long it is; the updates before it in the run are not touched.
struct LongLineCase {
    const char* name;
    // True puts the long line into U1's filelist.txt; false puts it into updates.txt.
    bool inFileList;
    // Length of the over-long second line, in bytes.
    qsizetype length;
};

// Runs IsRefusedAndNothingIsInstalled once per LongLineCase, with LoaderFailure's checks.
class LongListLine : public LoaderFailure, public ::testing::WithParamInterface<LongLineCase> { };

TEST_P(LongListLine, IsRefusedAndNothingIsInstalled)
{
    const LongLineCase& c = GetParam();
    const QByteArray line(c.length, 'x');
    QString list;
    if (c.inFileList) {
        writeUpdateList("U1\r\n");
        publish(QStringLiteral("U1"), "a.txt => $(AppPath)\r\n" + line + "\r\n", { { QStringLiteral("a.txt"), "a" } });
        list = updates(QStringLiteral("U1/filelist.txt"));
    } else {
        writeUpdateList("U1\r\n" + line);
        publish(QStringLiteral("U1"), "a.txt => $(AppPath)\r\n", { { QStringLiteral("a.txt"), "a" } });
        list = updates(QStringLiteral("updates.txt"));
    }
    expectFailure(QStringLiteral("Line 2 of <") + list + QStringLiteral("> is ") + QString::number(c.length)
        + QStringLiteral(" bytes long; a line of an update list names a file and can be at most 4096 bytes long."));
    // U1's valid a.txt line installs nothing, so the length check ends the run before any copy.
    EXPECT_FALSE(QFile::exists(program(QStringLiteral("a.txt"))));
    EXPECT_FALSE(recorded(QStringLiteral("U1")));
}

// (A list over 1 MB is refused before its lines are read: SpecialListFile.)
INSTANTIATE_TEST_SUITE_P(LoaderFailure, LongListLine,
    ::testing::Values(LongLineCase { "UpdateListJustOver", false, 4097 },
        LongLineCase { "UpdateList100k", false, 100'000 }, LongLineCase { "UpdateListNearly1MB", false, 1'000'000 },
        LongLineCase { "FileList100k", true, 100'000 }, LongLineCase { "FileListNearly1MB", true, 1'000'000 }),
    [](const ::testing::TestParamInfo<LongLineCase>& caseInfo) { return std::string(caseInfo.param.name); });

// A file list with one line leading outside the program folder or its named folder stops the
// update before its first file is written: the good line before it installs nothing either.
struct EscapingLineCase {
    // Suffix of the generated test name.
    const char* name;
    QByteArray line; // "<outside>" stands for a folder beside the program folder
};

// Runs StopsTheUpdateAndInstallsNothing once per EscapingLineCase.
class EscapingListLine : public LoaderFailure, public ::testing::WithParamInterface<EscapingLineCase> { };

TEST_P(EscapingListLine, StopsTheUpdateAndInstallsNothing)
{
    // A folder beside the program folder that no line may reach.
    const QString outside = m_root.filePath(QStringLiteral("outside"));
    QDir().mkpath(outside);
    // sub exists so that DownAndTwiceUp climbs through a real folder, not only through text.
    QDir().mkpath(program(QStringLiteral("sub")));
    QByteArray line = GetParam().line;
    // Puts the real path of the outside folder into AbsoluteFolderClimbsUp.
    line.replace("<outside>", outside.toUtf8());
    writeUpdateList("U1\r\n");
    // good.txt comes first, so its absence afterwards shows that the check runs before any file is
    // written.
    publish(QStringLiteral("U1"), "good.txt => $(AppPath)\r\n" + line + "\r\n",
        { { QStringLiteral("good.txt"), "good" }, { QStringLiteral("a.txt"), "a" } });
    // Gives NameClimbsUp a real source: the name ../x/a.txt, read from U1's folder, leads to this
    // file.
    QDir().mkpath(updates(QStringLiteral("x")));
    writeFile(updates(QStringLiteral("x/a.txt")), "a");

    expectFailure(QStringLiteral("Update <U1> cannot be installed. The line <") + QString::fromUtf8(line)
        + QStringLiteral(
            "> leads outside the program folder or the folder it names; an update file may not go there."));
    EXPECT_FALSE(QFile::exists(program(QStringLiteral("good.txt"))));
    // The outside folder holds nothing, hidden entries included, so no copy or temporary file was
    // written there.
    EXPECT_TRUE(QDir(outside).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    // Where the climbed name would land one level above the program folder.
    EXPECT_FALSE(QFile::exists(m_root.filePath(QStringLiteral("x/a.txt"))));
    EXPECT_FALSE(recorded(QStringLiteral("U1")));
}

// Escapes through the destination's parent, through the file name, down and twice up, from an
// absolute folder, and with backslash separators.
INSTANTIATE_TEST_SUITE_P(LoaderFailure, EscapingListLine,
    ::testing::Values(EscapingLineCase { "ParentOfAppPath", "a.txt => $(AppPath)/../outside" },
        EscapingLineCase { "NameClimbsUp", "../x/a.txt => $(AppPath)" },
        EscapingLineCase { "DownAndTwiceUp", "a.txt => $(AppPath)/sub/../../outside" },
        EscapingLineCase { "AbsoluteFolderClimbsUp", "a.txt => <outside>/../outside" },
        EscapingLineCase { "BackslashesClimbUp", "a.txt => $(AppPath)\\..\\outside" }),
    [](const ::testing::TestParamInfo<EscapingLineCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(LoaderFailure, AFolderLinkedOutsideTheProgramFolderIsRefused)
{
    const QString outside = m_root.filePath(QStringLiteral("outside"));
    QDir().mkpath(outside);
    // Reports is a symbolic link to the outside folder, so a destination that reads as inside
    // resolves outside.
    ASSERT_TRUE(QFile::link(outside, program(QStringLiteral("Reports"))));
    writeUpdateList("U1\r\n");
    publish(QStringLiteral("U1"), "good.txt => $(AppPath)\r\nr.rpt => $(AppPath)/Reports\r\n",
        { { QStringLiteral("good.txt"), "good" }, { QStringLiteral("r.rpt"), "report" } });

    // The message gives the program folder through QDir::cleanPath, which drops its trailing '/'.
    expectFailure(QStringLiteral("Update <U1> cannot be installed. The folder <") + program(QStringLiteral("Reports"))
        + QStringLiteral("> of file <r.rpt> leads outside <") + QDir::cleanPath(program())
        + QStringLiteral("> through a symbolic link."));
    // good.txt, listed first, is not installed, so the link check covers every destination before
    // the first copy.
    EXPECT_FALSE(QFile::exists(program(QStringLiteral("good.txt"))));
    EXPECT_TRUE(QDir(outside).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(LoaderFailure, ALinkPlantedAsAnInstalledFileIsNotWrittenThrough)
{
    const QString target = m_root.filePath(QStringLiteral("victim.txt"));
    writeFile(target, "the link's target");
    // a.txt in the program folder is a link to a file outside it; installing a.txt must not change
    // that file.
    ASSERT_TRUE(QFile::link(target, program(QStringLiteral("a.txt"))));
    writeUpdateList("U1\r\n");
    publish(QStringLiteral("U1"), "good.txt => $(AppPath)\r\na.txt => $(AppPath)\r\n",
        { { QStringLiteral("good.txt"), "good" }, { QStringLiteral("a.txt"), "from the update" } });

    // The copy fails with the usual copy message, and its cause names the link.
    expectFailure(QStringLiteral("Cannot copy file <") + updates(QStringLiteral("U1/a.txt")) + QStringLiteral("> to <")
        + program(QStringLiteral("a.txt"))
        + QStringLiteral(">.\r\n\r\nThe file might be open with another program/user or you don't have permissions to "
                         "access it.\r\n\r\nThe file ")
        + program(QStringLiteral("a.txt")) + QStringLiteral(" is a symbolic link; it is not written through."));
    // The link's target keeps its content, so nothing was written through the link.
    EXPECT_EQ(readFile(target), "the link's target");
    // good.txt, listed before a.txt, is absent as well, as in the other all-or-nothing cases.
    EXPECT_FALSE(QFile::exists(program(QStringLiteral("good.txt"))));
}

// An installed file keeps the mode it should have: a program stays runnable, nobody but its owner
// may rewrite it.
TEST_F(LoaderRun, CopiedFilesTakeTheSourcesModeLessWriteForOthers)
{
    writeUpdateList("U1\r\n");
    publish(QStringLiteral("U1"), "tool.sh => $(AppPath)\r\nopen.txt => $(AppPath)\r\nmine.txt => $(AppPath)\r\n",
        { { QStringLiteral("tool.sh"), "#!/bin/sh\n" }, { QStringLiteral("open.txt"), "open" },
            { QStringLiteral("mine.txt"), "mine" } });
    // Each case pairs the mode set on the published source with the mode expected on the installed
    // copy. For example, open.txt loses its group and other write bits and keeps every read bit.
    const struct {
        const char* name;
        QFileDevice::Permissions source;
        QFileDevice::Permissions installed;
    } cases[] = {
        { "tool.sh",
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                | QFileDevice::ExeOther,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                | QFileDevice::ExeOther },
        { "open.txt",
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                | QFileDevice::ReadOther | QFileDevice::WriteOther,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther },
        { "mine.txt", QFileDevice::ReadOwner | QFileDevice::WriteOwner,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner },
    };
    // Sets the source modes before the run; ASSERT stops the test if a mode cannot be set.
    for (const auto& c : cases)
        ASSERT_TRUE(QFile::setPermissions(updates(QStringLiteral("U1/") + QString::fromLatin1(c.name)), c.source));

    EXPECT_EQ(runLoader(), 0);

    for (const auto& c : cases) {
        // Read from the installed copy in the program folder.
        const QFileDevice::Permissions all = QFileInfo(program(QString::fromLatin1(c.name))).permissions();
        // QFileInfo adds the "User" bits of the current user to the owner's: compare only these.
        EXPECT_EQ(all & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser), c.installed)
            << c.name;
    }
    // Nothing of the staging is left beside the files.
    EXPECT_EQ(QDir(program()).entryList({ QStringLiteral(".*.??????") }, QDir::Files | QDir::Hidden), QStringList());
}

// What stands in the place of Settings.xml, updates.txt or filelist.txt and is no regular file of a
// list's size ends the start with a message naming it, never waited on nor read without end; no
// update is installed or recorded and the main program is not started, as for a file that
// cannot be read.
enum class ListFile { Settings = 0, UpdateList = 1, FileList = 2 };

// Combines each list kind with each SpecialFileCase, and uses LoaderFailure's checks.
class SpecialListFile : public LoaderFailure,
                        public ::testing::WithParamInterface<std::tuple<ListFile, SpecialFileCase>> { };

TEST_P(SpecialListFile, EndsTheStartNamingTheFile)
{
    // list chooses which file is replaced; special gives the kind, the expected fault text and the
    // name suffix.
    const auto [list, special] = GetParam();
    writeUpdateList("U1\r\n");
    publish(QStringLiteral("U1"), "a.txt => $(AppPath)\r\n", { { QStringLiteral("a.txt"), "a" } });
    QString path;
    // Default wording for the two update lists; Settings.xml uses its own wording below.
    QString subject = QStringLiteral("The file <");
    switch (list) {
    case ListFile::Settings:
        path = program(QStringLiteral("Settings.xml"));
        subject = QStringLiteral("Settings file <");
        break;
    case ListFile::UpdateList:
        path = updates(QStringLiteral("updates.txt"));
        break;
    case ListFile::FileList:
        path = updates(QStringLiteral("U1/filelist.txt"));
        break;
    }
    // Puts the special kind at path, given the same kMaxListFileBytes limit the loader reads lists
    // under.
    const PlacedSpecialFile placed(path, special.kind, kMaxListFileBytes);

    // Expected text: subject, path, then the case's fault text. An over-limit case ends by naming
    // the 1 MB limit.
    expectFailure(subject + path + QStringLiteral("> ") + QString::fromLatin1(special.fault)
        + (special.kind == SpecialFile::OverLimit ? QStringLiteral(" 1 MB.") : QStringLiteral(".")));

    // Must be false: a FIFO standing in for a list must not block the run.
    EXPECT_FALSE(placed.waitedOn()) << "the loader waited on the FIFO";
    EXPECT_FALSE(QFile::exists(program(QStringLiteral("a.txt"))));
    EXPECT_FALSE(recorded(QStringLiteral("U1")));
}

// Builds the test name from the list kind and the special case's name. The lists array follows
// ListFile's values 0, 1 and 2, so the cast indexes it directly.
std::string SpecialListFileName(const ::testing::TestParamInfo<std::tuple<ListFile, SpecialFileCase>>& caseInfo)
{
    const char* const lists[] = { "Settings", "UpdateList", "FileList" };
    return std::string(lists[static_cast<int>(std::get<0>(caseInfo.param))]) + std::get<1>(caseInfo.param).name;
}

// Every list kind is tried with every special case from SpecialFileCases.
INSTANTIATE_TEST_SUITE_P(LoaderFailure, SpecialListFile,
    ::testing::Combine(::testing::Values(ListFile::Settings, ListFile::UpdateList, ListFile::FileList),
        ::testing::ValuesIn(SpecialFileCases())),
    SpecialListFileName);

// Lists of exactly 1 MB are read, and a settings file the name links to.
TEST_F(LoaderRun, ListsOfTheLimitAndALinkedSettingsFileAreRead)
{
    const QByteArray settings = readFile(program(QStringLiteral("Settings.xml")));
    // The real settings are kept outside the program folder under the same name.
    writeFile(m_root.filePath(QStringLiteral("kept/Settings.xml")), settings);
    ASSERT_TRUE(QFile::remove(program(QStringLiteral("Settings.xml"))));
    // Settings.xml becomes a symbolic link to the kept copy. A linked settings file is read,
    // unlike a linked destination file.
    ASSERT_TRUE(
        QFile::link(m_root.filePath(QStringLiteral("kept/Settings.xml")), program(QStringLiteral("Settings.xml"))));
    QByteArray updateList = "U1\r\n";
    // Pads with LF characters up to exactly kMaxListFileBytes bytes. The extra empty lines are
    // skipped like those in BlanksAndEmptyLines.
    updateList.append(kMaxListFileBytes - updateList.size(), '\n');
    writeUpdateList(updateList);
    QByteArray fileList = "a.txt => $(AppPath)\r\n";
    // The file list is padded the same way, to exactly the limit.
    fileList.append(kMaxListFileBytes - fileList.size(), '\n');
    publish(QStringLiteral("U1"), fileList, { { QStringLiteral("a.txt"), "a" } });

    EXPECT_EQ(runLoader(), 0);

    EXPECT_EQ(readFile(program(QStringLiteral("a.txt"))), "a");
    EXPECT_TRUE(recorded(QStringLiteral("U1")));
    expectMainProgramStarted();
}

// A loader ended while it copied (killed, the machine switched off) leaves the temporary copy of
// the file it was writing, as large as the file, beside it. The next start removes such copies:
// only under the loader's own temporary name for a file it installs, only regular files, and
// never one a loader still running holds.
TEST_F(LoaderRun, WhatAnInstallCutOffLeftIsRemovedAtTheNextStart)
{
    QDir().mkpath(program(QStringLiteral("Reports")));
    writeFile(program(QStringLiteral("tool.sh")), "the old tool");
    writeUpdateList("U1\r\n");
    publish(QStringLiteral("U1"), "tool.sh => $(AppPath)\r\nnew.rpt => $(AppPath)\\Reports\r\n",
        { { QStringLiteral("tool.sh"), "the new tool" }, { QStringLiteral("new.rpt"), "report" } });
    // Leftovers matching the temporary name for files U1 installs: a leading dot, the file name,
    // the staging mark, then six letters or digits.
    const QStringList leftovers = { program(QStringLiteral(".tool.sh.bramblecot-staging.a1B2c3")),
        program(QStringLiteral("Reports/.new.rpt.bramblecot-staging.Zz9Yy8")) };
    // Near-misses that must stay, each failing one part of that pattern or naming a file no update
    // installs.
    const QStringList others = {
        program(QStringLiteral(".tool.sh.bramblecot-staging.a1B2c")), // five letters
        program(QStringLiteral(".tool.sh.bramblecot-staging.a1B2c3d")), // seven
        program(QStringLiteral(".tool.sh.bramblecot-staging.a1-2c3")), // not a letter or digit
        program(QStringLiteral("tool.sh.bramblecot-staging.a1B2c3")), // no leading dot
        program(QStringLiteral(".notes.bramblecot-staging.a1B2c3")), // no file of that name is installed
        program(QStringLiteral("Reports/.old.rpt.bramblecot-staging.a1B2c3")), // nor of this one
        program(QStringLiteral(".tool.sh.bramblecot-staging.a1B2c3.bak")),
        program(QStringLiteral(".tool.sh.a1B2c3")), // a copy of someone else's, without the loader's mark
        program(QStringLiteral(".tool.sh.backup")),
    };
    // Every candidate gets plain content, so only its name decides whether it is removed.
    for (const QString& path : leftovers + others)
        writeFile(path, "a piece of a copy");
    // Named like a leftover but a link, a folder, or held by a loader that is still writing it.
    const QString link = program(QStringLiteral(".tool.sh.bramblecot-staging.Link01"));
    // A link named like a leftover must stay a link; its target, tool.sh, is then replaced by the
    // install.
    ASSERT_TRUE(QFile::link(program(QStringLiteral("tool.sh")), link));
    const QString folder = program(QStringLiteral(".tool.sh.bramblecot-staging.Dir001"));
    // A folder named like a leftover must stay, since only regular files are removed.
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString held = program(QStringLiteral(".tool.sh.bramblecot-staging.Held01"));
    writeFile(held, "being written");
    // Opened and locked exclusively here, standing for a loader that is still writing this copy;
    // it must survive the run.
    const int holder = ::open(QFile::encodeName(held).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // The lock is held until the run ends and the descriptor is closed.
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    EXPECT_EQ(runLoader(), 0);
    ::close(holder);

    // Only the two exact leftovers are gone.
    for (const QString& path : leftovers)
        EXPECT_FALSE(QFileInfo::exists(path)) << qPrintable(path);
    // The near-misses, the folder and the locked file all remain.
    for (const QString& path : others + QStringList { folder, held })
        EXPECT_TRUE(QFileInfo::exists(path)) << qPrintable(path);
    // The link is still a link, so the cleanup neither removed nor replaced it.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // Cleanup does not stop the install: both of U1's files are in place afterwards.
    EXPECT_EQ(readFile(program(QStringLiteral("tool.sh"))), "the new tool");
    EXPECT_EQ(readFile(program(QStringLiteral("Reports/new.rpt"))), "report");
    EXPECT_TRUE(recorded(QStringLiteral("U1")));
}

// Beside the program's own files they go even when the update location cannot be reached.
TEST_F(LoaderRun, WhatAnInstallCutOffLeftBesideTheProgramGoesWithoutTheUpdateLocation)
{
    // The main program file exists, so a staging copy named after it counts as a leftover of a
    // file beside the program.
    writeFile(program(QStringLiteral("Bramblecot_Main")), "the program");
    // Staging mark plus six letters and digits, so it matches the leftover pattern.
    const QString leftover = program(QStringLiteral(".Bramblecot_Main.bramblecot-staging.Qw3rty"));
    writeFile(leftover, "half of the new program");
    // The update location is missing, so no file list is read, yet the program folder's leftovers
    // still go.
    writeSettings(m_root.filePath(QStringLiteral("nowhere")));
    writeFile(program(QStringLiteral("menu.txt")), "the menu");
    // Hidden copies a person keeps beside the program's files are theirs, whatever their name.
    const QStringList kept = { program(QStringLiteral(".Settings.xml.backup")),
        program(QStringLiteral(".menu.txt.Before")), program(QStringLiteral(".Bramblecot_Main.Qw3rty")) };
    for (const QString& path : kept)
        writeFile(path, "kept");

    EXPECT_EQ(runLoader(), 0);

    // Only the marked copy is removed.
    EXPECT_FALSE(QFileInfo::exists(leftover));
    for (const QString& path : kept)
        EXPECT_TRUE(QFileInfo::exists(path)) << qPrintable(path);
    // The main program keeps its content: no update ran and the leftover was not moved into its
    // place.
    EXPECT_EQ(readFile(program(QStringLiteral("Bramblecot_Main"))), "the program");
    // The run still starts the main program once, after the unreachable location is reported.
    ASSERT_EQ(startRecord().starts.size(), 1u);
}
