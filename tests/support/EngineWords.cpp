#include "support/EngineWords.h"

#include <QRegularExpression>

QString EngineWordsIn(const QString& text)
{
    // What SQLite and PostgreSQL (and libpq) say of refused and broken statements, and where a
    // server is: none of it is a clerk's to act on.
    static const QRegularExpression words(
        QStringLiteral("FOREIGN KEY|constraint|violates|SQLSTATE|\\(\\d{2}[0-9A-Z]{3}\\)|\\bserver\\b|socket|"
                       "terminat|\\bFATAL\\b|\\bport\\b|127\\.0\\.0\\.1|localhost|libpq|relation \"|tuple"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch found = words.match(text);
    if (found.hasMatch())
        return found.captured(0);
    const QString port = qEnvironmentVariable("PGPORT");
    if (!port.isEmpty() && text.contains(QLatin1Char(':') + port))
        return port;
    return {};
}
