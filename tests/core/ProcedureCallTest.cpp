// Catalogue procedures called with named, typed values: the values arrive as given (never through
// a text that is parsed back), every kind of value converts to the declared parameter type, and an
// unknown procedure or parameter is refused with the same message an EXEC text gets.

#include "core/AppError.h"
#include "core/Connection.h"
#include "core/Database.h"
#include "core/ProcedureCall.h"
#include "core/ProcedureCatalogue.h"
#include "support/PromptRecorder.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// The one procedure the fixture registers, and the name the calls, the stored rows and the refusal
// messages below all use.
const QString kProcedure = QStringLiteral("usp_Test_Typed_Values");

// Runs once for each engine from TestEngines (see the instantiation at the end). Each test starts
// with a Typed_Values table and the procedure registered with six declared parameter types.
class ProcedureCalls : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // If the base class skipped this engine or already failed, there is no database to create
        // the table in, so set-up stops here.
        if (IsSkipped() || HasFailure())
            return;
        // Clearing here means that a check of Prompts().boxes sees only the boxes the test itself
        // raised.
        Prompts().clear();
        // ASSERT inside SetUp stops the test, so no case runs against a missing table.
        ASSERT_TRUE(Act_ExecuteSQL(QStringLiteral("CREATE TABLE Typed_Values (T VARCHAR(80), I INTEGER, "
                                                  "N DOUBLE PRECISION, D DATE, DT TIMESTAMP, B SMALLINT)")));
        // The six "-- @param" lines give one declared type per column: text, integer, number,
        // date, datetime and bit. The body deletes, then inserts, so after each call the table
        // holds exactly that call's one row. The quoted aliases keep the column names as written.
        ProcedureCatalogue::instance().registerProcedure(ProcedureCatalogue::parse(kProcedure,
            QStringLiteral("-- @param T text\n-- @param I integer\n-- @param N number\n-- @param D date\n"
                           "-- @param DT datetime\n-- @param B bit\n"
                           "DELETE FROM Typed_Values;\n"
                           "INSERT INTO Typed_Values (T, I, N, D, DT, B) VALUES (:T, :I, :N, :D, :DT, :B);\n"
                           "SELECT T AS \"T\", I AS \"I\", N AS \"N\", D AS \"D\", DT AS \"DT\", B AS \"B\" "
                           "FROM Typed_Values\n"),
            QString(), QString()));
    }

    // The stored row, every column as text (NULL as "NULL", Booleans 0/1).
    QStringList stored(const ProcedureArguments& arguments)
    {
        // The procedure is called with typed arguments, and its final SELECT is the result read
        // here.
        RecordsetRead row = CallProcedure(kProcedure, arguments);
        // A failure, or any count other than one row, becomes a single "no row" entry. The
        // comparison then fails with a readable value instead of reading cells that are not there.
        if (row.failed() || row->recordCount() != 1)
            return { QStringLiteral("no row") };
        QStringList texts;
        for (int column = 0; column < row->fieldCount(); ++column) {
            const QVariant value = row->valueAt(0, column);
            // Each type is tested in this order, so a timestamp is always printed with its time. A
            // true bit prints as "1".
            if (value.isNull())
                texts << QStringLiteral("NULL");
            else if (value.typeId() == QMetaType::QDateTime)
                texts << value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            else if (value.typeId() == QMetaType::Bool) // a bit column, as PostgreSQL's smallint reads
                texts << (value.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
            else if (value.typeId() == QMetaType::QDate)
                texts << value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
            else
                texts << value.toString();
        }
        return texts;
    }
};

TEST_P(ProcedureCalls, EveryKindOfValueArrivesAsGiven)
{
    // One value is used both as a datetime and, in the conversion case, as the value given for the
    // text and date parameters.
    const QDateTime moment(QDate(2026, 4, 3), QTime(14, 5, 37));
    // In every case, row lists the six columns in T, I, N, D, DT, B order, as the procedure's
    // SELECT returns them.
    const struct {
        const char* what;
        ProcedureArguments arguments;
        QStringList row;
    } cases[] = {
        { "values of the parameters' own kinds",
            { { "T", QStringLiteral("O'Brien's \"shelf\"; DROP TABLE Typed_Values; --") }, { "I", 7 }, { "N", 2.5 },
                { "D", QDate(2026, 4, 3) }, { "DT", moment }, { "B", true } },
            { QStringLiteral("O'Brien's \"shelf\"; DROP TABLE Typed_Values; --"), QStringLiteral("7"),
                QStringLiteral("2.5"), QStringLiteral("2026-04-03"), QStringLiteral("2026-04-03 14:05:37"),
                QStringLiteral("1") } },
        { "NULL for every kind, and omitted parameters are NULL too",
            { { "T", QVariant() }, { "I", QVariant() }, { "N", QVariant() }, { "D", QVariant() } },
            { QStringLiteral("NULL"), QStringLiteral("NULL"), QStringLiteral("NULL"), QStringLiteral("NULL"),
                QStringLiteral("NULL"), QStringLiteral("NULL") } },
        { "values converted to the declared types, names in any case",
            { { "t", moment }, { "I", Q_INT64_C(2147483647) }, { "n", 3 }, { "D", moment }, { "dt", QDate(2024, 2, 29) },
                { "B", 0 } },
            { QStringLiteral("2026-04-03 14:05:37"), QStringLiteral("2147483647"), QStringLiteral("3"),
                QStringLiteral("2026-04-03"), QStringLiteral("2024-02-29 00:00:00"), QStringLiteral("0") } },
        { "a Boolean and a decimal number for text",
            { { "T", false }, { "N", -0.125 }, { "B", false } },
            { QStringLiteral("0"), QStringLiteral("NULL"), QStringLiteral("-0.125"), QStringLiteral("NULL"),
                QStringLiteral("NULL"), QStringLiteral("0") } },
    };
    // SCOPED_TRACE puts the case's description into any failure it reports.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(stored(c.arguments), c.row);
    }
    // A decimal number for text is its own literal.
    EXPECT_EQ(stored({ { "T", -0.125 } }).at(0), QStringLiteral("-0.125"));
    // No conversion in any case raised a message box.
    EXPECT_TRUE(Prompts().boxes.empty());
}

TEST_P(ProcedureCalls, UnknownProceduresAndParametersAreRefusedAsAnExecTextIs)
{
    // Each case pairs a call with the exact message that an EXEC text would get for the same
    // fault.
    const struct {
        QString procedure;
        ProcedureArguments arguments;
        QString message;
    } cases[] = {
        { QStringLiteral("usp_Nowhere"), { { "A", 1 } }, QStringLiteral("Could not find stored procedure 'usp_Nowhere'.") },
        { kProcedure, { { "Missing", 1 } }, QStringLiteral("@Missing is not a parameter for procedure %1.").arg(kProcedure) },
        { kProcedure, { { "I", 1 }, { "i", 2 } }, QStringLiteral("Parameter '@i' was supplied multiple times.") },
        { kProcedure, { { "I", QStringLiteral("seven") } },
            QStringLiteral("Conversion failed when converting the varchar value 'seven' to data type int.") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // The connection's own refusal, and the same message through the program's routine.
        try {
            // The call must throw an AppError. Reaching the next line means it ran.
            DBConnection()->call(c.procedure, c.arguments);
            ADD_FAILURE() << "not refused";
        } catch (const AppError& error) {
            EXPECT_EQ(error.description(), c.message);
        }
        // Cleared so that exactly one box, from this call alone, is counted.
        Prompts().clear();
        EXPECT_FALSE(Act_CallProcedureTrans(c.procedure, c.arguments));
        ASSERT_EQ(Prompts().boxes.size(), 1u);
        // Only the end of the box is compared: a blank line (two CRLFs) and then the message.
        // Whatever the routine puts before it is left free.
        EXPECT_TRUE(Prompts().boxes[0].text.endsWith(QStringLiteral("\r\n\r\n") + c.message))
            << Prompts().boxes[0].text.toStdString();
    }
    // No refused call reached the INSERT, so the table SetUp created is still empty.
    EXPECT_EQ(GetSQLValue(QStringLiteral("SELECT COUNT(*) FROM Typed_Values")).value(), 0);
}

TEST_P(ProcedureCalls, TheObserverAndTheErrorDialogSeeTheCallAsItsText)
{
    QStringList sent;
    // The observer collects each command text as it is sent.
    SetCommandObserver([&sent](const QString& sql) { sent << sql; });
    const SqlValue value = GetProcedureValue(kProcedure, { { "T", QStringLiteral("  it's  ") }, { "I", 4 } });
    // Reset before the ASSERT below can return, so the observer never outlives the list it
    // captures.
    SetCommandObserver(nullptr);
    ASSERT_TRUE(value.found());
    EXPECT_EQ(value.value().toString(), QStringLiteral("it's")) << "the first column, trimmed as GetSQLValue trims";
    // Only the two parameters given appear. The quote is doubled and the blanks are kept.
    EXPECT_EQ(sent, QStringList { QStringLiteral("EXEC usp_Test_Typed_Values @T = '  it''s  ', @I = 4") });
    // The trimming seen above belongs to reading the value. The bound text keeps its blanks.
    EXPECT_EQ(stored({ { "T", QStringLiteral("  it's  ") } }).at(0), QStringLiteral("  it's  ")) << "bound as given";
}

TEST(ProcedureCallText, ShowsEveryKindOfValueAsALiteral)
{
    // With no arguments the text is just EXEC and the name, with nothing after it.
    EXPECT_EQ(ProcedureCallText(QStringLiteral("usp_X"), {}), QStringLiteral("EXEC usp_X"));
    // Integers and the double appear bare, text is quoted with doubled quotes, NULL appears bare,
    // dates are ISO and a datetime carries seconds. A Boolean appears as 1.
    EXPECT_EQ(ProcedureCallText(QStringLiteral("usp_X"),
                  { { "A", 7 }, { "B", QStringLiteral("O'Brien") }, { "C", QVariant() }, { "D", QDate(2026, 4, 3) },
                      { "E", QDateTime(QDate(2026, 4, 3), QTime(14, 5)) }, { "F", true }, { "G", 2.5 },
                      { "Password", QStringLiteral("secret") } }),
        QStringLiteral("EXEC usp_X @A = 7, @B = 'O''Brien', @C = NULL, @D = '2026-04-03', "
                       "@E = '2026-04-03 14:05:00', @F = 1, @G = 2.5, @Password = 'secret'"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ProcedureCalls, ::testing::ValuesIn(TestEngines()), EngineTestName);

} // namespace
