/*
 * Gives the loader tests a temporary program folder with an Images subfolder, an update folder,
 * and a settings file that points updates at the update folder. SetUp saves and replaces the main
 * path, the application title and the process starter, and clears the update records in the
 * per-user settings store. Every loader run resets the recorders, builds a new window, collects
 * its status texts and returns RunLoader's result. Helpers publish update files, read and write
 * files, set and read update records, and read back the statuses, the recorded starts, the
 * terminations and the single error message. TearDown drops the window and puts the saved values
 * back.
 */
#include "LoaderFixture.h"

#include "core/AppInfo.h"
#include "loader/LoaderWindow.h"
#include "loader/modFunctions.h"
#include "support/PromptRecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <numeric>

namespace {

// Stands in as the process starter: instead of starting anything it records each start, together
// with the sum of the sleeps recorded so far, so a test can see how long the loader waited first.
class RecordingStarter final : public ProcessStarter {
public:
    explicit RecordingStarter(std::shared_ptr<StartRecord> record)
        : m_record(std::move(record))
    {
    }
    bool startDetached(const QString& program, const QStringList& arguments, const QString& workingFolder) override
    {
        m_record->starts.push_back(
            { program, arguments, workingFolder, std::accumulate(Sleeps().begin(), Sleeps().end(), 0) });
        // Reports whatever the shared record's succeed flag says, so a test can make starting
        // fail.
        return m_record->succeed;
    }

private:
    // Shared with the fixture, which keeps reading the record after the starter is handed to
    // Platform.
    std::shared_ptr<StartRecord> m_record;
};

// The per-user store of this test program, away from the user's own and from the other test
// programs that ctest runs at the same time.
QSettings loaderStore()
{
    // Both statics live for the whole test program, so the store's path is redirected once, on the
    // first call, and stays redirected.
    static QTemporaryDir storeFolder;
    static const bool redirected = [] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, storeFolder.path());
        return true;
    }();
    (void)redirected;
    return QSettings(QStringLiteral("Bramblecot"), QStringLiteral("Bramblecot"));
}

} // namespace

LoaderTest::LoaderTest() = default;
LoaderTest::~LoaderTest() = default;

void LoaderTest::SetUp()
{
    ASSERT_TRUE(m_root.isValid());
    // The trailing slash lets later paths be built by plain concatenation.
    m_programFolder = m_root.filePath(QStringLiteral("program")) + QLatin1Char('/');
    m_updateFolder = m_root.filePath(QStringLiteral("updates")) + QLatin1Char('/');
    QDir().mkpath(m_programFolder + QStringLiteral("Images"));
    QDir().mkpath(m_updateFolder);
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRAMBLECOT_SOURCE_DIR "/program_files/Images/gun.jpg"),
        m_programFolder + QStringLiteral("Images/gun.jpg")));
    writeSettings(updates());

    // Saved here and restored in TearDown, so the next test starts with the earlier values.
    m_previousMainPath = GetMainPath();
    m_previousTitle = ApplicationTitle();
    SetMainPath(m_programFolder);
    SetApplicationTitle(QStringLiteral("Bramblecot"));
    QSettings store = loaderStore();
    // Removes the update records left by earlier tests, so each test starts with none.
    store.remove(QStringLiteral("Updates"));
    // Stops the test unless the store file lies under the temporary folder.
    ASSERT_TRUE(store.fileName().startsWith(QDir::tempPath())) << qPrintable(store.fileName());

    Prompts().clear();
    m_starts = std::make_shared<StartRecord>();
    Platform::setProcesses(std::make_unique<RecordingStarter>(m_starts));
    // The baseline from which terminations() counts.
    m_terminationsBefore = Terminations().calls;
}

void LoaderTest::TearDown()
{
    m_window.reset();
    Platform::setProcesses(nullptr);
    SetMainPath(m_previousMainPath);
    SetApplicationTitle(m_previousTitle);
}

int LoaderTest::runLoader()
{
    // Every run resets the statuses, the starts, the prompts, the sleeps and the termination
    // baseline, so a test can run the loader more than once and check each run alone.
    m_statuses.clear();
    m_starts->starts.clear();
    Prompts().clear();
    Sleeps().clear();
    m_terminationsBefore = Terminations().calls;
    m_window = std::make_unique<LoaderWindow>();
    // Connected before RunLoader, so the very first status is captured.
    QObject::connect(m_window.get(), &LoaderWindow::statusChanged, m_window.get(),
        [this](const QString& text) { m_statuses.push_back(text); });
    return RunLoader(*m_window);
}

void LoaderTest::writeSettings(const QString& updateLocation)
{
    // toHtmlEscaped escapes characters such as & and <, so the folder path can't break the XML.
    writeFile(m_programFolder + QStringLiteral("Settings.xml"),
        QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Settings>\n    <Update_Location>")
            + updateLocation.toHtmlEscaped().toUtf8() + QByteArrayLiteral("</Update_Location>\n</Settings>\n"));
}

void LoaderTest::writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    file.write(content);
}

QByteArray LoaderTest::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<missing>");
    return file.readAll();
}

void LoaderTest::publish(
    const QString& update, const QByteArray& fileList, const std::vector<std::pair<QString, QByteArray>>& files)
{
    // Each update gets its own subfolder holding filelist.txt and the listed files.
    writeFile(m_updateFolder + update + QStringLiteral("/filelist.txt"), fileList);
    for (const auto& [name, content] : files)
        writeFile(m_updateFolder + update + QLatin1Char('/') + name, content);
}

void LoaderTest::writeUpdateList(const QByteArray& content)
{
    writeFile(m_updateFolder + QStringLiteral("updates.txt"), content);
}

bool LoaderTest::recorded(const QString& update)
{
    // True only when the stored text is exactly "True", the text record writes.
    return loaderStore().value(QStringLiteral("Updates/") + update).toString() == QStringLiteral("True");
}

void LoaderTest::record(const QString& update)
{
    loaderStore().setValue(QStringLiteral("Updates/") + update, QStringLiteral("True"));
}

bool LoaderTest::statusShown(const QString& text) const { return statusIndex(text) >= 0; }

qsizetype LoaderTest::statusIndex(const QString& text) const
{
    const auto it = std::find(m_statuses.begin(), m_statuses.end(), text);
    // Index of the first matching status, or -1 when none matches.
    return it == m_statuses.end() ? -1 : it - m_statuses.begin();
}

int LoaderTest::terminations() const { return Terminations().calls - m_terminationsBefore; }

// Expects exactly one recorded box, an Error with OK and an exclamation; it returns the first
// box's text even when there are more, and an empty string when there are none.
QString LoaderTest::onlyMessage() const
{
    EXPECT_EQ(Prompts().boxes.size(), 1u);
    if (Prompts().boxes.empty())
        return QString();
    const PromptRecorder::Box& box = Prompts().boxes.front();
    EXPECT_EQ(box.title, QStringLiteral("Error"));
    EXPECT_EQ(box.style, MsgBox::OKOnly | MsgBox::Exclamation);
    return box.text;
}
