/*
 * Turns an update location's lists into file copies. GetUpdateList must run first, since it fills
 * the update names that InstallUpdates walks from the last line back. An update already recorded
 * only adds its destination files to m_copiedFiles. A new update has its file list parsed by
 * ParseUpdateFileLine, filtered against m_copiedFiles, checked in full, then copied through the
 * source and recorded. So within a run, a destination claimed by a later-listed update is never
 * written by an earlier one.
 */
#include "loader/UpdateInstaller.h"

#include "core/AppError.h"
#include "core/AppInfo.h"
#include "core/RegistrySettings.h"
#include "core/SqlText.h"
#include "core/TextUtilities.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace {

const QString UpdatesSection = QStringLiteral("Updates");
const QString AppPathMacro = QStringLiteral("$(AppPath)");
const QString Arrow = QStringLiteral("=>");

// Splits at '/' only, which is enough because callers replace backslashes first; a name such as
// "..x" is not a component and passes.
bool climbsUp(const QString& path) { return path.split(QLatin1Char('/')).contains(QStringLiteral("..")); }

bool isInside(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(AddBackslash(folder));
}

QString leavesItsFolder(const QString& line)
{
    return QStringLiteral("The line ") + AngleQuote(line)
        + QStringLiteral(" leads outside the program folder or the folder it names; an update file may not go there.");
}

} // namespace

QStringList ListLines(const QString& text, const QString& listName, bool lenient)
{
    QStringList lines;
    int number = 0;
    for (const QString& line : SplitLines(text)) {
        ++number;
        // A UTF-8 character takes at most three bytes per UTF-16 unit: short lines need no count.
        if (line.size() * 3 > kMaxListLineBytes) {
            const qsizetype bytes = line.toUtf8().size();
            if (bytes > kMaxListLineBytes) {
                // The skipped line was still counted, so numbers in later reports match the file's
                // own lines, blank ones included.
                if (lenient)
                    continue;
                RaiseToReport(QStringLiteral("Line ") + QString::number(number) + QStringLiteral(" of ")
                    + AngleQuote(listName) + QStringLiteral(" is ") + QString::number(bytes)
                    + QStringLiteral(" bytes long; a line of an update list names a file and can be at most ")
                    + QString::number(kMaxListLineBytes) + QStringLiteral(" bytes long."));
            }
        }
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines;
}

std::optional<UpdateFileLine> ParseUpdateFileLine(const QString& line, const QString& mainPath, QString& failure)
{
    // The first "=>" splits the line, so a name cannot contain one but a destination could.
    const qsizetype arrow = line.indexOf(Arrow);
    if (arrow < 0) {
        failure = QStringLiteral("The line ") + AngleQuote(line)
            + QStringLiteral(" has no \"=>\" between a file name and its destination.");
        return std::nullopt;
    }
    UpdateFileLine result;
    result.name = line.left(arrow).trimmed().replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString destination = line.mid(arrow + Arrow.size()).trimmed().replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (result.name.isEmpty()) {
        failure = QStringLiteral("The line ") + AngleQuote(line) + QStringLiteral(" names no file.");
        return std::nullopt;
    }
    // Whatever a ".." would reach, the list's author can name plainly; it is refused outright
    // rather than cleaned away.
    if (climbsUp(result.name) || climbsUp(destination)) {
        failure = leavesItsFolder(line);
        return std::nullopt;
    }
    // Example with mainPath "/opt/app/": "tool => $(AppPath)\bin" gives destination
    // "/opt/app/bin", file "/opt/app/bin/tool" and base "/opt/app". An empty destination is not
    // absolute and is refused below.
    if (destination.compare(AppPathMacro, Qt::CaseInsensitive) == 0) {
        destination = mainPath;
        result.baseFolder = mainPath;
    } else if (destination.startsWith(AppPathMacro + QLatin1Char('/'), Qt::CaseInsensitive)) {
        destination = mainPath + destination.mid(AppPathMacro.size() + 1);
        result.baseFolder = mainPath;
    } else if (QDir::isAbsolutePath(destination)) {
        // An absolute destination is its own base, so the file must land within that folder.
        result.baseFolder = destination;
    } else {
        // A relative folder would depend on where the loader happened to be started from.
        failure = QStringLiteral("The destination ") + AngleQuote(destination) + QStringLiteral(" of file ")
            + AngleQuote(result.name) + QStringLiteral(" is neither $(AppPath) nor an absolute folder.");
        return std::nullopt;
    }
    result.destinationFolder = destination;
    // cleanPath removes "." parts and doubled slashes; ".." was refused above, so nothing climbs
    // here.
    result.destinationFile = QDir::cleanPath(AddBackslash(destination) + result.name);
    result.baseFolder = QDir::cleanPath(result.baseFolder);
    // A name of "." would clean to the base folder itself; that is refused along with anything
    // outside it.
    if (!isInside(result.destinationFile, result.baseFolder) || result.destinationFile == result.baseFolder) {
        failure = leavesItsFolder(line);
        return std::nullopt;
    }
    return result;
}

UpdateInstaller::UpdateInstaller(const UpdateSource& source, StatusSink status)
    : m_source(source)
    , m_status(std::move(status))
{
}

bool UpdateInstaller::IsInstalled(const QString& update)
{
    // A missing value reads as "False"; only "True", in any letter case, counts as installed.
    return RegistrySettings::value(UpdatesSection, update, QStringLiteral("False"))
               .compare(QStringLiteral("True"), Qt::CaseInsensitive)
        == 0;
}

bool UpdateInstaller::GetUpdateList()
{
    const std::optional<QString> text = m_source.readUpdateList();
    if (!text)
        return false;
    m_updateList = ListLines(*text, m_source.updateListName());
    return true;
}

bool UpdateInstaller::InstallUpdates()
{
    bool installedAny = false;
    // Last line first: the newest update claims its destinations in m_copiedFiles before any older
    // one is looked at.
    for (auto it = m_updateList.crbegin(); it != m_updateList.crend(); ++it) {
        const QString& update = *it;
        m_status(QStringLiteral("Checking update ") + update + QStringLiteral("..."));
        if (IsInstalled(update)) {
            m_status(QStringLiteral("Update ") + update + QStringLiteral(" already installed."));
            // Nothing is copied, but its files are claimed, so older updates installed later in
            // this loop leave them alone.
            NoteInstalledFiles(update);
            continue;
        }
        m_status(QStringLiteral("Preparing to install update ") + update + QStringLiteral("..."));
        InstallUpdate(update);
        // Recorded only after InstallUpdate returns; a raise inside it skips this line, so the
        // update is tried again on the next start.
        RegistrySettings::setValue(UpdatesSection, update, QStringLiteral("True"));
        installedAny = true;
    }
    return installedAny;
}

std::vector<UpdateFileLine> UpdateInstaller::GetFileList(const QString& update, const QString& text, bool lenient) const
{
    std::vector<UpdateFileLine> files;
    for (const QString& line : ListLines(text, m_source.fileListName(update), lenient)) {
        QString failure;
        std::optional<UpdateFileLine> file = ParseUpdateFileLine(line, GetMainPath(), failure);
        if (file)
            files.push_back(*file);
        else if (!lenient)
            RaiseToReport(
                QStringLiteral("Update ") + AngleQuote(update) + QStringLiteral(" cannot be installed. ") + failure);
    }
    return files;
}

void UpdateInstaller::RemoveLeftovers(const std::vector<UpdateFileLine>& files)
{
    // Grouped by folder, so each folder's entries are listed once for all the files bound there.
    QHash<QString, QStringList> byFolder;
    for (const UpdateFileLine& file : files) {
        const QFileInfo destination(file.destinationFile);
        byFolder[destination.absolutePath()].append(destination.fileName());
    }
    for (auto it = byFolder.cbegin(); it != byFolder.cend(); ++it)
        RemoveStagingLeftovers(it.key(), it.value());
}

void UpdateInstaller::NoteInstalledFiles(const QString& update)
{
    // A newer update installed on an earlier start still owns its files: an older update that is
    // installed only now must not overwrite them.
    const std::optional<QString> text = m_source.tryReadFileList(update);
    // An installed update whose list cannot be read claims no files, so older updates may then
    // write them.
    if (!text)
        return;
    const std::vector<UpdateFileLine> files = GetFileList(update, *text, true);
    RemoveLeftovers(files);
    for (const UpdateFileLine& file : files)
        m_copiedFiles.insert(file.destinationFile);
}

void UpdateInstaller::InstallUpdate(const QString& update)
{
    std::vector<UpdateFileLine> pending;
    // A working copy that also drops a second line of this same list naming an already planned
    // destination, so the first line wins; m_copiedFiles grows only as files are written.
    QSet<QString> planned = m_copiedFiles;
    const std::vector<UpdateFileLine> files = GetFileList(update, m_source.readFileList(update), false);
    // An earlier start that was cut off while installing this update left its temporary files.
    RemoveLeftovers(files);
    for (const UpdateFileLine& file : files) {
        if (planned.contains(file.destinationFile))
            continue;
        planned.insert(file.destinationFile);
        pending.push_back(file);
    }
    // Whatever can be known wrong is found before the first file of the update is written.
    for (const UpdateFileLine& file : pending) {
        // Every pending file is checked before the loop below writes anything; the first failure
        // raises with nothing of this update copied.
        m_source.checkFile(update, file.name, file.destinationFile);
        CheckStaysInside(update, file);
    }
    for (const UpdateFileLine& file : pending) {
        CopyUpdateFile(update, file);
        m_copiedFiles.insert(file.destinationFile);
    }
}

void UpdateInstaller::CheckStaysInside(const QString& update, const UpdateFileLine& file)
{
    // A folder inside the base that is a symbolic link to somewhere else would carry the file
    // out of it, whatever the line's text says.
    const QString base = QFileInfo(file.baseFolder).canonicalFilePath();
    // canonicalFilePath resolves every link and is empty for a path that does not exist.
    const QString folder = QFileInfo(QFileInfo(file.destinationFile).absolutePath()).canonicalFilePath();
    if (base.isEmpty() || folder.isEmpty())
        return; // a missing folder is the copy's own failure
    // Both sides are canonical here, so a link anywhere in the destination's folder chain is
    // judged by where it really points.
    if (!isInside(folder, base))
        RaiseToReport(QStringLiteral("Update ") + AngleQuote(update)
            + QStringLiteral(" cannot be installed. The folder ")
            + AngleQuote(QFileInfo(file.destinationFile).absolutePath()) + QStringLiteral(" of file ")
            + AngleQuote(file.name) + QStringLiteral(" leads outside ") + AngleQuote(file.baseFolder)
            + QStringLiteral(" through a symbolic link."));
}

void UpdateInstaller::CopyUpdateFile(const QString& update, const UpdateFileLine& file)
{
    m_status(QStringLiteral("Loading file ") + file.name + QStringLiteral("..."));
    m_source.installFile(update, file.name, file.destinationFile);
}
