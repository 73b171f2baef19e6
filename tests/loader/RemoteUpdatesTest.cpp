/*
 * Tests the loader's fetching of updates over HTTP. One python3 http.server is started per suite
 * on a free loopback port and serves a temporary folder; each test publishes its lists and files
 * under a subfolder named after itself, and SetUp points the loader's settings at that subfolder's
 * URL. Tests publish through fixture helpers, run the loader, then check installed files, recorded
 * updates, the last status line, the single message shown and whether the main program was
 * started. Failures come from the server itself: unpublished paths give 404, and names ending in
 * "-cut" announce more bytes than are sent.
 */
#include "LoaderFixture.h"

#include "support/ExternalTools.h"
#include "support/PromptRecorder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <memory>

namespace {

// Lets the OS choose a port by listening on port 0 and reads which one it gave; the probe closes
// on return, so the port is only likely free, not reserved. Returns 0 when listening fails.
quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// Readiness test for the server: true once something accepts a loopback connection within 200 ms,
// since a started process is not yet listening.
bool answers(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(200);
}

// Python's own web server, serving a folder; a file whose name ends in "-cut" is announced at
// twice its length and the connection closed after its bytes, as a transfer lost half-way ends.
const char* const ServerScript = R"(import functools, http.server, sys
class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass
    def do_GET(self):
        if not self.path.endswith('-cut'):
            return super().do_GET()
        with open(self.translate_path(self.path), 'rb') as f:
            body = f.read()
        self.send_response(200)
        self.send_header('Content-Length', str(2 * len(body) + 1))
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()
        self.close_connection = True
handler = functools.partial(Handler, directory=sys.argv[2])
http.server.ThreadingHTTPServer(('127.0.0.1', int(sys.argv[1])), handler).serve_forever()
)";

// That server on 127.0.0.1, serving a folder; stopped when destroyed.
class HttpServer {
public:
    explicit HttpServer(const QString& folder)
    {
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        // Leaves m_process null, so running() is false and SetUp's assertion prints this text.
        if (python.isEmpty()) {
            m_problem = QStringLiteral("python3 was not found on the PATH; the HTTP update tests need it "
                                       "(scripts/install-deps.sh installs it).");
            return;
        }
        // Another program may take the port between the probe and the server's start: try again.
        for (int attempt = 0; attempt < 5 && !running(); ++attempt) {
            m_port = freePort();
            // A fresh QProcess each attempt, because a failed attempt's stop() has reset the
            // previous one.
            m_process = std::make_unique<QProcess>();
            m_process->setStandardOutputFile(QProcess::nullDevice());
            m_process->setStandardErrorFile(QProcess::nullDevice());
            m_process->start(
                python, { QStringLiteral("-c"), QString::fromUtf8(ServerScript), QString::number(m_port), folder });
            m_process->waitForStarted(kWaitCeilingMs);
            // Polls every 50 ms until the port answers, the process exits (for example when the
            // port was taken meanwhile), or kWaitCeilingMs passes.
            const QDeadlineTimer deadline(kWaitCeilingMs);
            while (!deadline.hasExpired() && m_process->state() != QProcess::NotRunning && !answers(m_port))
                QThread::msleep(50);
            // An exited process or a silent port counts as a failed attempt: stop() clears
            // m_process, running() turns false and the loop tries another port.
            if (m_process->state() == QProcess::NotRunning || !answers(m_port))
                stop();
        }
        // Reached after five failed attempts, or earlier when one succeeded.
        if (!running())
            m_problem = QStringLiteral("python3's http.server did not start on 127.0.0.1.");
    }
    ~HttpServer() { stop(); }

    bool running() const { return m_process && m_process->state() == QProcess::Running; }
    const QString& problem() const { return m_problem; }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_port); }

private:
    // serve_forever never returns on its own, so the server is killed; waiting up to 5 s reaps the
    // process before the pointer goes. Returns at once when already stopped, so the destructor can
    // call it after a failed start.
    void stop()
    {
        if (!m_process)
            return;
        m_process->kill();
        m_process->waitForFinished(5000);
        m_process.reset();
    }

    // Null when no server runs; running() tests this before the process state.
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    QString m_problem;
};

// The loader's last status line after a run, compared with statuses().back().
const QString Completed = QStringLiteral("Updates completed. Starting main program...");
const QString NothingNew = QStringLiteral("No updates found. Starting main program...");

} // namespace

// The update location is the fixture's update folder, served over HTTP.
class RemoteUpdates : public LoaderTest {
protected:
    static void SetUpTestSuite()
    {
        // The tests' own server must never be reached through a proxy of the environment.
        qputenv("no_proxy", "127.0.0.1,localhost");
        // The folder is made before the server that serves it and released after it in
        // TearDownTestSuite, so the process never serves a removed directory.
        s_folder = std::make_unique<QTemporaryDir>();
        s_server = std::make_unique<HttpServer>(s_folder->path());
    }
    static void TearDownTestSuite()
    {
        s_server.reset();
        s_folder.reset();
    }

    void SetUp() override
    {
        LoaderTest::SetUp();
        // Every test of the suite fails here with the server's reason when python3 or the server
        // is missing.
        ASSERT_TRUE(s_server->running()) << qPrintable(s_server->problem());
        // Each test publishes under a folder of its own on the one server.
        const QString name = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_updateFolder = s_folder->path() + QLatin1Char('/') + name + QLatin1Char('/');
        QDir().mkpath(m_updateFolder);
        writeSettings(s_server->address() + name);
    }

    static std::unique_ptr<QTemporaryDir> s_folder;
    static std::unique_ptr<HttpServer> s_server;
};

std::unique_ptr<QTemporaryDir> RemoteUpdates::s_folder;
std::unique_ptr<HttpServer> RemoteUpdates::s_server;

TEST_F(RemoteUpdates, InstallsPendingUpdatesOnceOnly)
{
    QDir().mkpath(program(QStringLiteral("Reports")));
    // Lists as a server on another system may write them: LF line ends; a name with a blank.
    writeUpdateList("U1\nUpdate 2\n");
    // Both updates write shared.txt; they are applied in list order, so Update 2's text is the one
    // expected afterwards.
    publish(QStringLiteral("U1"), "shared.txt => $(AppPath)\nr.rpt => $(AppPath)\\Reports\n",
        { { QStringLiteral("shared.txt"), "from U1" }, { QStringLiteral("r.rpt"), "report" } });
    publish(QStringLiteral("Update 2"), "shared.txt => $(AppPath)\n",
        { { QStringLiteral("shared.txt"), "from Update 2" } });
    // Longer than either update's text, so a write that kept the old length would leave this
    // text's tail behind.
    writeFile(program(QStringLiteral("shared.txt")), "an older and much longer text that must be gone entirely");

    EXPECT_EQ(runLoader(), 0);

    EXPECT_TRUE(Prompts().boxes.empty());
    EXPECT_EQ(readFile(program(QStringLiteral("shared.txt"))), "from Update 2");
    EXPECT_EQ(readFile(program(QStringLiteral("Reports/r.rpt"))), "report");
    EXPECT_TRUE(recorded(QStringLiteral("U1")));
    EXPECT_TRUE(recorded(QStringLiteral("Update 2")));
    EXPECT_EQ(statuses().back(), Completed);
    ASSERT_EQ(startRecord().starts.size(), 1u);
    EXPECT_EQ(startRecord().starts.front().program, program(QStringLiteral("Bramblecot_Main")));

    // Changes U1 on the server after it was installed; because U1 is recorded, the second run must
    // not fetch it again.
    writeFile(updates(QStringLiteral("U1/r.rpt")), "changed after publishing");
    EXPECT_EQ(runLoader(), 0);
    EXPECT_EQ(readFile(program(QStringLiteral("Reports/r.rpt"))), "report");
    EXPECT_TRUE(statusShown(QStringLiteral("Update U1 already installed.")));
    EXPECT_EQ(statuses().back(), NothingNew);
    EXPECT_EQ(startRecord().starts.size(), 1u);
}

TEST_F(RemoteUpdates, AnOlderUpdateInstalledLaterNeverOverwritesANewerOne)
{
    writeUpdateList("U2\n");
    publish(QStringLiteral("U2"), "shared.txt => $(AppPath)\n", { { QStringLiteral("shared.txt"), "from U2" } });
    ASSERT_EQ(runLoader(), 0);
    // U1 is now listed before U2, so it counts as the older update even though it is installed
    // later.
    writeUpdateList("U1\nU2\n");
    publish(QStringLiteral("U1"), "shared.txt => $(AppPath)\n", { { QStringLiteral("shared.txt"), "from U1" } });

    EXPECT_EQ(runLoader(), 0);

    // U1 is recorded as installed, yet U2's copy of shared.txt stays.
    EXPECT_EQ(readFile(program(QStringLiteral("shared.txt"))), "from U2");
    EXPECT_TRUE(recorded(QStringLiteral("U1")));
}

TEST_F(RemoteUpdates, AFileTheServerDoesNotHaveFailsTheUpdateAndKeepsTheOldFile)
{
    // CRLF line ends here, unlike the LF lists of the first test.
    writeUpdateList("U1\r\n");
    // The file list names gone.txt but no such file is published, so the server answers 404 for
    // it.
    publish(QStringLiteral("U1"), "gone.txt => $(AppPath)\r\n", {});
    writeFile(program(QStringLiteral("gone.txt")), "the installed copy");
    // Hidden files are listed too, so a leftover temporary download under a dot-name would change
    // the list.
    const QStringList before = QDir(program()).entryList(QDir::Files | QDir::Hidden);

    EXPECT_EQ(runLoader(), 1);

    const QString text = onlyMessage();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Cannot fetch <") + s_server->address())) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("404"))) << qPrintable(text);
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n\r\nApplication terminated.")));
    EXPECT_EQ(readFile(program(QStringLiteral("gone.txt"))), "the installed copy");
    EXPECT_EQ(QDir(program()).entryList(QDir::Files | QDir::Hidden), before) << "a partial download was left behind";
    EXPECT_FALSE(recorded(QStringLiteral("U1")));
    EXPECT_TRUE(startRecord().starts.empty());
    EXPECT_EQ(terminations(), 1);
}

// Every file of an update comes in under a temporary name and is renamed into place once whole:
// a transfer lost half-way leaves the installed file as it was and no piece of the new one.
TEST_F(RemoteUpdates, ATransferCutShortLeavesTheInstalledFileWholeAndNoPieceBehind)
{
    writeUpdateList("U1\n");
    // The name ends in "-cut": the script announces 2 × 300000 + 1 = 600001 bytes, sends 300000
    // and closes, so the loader's read ends short.
    publish(QStringLiteral("U1"), "module-cut => $(AppPath)\n", { { QStringLiteral("module-cut"), QByteArray(300000, 'n') } });
    writeFile(program(QStringLiteral("module-cut")), "the installed module");
    const QStringList before = QDir(program()).entryList(QDir::Files | QDir::Hidden);

    EXPECT_EQ(runLoader(), 1);

    const QString text = onlyMessage();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Cannot fetch <") + s_server->address())) << qPrintable(text);
    EXPECT_EQ(readFile(program(QStringLiteral("module-cut"))), "the installed module");
    EXPECT_EQ(QDir(program()).entryList(QDir::Files | QDir::Hidden), before) << "a piece of the download was left behind";
    EXPECT_FALSE(recorded(QStringLiteral("U1")));
    EXPECT_TRUE(startRecord().starts.empty());
}

// A list from the server is held to the size of a list file: an answer larger than 1 MB ends the
// start naming it, whichever list it is, and nothing of the update is installed.
TEST_F(RemoteUpdates, AListLargerThanOneMegabyteEndsTheStart)
{
    // 1 << 20 = 1048576 newlines; with "U1\n" the list is 1048579 bytes, just over the limit,
    // whichever list carries them.
    const QByteArray emptyLines(1 << 20, '\n');
    // First pass pads updates.txt, second pass pads U1/filelist.txt; both reuse this test's
    // folder.
    for (const bool inFileList : { false, true }) {
        SCOPED_TRACE(inFileList ? "filelist.txt" : "updates.txt");
        writeUpdateList(QByteArray("U1\n") + (inFileList ? QByteArray() : emptyLines));
        publish(QStringLiteral("U1"), QByteArray("a.txt => $(AppPath)\n") + (inFileList ? emptyLines : QByteArray()),
            { { QStringLiteral("a.txt"), "a" } });
        // The URL the message must name, which differs between the two passes.
        const QString list = s_server->address()
            + QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
            + (inFileList ? QStringLiteral("/U1/filelist.txt") : QStringLiteral("/updates.txt"));

        EXPECT_EQ(runLoader(), 1);

        EXPECT_EQ(onlyMessage(),
            QStringLiteral("The file <") + list
                + QStringLiteral("> is larger than 1 MB.\r\n\r\nApplication terminated."));
        EXPECT_FALSE(QFile::exists(program(QStringLiteral("a.txt"))));
        EXPECT_FALSE(recorded(QStringLiteral("U1")));
        EXPECT_TRUE(startRecord().starts.empty());
    }
}

TEST_F(RemoteUpdates, AMissingFileListFailsTheUpdate)
{
    // U1 is listed but nothing is published for it, so its filelist.txt answers 404.
    writeUpdateList("U1\r\n");

    EXPECT_EQ(runLoader(), 1);

    EXPECT_TRUE(onlyMessage().startsWith(QStringLiteral("Cannot fetch <") + s_server->address()));
    EXPECT_FALSE(recorded(QStringLiteral("U1")));
    EXPECT_TRUE(startRecord().starts.empty());
}

// Answers for updates.txt that mean "no updates".
class RemoteNoUpdates : public RemoteUpdates, public ::testing::WithParamInterface<const char*> { };

TEST_P(RemoteNoUpdates, StartTheMainProgram)
{
    // A null parameter writes no updates.txt, so the server answers 404; the other cases serve an
    // HTML page or an empty file.
    if (GetParam())
        writeUpdateList(GetParam());

    EXPECT_EQ(runLoader(), 0);

    EXPECT_TRUE(Prompts().boxes.empty());
    EXPECT_EQ(statuses().back(), NothingNew);
    EXPECT_EQ(startRecord().starts.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(RemoteUpdates, RemoteNoUpdates,
    ::testing::Values(nullptr, "<html><body>Not here</body></html>\n", ""),
    [](const ::testing::TestParamInfo<const char*>& caseInfo) {
        // Names the cases from the parameter: null gives NotFound, text starting with '<' gives
        // Page, anything else Empty.
        return std::string(!caseInfo.param ? "NotFound" : *caseInfo.param == '<' ? "Page" : "Empty");
    });

using RemoteServerDown = LoaderTest;

TEST_F(RemoteServerDown, EndsWithAMessageAndStartsNothing)
{
    const quint16 port = freePort(); // nothing listens there
    ASSERT_NE(port, 0);
    // The loader appends updates.txt to this location, as the expected URL below shows.
    writeSettings(QStringLiteral("http://127.0.0.1:%1/updates").arg(port));

    EXPECT_EQ(runLoader(), 1);

    const QString text = onlyMessage();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Cannot fetch <http://127.0.0.1:%1/updates/updates.txt>: ").arg(port)))
        << qPrintable(text);
    EXPECT_TRUE(startRecord().starts.empty());
    EXPECT_EQ(terminations(), 1);
}

TEST_F(RemoteUpdates, ALinkPlantedAsTheDownloadIsNotWrittenThrough)
{
    const QString target = m_root.filePath(QStringLiteral("victim.txt"));
    writeFile(target, "the link's target");
    // a.txt in the program folder is a symbolic link to a file outside it; the loader must refuse
    // to write through it.
    ASSERT_TRUE(QFile::link(target, program(QStringLiteral("a.txt"))));
    writeUpdateList("U1\n");
    publish(QStringLiteral("U1"), "good.txt => $(AppPath)\na.txt => $(AppPath)\n",
        { { QStringLiteral("good.txt"), "good" }, { QStringLiteral("a.txt"), "from the server" } });

    EXPECT_EQ(runLoader(), 1);

    EXPECT_EQ(onlyMessage(),
        QStringLiteral("Cannot write file <") + program(QStringLiteral("a.txt")) + QStringLiteral(">: The file ")
            + program(QStringLiteral("a.txt"))
            + QStringLiteral(" is a symbolic link; it is not written through.\r\n\r\nApplication terminated."));
    EXPECT_EQ(readFile(target), "the link's target");
    EXPECT_TRUE(QFileInfo(program(QStringLiteral("a.txt"))).isSymLink());
    // good.txt precedes a.txt in the file list yet is absent afterwards, so the refusal leaves
    // none of the update installed.
    EXPECT_FALSE(QFile::exists(program(QStringLiteral("good.txt"))));
    EXPECT_FALSE(recorded(QStringLiteral("U1")));
}

// A download carries no mode: a file it replaces keeps its own, a new one is its owner's only.
TEST_F(RemoteUpdates, ADownloadKeepsTheReplacedFilesModeAndANewOneIsOwnerOnly)
{
    writeUpdateList("U1\n");
    publish(QStringLiteral("U1"), "tool.sh => $(AppPath)\nnew.txt => $(AppPath)\n",
        { { QStringLiteral("tool.sh"), "#!/bin/sh\necho new\n" }, { QStringLiteral("new.txt"), "new" } });
    writeFile(program(QStringLiteral("tool.sh")), "#!/bin/sh\necho old\n");
    // Owner read, write and execute; group read and execute; nothing for others.
    const QFileDevice::Permissions runnable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadGroup | QFileDevice::ExeGroup;
    ASSERT_TRUE(QFile::setPermissions(program(QStringLiteral("tool.sh")), runnable));

    EXPECT_EQ(runLoader(), 0);

    const auto ownerAndOthers = [](const QString& path) {
        // The User bits describe the current user rather than the file's owner, so they are masked
        // out to keep the comparison independent of who runs the test.
        return QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    };
    EXPECT_EQ(readFile(program(QStringLiteral("tool.sh"))), "#!/bin/sh\necho new\n");
    EXPECT_EQ(ownerAndOthers(program(QStringLiteral("tool.sh"))), runnable);
    // A file with no earlier copy ends with owner read and write only, nothing for group or
    // others.
    EXPECT_EQ(ownerAndOthers(program(QStringLiteral("new.txt"))), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
