#include "cases/PersonText.h"

#include "core/Database.h"
#include "core/Recordset.h"
#include "core/SqlText.h"

#include <QRegularExpression>
#include <QStringList>

PersonName SplitFullName(const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    PersonName name;
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        // "Last, First Middle", as a list of names is written: the last name may be of several
        // words ("de la Cruz, Juan"), and it is all that stands before the comma.
        name.lastName = text.left(comma).split(blanks, Qt::SkipEmptyParts).join(QLatin1Char(' '));
        // A further comma (before a suffix, say) sticks to no name.
        static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
        const QStringList given = text.mid(comma + 1).split(separators, Qt::SkipEmptyParts);
        if (!given.isEmpty()) {
            name.firstName = given.first();
            name.middleName = given.mid(1).join(QLatin1Char(' '));
        }
        return name;
    }
    const QStringList words = text.split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return name;
    name.firstName = words.first();
    if (words.size() > 1) {
        name.lastName = words.last();
        name.middleName = words.mid(1, words.size() - 2).join(QLatin1Char(' '));
    }
    return name;
}

AddressFields SplitAddressText(const QString& text, const StateFinder& findState)
{
    const QStringList parts = text.split(QLatin1Char(','));
    const auto part = [&parts](int index) -> std::optional<QString> {
        if (index >= parts.size())
            return std::nullopt;
        const QString trimmed = parts.at(index).trimmed();
        return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    };
    AddressFields fields;
    fields.street = parts.first().trimmed();
    fields.city = part(1);
    if (const std::optional<QString> state = part(2)) {
        const int stateID = findState ? findState(*state) : 0;
        fields.stateID = stateID > 0 ? stateID : 0;
        if (stateID <= 0)
            fields.otherState = *state;
    }
    fields.zip = part(3);
    return fields;
}

int FindStateByNameOrCode(const QString& text, int countryID)
{
    const QString q = SQLString(text);
    QString sql = QStringLiteral("SELECT State_ID, CASE WHEN State_Name = %1 THEN 1 ELSE 0 END FROM States WHERE "
                                 "(State_Name = %1 OR State_Code = %1)")
                      .arg(q);
    // Within the chosen country a name of another country's state finds nothing, so the text
    // goes to Other State rather than pairing the address with a state across a border.
    if (countryID > 0)
        sql += QStringLiteral(" AND Country_ID = %1").arg(countryID);
    // A name and a code may both match: the name wins; a code of several states chooses none.
    sql += QStringLiteral(" ORDER BY 2 DESC, State_ID LIMIT 2");
    // A read that failed has been reported; the text then goes to Other State, as one naming no
    // state does, and nothing is chosen on its account.
    RecordsetRead rows = OpenRecordset(sql, false);
    if (rows.failed())
        return 0;
    if (rows->recordCount() >= 1 && (rows->recordCount() == 1 || rows->valueAt(0, 1).toInt() == 1))
        return rows->valueAt(0, 0).toInt();
    return 0;
}
