// The barcode window's model on its own: what a scanned code resolves to, and the inserts a bulk
// run plans from the codes in their order, with the identities the model holds (never a text read
// back from the list).

#include "custody/ScannedCodes.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

ScannedCode resolved(ScannedKind kind, int identity, const char* code)
{
    ScannedCode entry;
    entry.code = QString::fromLatin1(code);
    entry.kind = kind;
    entry.identity = identity;
    entry.value = identity > 0 ? QStringLiteral("found") : QStringLiteral("???");
    return entry;
}

// The plan's steps as "row: name=value, ..." lines.
QStringList stepsOf(const BulkRunPlan& plan)
{
    // Flattens each planned step into one "row: name=value, ..." line, so that a whole plan
    // compares as a single string list.
    QStringList lines;
    for (const BulkStep& step : plan.steps) {
        QStringList pairs;
        for (const ProcedureArgument& argument : step.arguments) {
            // Date-times are written to the second. The expected plan below shows an action at
            // 14:05:37 planned as 14:05:00, so the plan itself drops the seconds.
            const QString value = argument.value.typeId() == QMetaType::QDateTime
                ? argument.value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                : argument.value.toString();
            pairs << argument.name + QLatin1Char('=') + value;
        }
        // The row is the subject's index in the scanned list. For example, I-11 sits at index 2
        // and B-4 at index 6.
        lines << QString::number(step.row) + QStringLiteral(": ") + pairs.join(QStringLiteral(", "));
    }
    return lines;
}

// The prefix letter matches in either case ("c-..."), and the dash and an all-digit number are
// required. "C42" is Unknown, and "I-12X" is typed as an Item but never looked up. Eleven nines
// exceed what an int holds, so that Batch is not looked up either. N-9 is asked for, but the
// look-up finds nothing, so its identity stays 0 while its type word is still shown.
TEST(ScannedCodes, OnlyACodeThatCanNameARecordIsLookedUp)
{
    const struct {
        const char* code;
        ScannedKind kind;
        QString type;
        int identity;
        QString value;
        int lookedUp; // the identity asked for; 0: none
    } cases[] = {
        { "c-0000000042", ScannedKind::Case, QStringLiteral("Case"), 42, QStringLiteral("CN-42"), 42 },
        { "L-7", ScannedKind::Location, QStringLiteral("Location"), 7, QStringLiteral("Room / Shelf"), 7 },
        { "N-9", ScannedKind::Notification, QStringLiteral("Notification"), 0, QStringLiteral("???"), 9 },
        { "I-12X", ScannedKind::Item, QStringLiteral("Item"), 0, QStringLiteral("???"), 0 },
        { "B-99999999999", ScannedKind::Batch, QStringLiteral("Batch"), 0, QStringLiteral("???"), 0 },
        { "X-1", ScannedKind::Unknown, QStringLiteral("???"), 0, QStringLiteral("???"), 0 },
        { "C42", ScannedKind::Unknown, QStringLiteral("???"), 0, QStringLiteral("???"), 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Holds the last identity passed to the look-up. It stays 0 when the code is never looked
        // up.
        int asked = 0;
        const ScannedCode entry = ResolveScannedCode(QString::fromLatin1(c.code),
            [&asked](const ScannedKindFacts& kind, int identity) -> std::optional<QString> {
                asked = identity;
                if (kind.kind == ScannedKind::Case)
                    return QStringLiteral("CN-%1").arg(identity);
                if (kind.kind == ScannedKind::Location)
                    return QStringLiteral("Room / Shelf");
                return std::nullopt;
            });
        EXPECT_EQ(entry.kind, c.kind);
        EXPECT_EQ(entry.typeWord(), c.type);
        EXPECT_EQ(entry.identity, c.identity);
        EXPECT_EQ(entry.value, c.value);
        EXPECT_EQ(asked, c.lookedUp);
    }
    EXPECT_EQ(ScannedCode().typeWord(), QString()) << "an unresolved row shows no type";
}

// The batch look-up gets each identity once per kind. C-0000000042 and C-42 both ask for 42, and
// L-3 is scanned twice but asked once. Case 9 comes before 42 although 42 was scanned first. Every
// row must then match what the single-code resolver gives.
TEST(ScannedCodes, AListAsksOnceForTheRecordsOfEveryKindAndResolvesEachCodeAsAlone)
{
    // The records found: case 42, item 7 (with no number) and location 3.
    const ScannedValues found { { { ScannedKind::Case, 42 }, QStringLiteral("CN-42") },
        { { ScannedKind::Item, 7 }, QString() }, { { ScannedKind::Location, 3 }, QStringLiteral("Room / Shelf") } };
    const QStringList codes { QStringLiteral("C-0000000042"), QStringLiteral("i-7"), QStringLiteral("C-42"),
        QStringLiteral("L-3"), QStringLiteral("C-9"), QStringLiteral("I-12X"), QStringLiteral("X-1"),
        QStringLiteral("E-5"), QStringLiteral("L-3"), QStringLiteral("C42") };
    int calls = 0;
    ScannedIdentities asked;
    // The look-up always answers with the same three records. C-9 and E-5 are therefore asked for
    // but come back unresolved.
    const std::vector<ScannedCode> list = *ResolveScannedCodes(codes, [&](const ScannedIdentities& wanted) {
        ++calls;
        asked = wanted;
        return std::optional<ScannedValues>(found);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(asked,
        (ScannedIdentities { { ScannedKind::Case, { 9, 42 } }, { ScannedKind::Item, { 7 } },
            { ScannedKind::Employee, { 5 } }, { ScannedKind::Location, { 3 } } }))
        << "each identity once, and none for a code no record could have";
    ASSERT_EQ(list.size(), static_cast<size_t>(codes.size()));
    for (int row = 0; row < codes.size(); ++row) {
        SCOPED_TRACE(codes.at(row).toStdString());
        // Resolves the same code alone against the same records, so any difference between the
        // list path and the single path fails on its row.
        const ScannedCode alone
            = ResolveScannedCode(codes.at(row), [&found](const ScannedKindFacts& kind, int identity) {
                  const auto value = found.find({ kind.kind, identity });
                  return value == found.end() ? std::nullopt : std::optional<QString>(value->second);
              });
        const ScannedCode& inList = list.at(static_cast<size_t>(row));
        EXPECT_EQ(inList.code, alone.code);
        EXPECT_EQ(inList.kind, alone.kind);
        EXPECT_EQ(inList.identity, alone.identity);
        EXPECT_EQ(inList.value, alone.value);
    }
    EXPECT_EQ(list.at(1).value, QString()) << "a record without a number is found, not unknown";

    // A list of codes that can name no record asks nothing.
    calls = 0;
    // Neither code passes the parsing rules above, so no identity is collected and the look-up is
    // never called.
    ResolveScannedCodes({ QStringLiteral("X-1"), QStringLiteral("B-99999999999") }, [&](const ScannedIdentities&) {
        ++calls;
        return std::optional<ScannedValues>(ScannedValues());
    });
    EXPECT_EQ(calls, 0);

    // A look-up that failed resolves nothing: no code is taken for one that names no record.
    EXPECT_FALSE(ResolveScannedCodes(codes, [](const ScannedIdentities&) { return std::optional<ScannedValues>(); }));
}

// Codes are read in order. Employee and location codes set the performer and location for every
// later subject. C-999 is skipped because nothing was found, and N-2 is skipped because it is no
// subject. E-8 replaces E-7 for B-4, while location 5 carries over.
TEST(ScannedCodes, ABulkRunPlansEachSubjectWithThePerformerAndLocationBeforeIt)
{
    BulkItemAction action;
    action.ActionTypeID = 3;
    action.ActionDateTime = QDateTime(QDate(2026, 4, 3), QTime(14, 5, 37));
    // The surrounding blanks are trimmed in the plan, and the apostrophes pass through unchanged
    // as an argument value.
    action.ActionDescription = QStringLiteral("  O'Brien's shelf  ");
    const std::vector<ScannedCode> codes = {
        resolved(ScannedKind::Location, 5, "L-5"),
        resolved(ScannedKind::Employee, 7, "E-7"),
        resolved(ScannedKind::Item, 11, "I-11"),
        resolved(ScannedKind::Case, 0, "C-999"), // no record: skipped
        resolved(ScannedKind::Notification, 2, "N-2"), // nothing to act on
        resolved(ScannedKind::Employee, 8, "E-8"),
        resolved(ScannedKind::Batch, 4, "B-4"),
    };
    // The common tail of every step: action type, time, description and the location scanned
    // first.
    const QString rest = QStringLiteral(
        ", Item_Action_Type_ID=3, Item_Action_Date_Time=2026-04-03 14:05:00, Item_Action_Description=O'Brien's shelf, "
        "Location_ID=5");
    BulkRunPlan plan = PlanBulkRun(codes, action);
    EXPECT_TRUE(plan.refusal.isEmpty());
    EXPECT_EQ(stepsOf(plan),
        (QStringList { QStringLiteral("2: Item_ID=11, Performed_By_Employee_ID=7") + rest,
            QStringLiteral("6: Batch_ID=4, Performed_By_Employee_ID=8") + rest }));

    // The picked performer, the employee codes ignored.
    action.UseBarcode = false;
    // With barcodes off, every step takes this performer. The second argument of each step is the
    // performer, after the subject's identity.
    action.PerformedByEmployeeID = 9;
    plan = PlanBulkRun(codes, action);
    ASSERT_EQ(plan.steps.size(), 2u);
    for (const BulkStep& step : plan.steps)
        EXPECT_EQ(step.arguments.at(1).value.toInt(), 9);

    // Each refusal plans no steps at all. With the performer picked, an unresolved employee code
    // is ignored, and only the unresolved location is reported.
    const struct {
        const char* what;
        std::vector<ScannedCode> codes;
        bool useBarcode;
        QString refusal;
    } refused[] = {
        { "no employee code before the first subject",
            { resolved(ScannedKind::Item, 11, "I-11"), resolved(ScannedKind::Employee, 7, "E-7") }, true,
            QStringLiteral("No employee barcode before <I-11>.") },
        { "performer and location codes that name no record",
            { resolved(ScannedKind::Employee, 0, "E-999"), resolved(ScannedKind::Location, 0, "L-998"),
                resolved(ScannedKind::Item, 11, "I-11") },
            true, QStringLiteral("Unresolved barcodes: <E-999>, <L-998>.") },
        { "an unknown location code, with the performer picked",
            { resolved(ScannedKind::Employee, 0, "E-999"), resolved(ScannedKind::Location, 0, "L-998") }, false,
            QStringLiteral("Unresolved barcodes: <L-998>.") },
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        action.UseBarcode = r.useBarcode;
        // -1 leaves no picked performer, so the performer must come from a scanned employee code.
        action.PerformedByEmployeeID = r.useBarcode ? -1 : 9;
        plan = PlanBulkRun(r.codes, action);
        EXPECT_EQ(plan.refusal, r.refusal);
        EXPECT_TRUE(plan.steps.empty());
    }
}

} // namespace
