/*
 * Reads the Settings.xml of the program folder into one process-wide list of databases, keeps the
 * 1-based index of the one in use, and reads a settings file's update location. ReadDBsFromXML
 * clears the list and appends one entry per Database element; each failed check sets a message and
 * raises, and its catch shows that message in the error dialog, so entries appended before the
 * failure stay. LoadDatabases calls it, then chooses the entry whose display name matches the
 * remembered registry value, else the first. The update-location readers return their failures as
 * text instead.
 */
#include "core/DatabaseList.h"

#include "core/Actions.h"
#include "core/AppInfo.h"
#include "core/BoundedFiles.h"
#include "core/ErrorReport.h"
#include "core/RegistrySettings.h"
#include "core/SqlText.h"

#include <QDomDocument>
#include <QFileInfo>

namespace {
// Shared state: DBList and CurrentDB hand out references, so callers may change both directly.
std::vector<DatabaseEntry> s_list;
// 0 means no database chosen; DatabaseAt(0) gives nullptr.
int s_current = 0;

// `found` tells an absent element from an empty one: `<Server/>` gives "" with found true, which
// the completeness check in ReadDBsFromXML accepts.
QString childText(const QDomElement& element, const QString& name, bool& found)
{
    const QDomElement child = element.firstChildElement(name);
    found = !child.isNull();
    // Trimmed: a pretty-printed file would otherwise name no server.
    return child.text().trimmed();
}
} // namespace

std::vector<DatabaseEntry>& DBList()
{
    return s_list;
}

int DBCount()
{
    return static_cast<int>(s_list.size());
}

int& CurrentDB()
{
    return s_current;
}

const DatabaseEntry* DatabaseAt(int index)
{
    // With 3 entries, indexes 1..3 map to s_list[0..2]; 0, 4 or a negative index give nullptr.
    if (index < 1 || index > DBCount())
        return nullptr;
    return &s_list[static_cast<size_t>(index - 1)];
}

void ReadDBsFromXML()
{
    // Declared outside the try so the catch can show it; a throw before any message is set shows
    // an empty one.
    QString message;
    try {
        const QString path = GetMainPath() + QStringLiteral("Settings.xml");
        if (!QFileInfo::exists(path)) {
            message = QStringLiteral("Cannot find Settings file ") + AngleQuote(path);
            RaiseToReport(QStringLiteral("Cannot find Settings file"));
        }
        QDomDocument document;
        // Cleared only once the file is known to exist, so a missing file leaves the earlier list
        // as it was.
        s_list.clear();
        // A file that cannot be read or parsed gives no entries; the dialog says what is wrong with
        // it, so that whoever keeps the workstation can mend it, and the program goes on with an
        // empty list.
        QByteArray content;
        QString why;
        const BoundedOpen read = ReadBoundedFile(path, kMaxListFileBytes, content, why);
        if (read == BoundedOpen::Refused) {
            message = QStringLiteral("Settings file ") + AngleQuote(path) + QLatin1Char(' ') + why + QLatin1Char('.');
            RaiseToReport(QStringLiteral("Cannot read Settings file"));
        }
        if (read == BoundedOpen::Failed) {
            message = QStringLiteral("Cannot read Settings file ") + AngleQuote(path) + QStringLiteral(": ") + why
                + QLatin1Char('.');
            RaiseToReport(QStringLiteral("Cannot read Settings file"));
        }
        // Empty or whitespace-only content gets its own message instead of the parser's.
        if (content.trimmed().isEmpty()) {
            message = QStringLiteral("Settings file ") + AngleQuote(path) + QStringLiteral(" is empty.");
            RaiseToReport(QStringLiteral("Settings file is empty"));
        }
        QString parseError;
        int line = 0;
        int column = 0;
        if (!document.setContent(content, &parseError, &line, &column)) {
            message = QStringLiteral("Settings file %1 is not a valid XML document: %2 (line %3, column %4).")
                          .arg(AngleQuote(path), parseError)
                          .arg(line)
                          .arg(column);
            RaiseToReport(QStringLiteral("Settings file is not a valid XML document"));
        }
        // Matches Database elements at any depth, in document order; that order gives the 1-based
        // indexes.
        const QDomNodeList nodes = document.elementsByTagName(QStringLiteral("Database"));
        // A well-formed file that names no database would otherwise only be told by the empty
        // list's "Subscript out of range".
        if (nodes.isEmpty()) {
            message
                = QStringLiteral("The settings file ") + AngleQuote(path) + QStringLiteral(" has no Database element.");
            RaiseToReport(QStringLiteral("Settings file lists no database"));
        }
        for (int i = 0; i < nodes.count(); ++i) {
            const QDomElement element = nodes.at(i).toElement();
            bool hasServer = false;
            bool hasName = false;
            DatabaseEntry entry;
            entry.Server = childText(element, QStringLiteral("Server"), hasServer);
            entry.DatabaseName = childText(element, QStringLiteral("Database_Name"), hasName);
            bool hasEngine = false;
            entry.EngineName = childText(element, QStringLiteral("Engine"), hasEngine);
            // Engine is optional and stays "" when absent. The message names one missing element:
            // with Server present it names Database_Name, otherwise Server, e.g. "...has no Server
            // element in its Database element 3."
            if (!hasServer || !hasName) {
                message
                    = QStringLiteral("The settings file %1 has no %2 element in its Database element %3.")
                          .arg(AngleQuote(path), hasServer ? QStringLiteral("Database_Name") : QStringLiteral("Server"))
                          .arg(i + 1);
                RaiseToReport(QStringLiteral("Settings file has an incomplete Database element"));
            }
            // The text LoadDatabases compares with the remembered registry value, e.g. "Sales on
            // srv1".
            entry.DisplayName = entry.DatabaseName + QStringLiteral(" on ") + entry.Server;
            s_list.push_back(entry);
        }
    } catch (...) {
        // The caught exception is handed on before ShowError, together with the message built
        // above.
        SetPendingError(std::current_exception());
        ShowError(QString(), message, QStringLiteral("modStart::ReadDBsFromXML"));
    }
}

void LoadDatabases()
{
    try {
        ReadDBsFromXML();
        const QString remembered = RegistrySettings::value(QStringLiteral("Options"), QStringLiteral("DBOnServer"));
        if (!remembered.isEmpty()) {
            for (int i = 1; i <= DBCount(); ++i) {
                // Case-insensitive; the first match wins and the registry value is left as it is.
                if (DatabaseAt(i)->DisplayName.compare(remembered, Qt::CaseInsensitive) == 0) {
                    s_current = i;
                    return;
                }
            }
        }
        // An empty list is reported through the catch below; s_current keeps its earlier value.
        if (DBCount() == 0)
            throw AppError(ErrSubscriptOutOfRange, QStringLiteral("Subscript out of range"), ApplicationTitle());
        s_current = 1;
        // The fallback is remembered, so the next start chooses the same entry.
        RegistrySettings::setValue(QStringLiteral("Options"), QStringLiteral("DBOnServer"), DatabaseAt(1)->DisplayName);
    } catch (...) {
        SetPendingError(std::current_exception());
        ShowError(QString(), QString(), QStringLiteral("modStart::LoadDatabases"));
    }
}

QString ReadUpdateLocation(const QString& settingsFile)
{
    QString location;
    QString failure;
    // Drops the failure text: a failure and an empty element both give "".
    return ReadUpdateLocation(settingsFile, location, failure) ? location : QString();
}

bool ReadUpdateLocation(const QString& settingsFile, QString& location, QString& failure)
{
    // Cleared first, so every failing return leaves `location` empty.
    location.clear();
    // Only the file name; the Refused message below names the whole path instead.
    const QString shownName = AngleQuote(QFileInfo(settingsFile).fileName());
    QByteArray content;
    QString why;
    const BoundedOpen read = ReadBoundedFile(settingsFile, kMaxListFileBytes, content, why);
    if (read == BoundedOpen::Refused) {
        failure
            = QStringLiteral("Settings file ") + AngleQuote(settingsFile) + QLatin1Char(' ') + why + QLatin1Char('.');
        return false;
    }
    if (read == BoundedOpen::Failed) {
        failure
            = QStringLiteral("Cannot open Settings file ") + shownName + QStringLiteral(": ") + why + QLatin1Char('.');
        return false;
    }
    QDomDocument document;
    QString parseError;
    int line = 0;
    int column = 0;
    if (!document.setContent(content, &parseError, &line, &column)) {
        failure = QStringLiteral("Settings file %1 is not a valid XML document: %2 (line %3, column %4).")
                      .arg(shownName, parseError)
                      .arg(line)
                      .arg(column);
        return false;
    }
    // The first element of that name anywhere in the document, as "//Update_Location" selects it.
    const QDomNodeList nodes = document.elementsByTagName(QStringLiteral("Update_Location"));
    if (nodes.isEmpty()) {
        failure = QStringLiteral("Settings file ") + shownName + QStringLiteral(" has no Update_Location element.");
        return false;
    }
    // Only the first match is used; a present but empty element succeeds with an empty location.
    location = nodes.at(0).toElement().text().trimmed();
    return true;
}
