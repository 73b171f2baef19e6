#include "support/OwnCluster.h"

#include "support/ExternalTools.h"
#include "support/TestDatabase.h"

#include "core/Connection.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace {

const QString kScript = QStringLiteral(BRAMBLECOT_SOURCE_DIR "/scripts/pg-cluster.sh");
const QString kPgCtl = QStringLiteral("/usr/lib/postgresql/15/bin/pg_ctl");

// Runs a line of bash with the cluster script as $1 (and the arguments as $2...); its output.
QString script(const QString& line, const QStringList& arguments = {})
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("bash"),
        QStringList { QStringLiteral("-c"), line, QStringLiteral("bash"), kScript } + arguments);
    WaitUntilEnded(process);
    return QString::fromUtf8(process.readAll());
}

} // namespace

OwnCluster::OwnCluster()
    : m_sharedHost(qEnvironmentVariable("PGHOST"))
    , m_sharedPort(qEnvironmentVariable("PGPORT"))
{
    const QString started = script(
        QStringLiteral("source \"$1\" start && echo \"$PGHOST|$PGPORT|$BRAMBLECOT_PG_BASE|$BRAMBLECOT_PG_OWNER\""));
    const QStringList parts = started.trimmed().split(QLatin1Char('\n')).last().split(QLatin1Char('|'));
    if (parts.size() != 4) {
        m_failure = started;
        return;
    }
    m_base = parts[2];
    m_owner = parts[3];
    qputenv("PGHOST", parts[0].toUtf8());
    qputenv("PGPORT", parts[1].toUtf8());
}

OwnCluster::~OwnCluster()
{
    if (m_base.isEmpty())
        return;
    script(QStringLiteral("bash \"$1\" stop \"$2\" \"$3\""), { m_base, m_owner });
    qputenv("PGHOST", m_sharedHost.toUtf8());
    qputenv("PGPORT", m_sharedPort.toUtf8());
}

QString OwnCluster::pgCtl(const QString& mode, const QStringList& options)
{
    QStringList command
        = QStringList { kPgCtl, QStringLiteral("-D"), m_base + QStringLiteral("/data"), QStringLiteral("-w") } + options
        + QStringList { mode };
    if (m_owner == QLatin1String("postgres") && DatabaseConnection::operatingSystemUser() != m_owner)
        command = QStringList { QStringLiteral("-u"), m_owner, QStringLiteral("--") } + command;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QString program = command.first() == kPgCtl ? command.takeFirst() : QStringLiteral("runuser");
    // The server account may not enter the test's working folder (a checkout only its owner may
    // enter); the server must not start from there.
    process.setWorkingDirectory(QStringLiteral("/"));
    process.start(program, command);
    if (!WaitUntilEnded(process) || process.exitCode() != 0)
        return QString::fromUtf8(process.readAll()) + QStringLiteral(" (pg_ctl ") + mode + QLatin1Char(')');
    return {};
}

QString OwnCluster::stopImmediately()
{
    ClusterExec({ QStringLiteral("CHECKPOINT") });
    return pgCtl(QStringLiteral("stop"), { QStringLiteral("-m"), QStringLiteral("immediate") });
}

QString OwnCluster::start()
{
    // With the options the script started it with, which the server keeps in its data folder:
    // the program and its quoted arguments, the data folder first.
    QFile options(m_base + QStringLiteral("/data/postmaster.opts"));
    if (!options.open(QIODevice::ReadOnly))
        return QStringLiteral("The server's options cannot be read: ") + options.errorString();
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
    QStringList arguments;
    for (const QRegularExpressionMatch& argument : quoted.globalMatch(QString::fromUtf8(options.readAll())))
        arguments << argument.captured(1);
    arguments = arguments.mid(2); // "-D" and the data folder, which pg_ctl gives
    return pgCtl(QStringLiteral("start"),
        { QStringLiteral("-l"), m_base + QStringLiteral("/log/server.log"), QStringLiteral("-o"),
            arguments.join(QLatin1Char(' ')) });
}

QString OwnCluster::restartImmediately()
{
    ClusterExec({ QStringLiteral("CHECKPOINT") });
    return pgCtl(QStringLiteral("restart"),
        { QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-l"),
            m_base + QStringLiteral("/log/server.log") });
}
