/*
 * Reads scanned barcodes (a kind letter, a dash, then a record number), turns them into displayed
 * values through the database, and plans bulk item actions from the resolved rows. One fixed table
 * of six kinds ties each letter to its source, identity column, value expression and form, and
 * both the parsing and the generated resolve procedure walk it. ResolveScannedCodes reads every
 * code, gathers each kind's distinct identities, makes at most one lookup call and writes the
 * values back in input order. LookUpScannedRecords calls usp_Evd_Resolve_Barcodes, so
 * RegisterScannedCodesProcedure must have run first.
 */
#include "custody/ScannedCodes.h"

#include "core/Database.h"
#include "core/EngineFacts.h"
#include "core/ProcedureCatalogue.h"
#include "core/RecordCodes.h"
#include "core/Recordset.h"
#include "core/SqlText.h"

#include <algorithm>
#include <array>

namespace {

// The table's order is the order in which prefixes are tried and the order of the SELECTs in the
// resolve procedure.
const std::array<ScannedKindFacts, 6>& kinds()
{
    static const std::array<ScannedKindFacts, 6> facts { {
        { ScannedKind::Case, QLatin1Char('C'), "Case", "Cases", "Case_ID", "Case_Number", "frmCase", "Cases" },
        { ScannedKind::Item, QLatin1Char('I'), "Item", "Items", "Item_ID", "Item_Number", "frmItem", "Items" },
        { ScannedKind::Employee, QLatin1Char('E'), "Employee", "vw_Evd_Employees", "Employee_ID", "Employee",
            "frmEmployee", "Employees" },
        { ScannedKind::Batch, QLatin1Char('B'), "Batch", "Batches", "Batch_ID", "Batch_Number", "frmBatch", "Batches" },
        { ScannedKind::Location, QLatin1Char('L'), "Location", "Full_Name_Locations", "Location_ID", "Location_Name",
            "frmLocation", "Locations" },
        { ScannedKind::Notification, QLatin1Char('N'), "Notification", "Notifications", "Notification_ID",
            "CAST(Notification_ID AS VARCHAR(10))", "frmNotification", "Notifications" },
    } };
    return facts;
}

// LookUpScannedRecords calls the procedure by this name, so it must match the name registered
// below.
const QString ResolveProcedure = QStringLiteral("usp_Evd_Resolve_Barcodes");

// The procedure's parameter of a kind's identities: @Case_IDs, @Item_IDs, ...
QString listParameter(const ScannedKindFacts& kind) { return QLatin1String(kind.word) + QStringLiteral("_IDs"); }

// The procedure's text on one engine: one SELECT per kind, joined by UNION ALL into one statement,
// each finding its records through the identity's index.
QString resolveProcedureText(Engine engine)
{
    // The leading comment lines give the result columns and then one text parameter per kind,
    // added in the loop, ahead of the SQL that ProcedureCatalogue::parse receives.
    QString text = QStringLiteral("-- @columns Prefix Text, Record_ID Integer, Value Text\n");
    QStringList selects;
    for (const ScannedKindFacts& kind : kinds()) {
        text += QStringLiteral("-- @param %1 text\n").arg(listParameter(kind));
        // Each SELECT puts its kind's letter in the Prefix column so the rows of the union can be
        // sorted back by kind, and casts the value to text so all branches give the same column
        // types.
        selects << QStringLiteral("SELECT '%1' AS \"Prefix\", %2 AS \"Record_ID\", CAST(%3 AS TEXT) AS \"Value\"\n"
                                  "FROM %4\nWHERE ")
                       .arg(kind.prefix, QLatin1String(kind.identityColumn), QLatin1String(kind.value),
                           QLatin1String(kind.source))
                + QString::fromLatin1(FactsOf(engine).inIdentityListSql)
                      .arg(QLatin1String(kind.identityColumn), QLatin1Char(':') + listParameter(kind));
    }
    return text + selects.join(QStringLiteral("\nUNION ALL\n"));
}

// A code read: its kind by prefix and, when it can name a record, the identity to look up (0:
// nothing to look up).
struct ReadCode {
    ScannedCode resolved;
    // Set only when the rest of the code reads as an identity; a null pointer means the code is
    // never looked up.
    const ScannedKindFacts* kind = nullptr;
    int identity = 0;
};

// One marker for three cases: a code that cannot be read, a record that was not found, and the
// type word of a kind outside the table.
const QString Unknown = QStringLiteral("???");

ReadCode readCode(const QString& code)
{
    ReadCode read;
    read.resolved.code = code;
    read.resolved.kind = ScannedKind::Unknown;
    read.resolved.value = Unknown;
    if (code.size() < 2 || code.at(1) != QLatin1Char('-'))
        return read;
    for (const ScannedKindFacts& facts : kinds()) {
        if (code.at(0).toUpper() != facts.prefix)
            continue;
        read.resolved.kind = facts.kind;
        const RecordCode number = ReadRecordCode(code, facts.prefix);
        if (number.reading == RecordCodeReading::Identity) {
            read.kind = &facts;
            read.identity = number.identity;
        }
        return read;
    }
    return read;
}

} // namespace

// Linear search; Unknown and Unresolved are not in the table, so they give null.
const ScannedKindFacts* FactsOf(ScannedKind kind)
{
    for (const ScannedKindFacts& facts : kinds()) {
        if (facts.kind == kind)
            return &facts;
    }
    return nullptr;
}

QString ScannedCode::typeWord() const
{
    if (kind == ScannedKind::Unresolved)
        return QString();
    const ScannedKindFacts* facts = FactsOf(kind);
    return facts ? QLatin1String(facts->word) : Unknown;
}

ScannedCode ResolveScannedCode(const QString& code,
    const std::function<std::optional<QString>(const ScannedKindFacts& kind, int identity)>& lookUp)
{
    ReadCode read = readCode(code);
    if (read.kind) {
        if (const std::optional<QString> value = lookUp(*read.kind, read.identity)) {
            read.resolved.identity = read.identity;
            read.resolved.value = *value;
        }
    }
    return read.resolved;
}

std::optional<std::vector<ScannedCode>> ResolveScannedCodes(const QStringList& codes,
    const std::function<std::optional<ScannedValues>(const ScannedIdentities& wanted)>& lookUp)
{
    std::vector<ReadCode> read;
    read.reserve(static_cast<size_t>(codes.size()));
    ScannedIdentities wanted;
    for (const QString& code : codes) {
        read.push_back(readCode(code));
        if (read.back().kind)
            wanted[read.back().resolved.kind].push_back(read.back().identity);
    }
    // Each identity is sent once: "I-7, i-7, I-3" asks for Items {3, 7}.
    for (auto& [kind, identities] : wanted) {
        std::sort(identities.begin(), identities.end());
        identities.erase(std::unique(identities.begin(), identities.end()), identities.end());
    }
    const std::optional<ScannedValues> looked = wanted.empty() ? ScannedValues() : lookUp(wanted);
    if (!looked)
        return std::nullopt;
    const ScannedValues& found = *looked;
    std::vector<ScannedCode> resolved;
    resolved.reserve(read.size());
    for (ReadCode& code : read) {
        if (code.kind) {
            const auto value = found.find({ code.resolved.kind, code.identity });
            if (value != found.end()) {
                code.resolved.identity = code.identity;
                code.resolved.value = value->second;
            }
        }
        resolved.push_back(std::move(code.resolved));
    }
    return resolved;
}

void RegisterScannedCodesProcedure()
{
    ProcedureCatalogue::instance().registerProcedure(ProcedureCatalogue::parse(
        ResolveProcedure, QString(), resolveProcedureText(Engine::SQLite), resolveProcedureText(Engine::PostgreSQL)));
}

std::optional<ScannedValues> LookUpScannedRecords(const ScannedIdentities& wanted)
{
    ProcedureArguments arguments;
    for (const auto& [kind, identities] : wanted) {
        QStringList digits;
        for (const int identity : identities)
            digits << QString::number(identity);
        // Each kind's identities go out as one comma-joined text, such as "3,7" for @Item_IDs.
        // Kinds with no wanted identities are not passed at all.
        arguments.push_back({ listParameter(*FactsOf(kind)), digits.join(QLatin1Char(',')) });
    }
    ScannedValues found;
    RecordsetRead rows = CallProcedure(ResolveProcedure, arguments);
    if (rows.failed())
        return std::nullopt;
    for (int row = 0; row < rows->recordCount(); ++row) {
        const QString prefix = rows->valueAt(row, 0).toString();
        // A row whose prefix is in no kind is dropped. Columns 1 and 2 are the identity and the
        // value.
        for (const ScannedKindFacts& kind : kinds()) {
            if (prefix == kind.prefix)
                found[{ kind.kind, rows->valueAt(row, 1).toInt() }] = rows->valueAt(row, 2).toString();
        }
    }
    return found;
}

BulkRunPlan PlanBulkRun(const std::vector<ScannedCode>& codes, const BulkItemAction& action)
{
    BulkRunPlan plan;
    // Codes that would set the performer or the location but name no record: the rows after
    // them would be stored against the wrong person or place.
    QStringList unresolved;
    // The whole run is refused, listing every offending code, before any step is planned. Employee
    // codes count only when the action takes its performer from barcodes.
    for (const ScannedCode& row : codes) {
        const bool setsPerformer = action.UseBarcode && row.kind == ScannedKind::Employee;
        if ((setsPerformer || row.kind == ScannedKind::Location) && row.identity <= 0)
            unresolved << AngleQuote(row.code);
    }
    if (!unresolved.isEmpty()) {
        plan.refusal = QStringLiteral("Unresolved barcodes: ") + unresolved.join(QStringLiteral(", ")) + QLatin1Char('.');
        return plan;
    }
    // The date goes to the minute: the seconds of "Now" are no part of the action.
    const QTime time = action.ActionDateTime.time();
    // An invalid date becomes a null value. A valid one such as 14:37:52 is stored as 14:37:00.
    const QVariant when = action.ActionDateTime.isValid()
        ? QVariant(QDateTime(action.ActionDateTime.date(), QTime(time.hour(), time.minute())))
        : QVariant();
    // The performer starts as the action's employee and the location starts at 0. A later employee
    // code (only with UseBarcode) or location code replaces them for every row after it.
    int performer = action.PerformedByEmployeeID;
    int location = 0;
    for (size_t index = 0; index < codes.size(); ++index) {
        const ScannedCode& row = codes[index];
        if (row.kind == ScannedKind::Employee && action.UseBarcode)
            performer = row.identity;
        else if (row.kind == ScannedKind::Location)
            location = row.identity;
        // Only subject rows that name a record make a step. They use the performer and location
        // that are current at their position.
        if (!row.isSubject() || row.identity <= 0)
            continue;
        if (performer <= 0) {
            // Custody is never attributed to nobody.
            plan.refusal = QStringLiteral("No employee barcode before ") + AngleQuote(row.code) + QLatin1Char('.');
            // Steps are cleared so that a refusal never comes with part of a plan.
            plan.steps.clear();
            return plan;
        }
        // The step keeps the row's index in codes. Its key argument is named after the kind's
        // word, so an Item row gives Item_ID.
        plan.steps.push_back({ static_cast<int>(index),
            { { row.typeWord() + QStringLiteral("_ID"), row.identity },
                { QStringLiteral("Performed_By_Employee_ID"), performer },
                { QStringLiteral("Item_Action_Type_ID"), action.ActionTypeID },
                { QStringLiteral("Item_Action_Date_Time"), when },
                { QStringLiteral("Item_Action_Description"), trimBlanks(action.ActionDescription) },
                { QStringLiteral("Location_ID"), location } } });
    }
    return plan;
}

bool SameArguments(const ProcedureArguments& a, const ProcedureArguments& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Order and names must match. Nullness is compared on its own, so a null value and a
        // non-null one never count as the same even when their values compare equal.
        if (a[i].name != b[i].name || a[i].value != b[i].value || a[i].value.isNull() != b[i].value.isNull())
            return false;
    }
    return true;
}
