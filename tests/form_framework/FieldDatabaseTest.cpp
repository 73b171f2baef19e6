/*
 * Runs the field behaviour that needs a real table, once for each test engine. SetUp creates a
 * Gadgets table holding one row and builds a record window over it in Add mode, with an identity
 * field and two unique fields. The tests then check the uniqueness query against that row, that
 * search windows skip the query, and that per-user settings are saved and read back. The identity
 * and name column types come from the engine's schema tokens, so one CREATE statement serves every
 * engine. TearDown destroys the host before the base fixture's own teardown.
 */
#include "core/Database.h"
#include "core/EngineFacts.h"
#include "FieldHost.h"
#include "support/PromptRecorder.h"
#include "support/TestDatabase.h"
#include "form_framework/zCheckBox.h"
#include "form_framework/zIdentity.h"
#include "form_framework/zNumeric.h"
#include "form_framework/zText.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Scans the engine's schema token pairs for an exact key match and returns the paired text. An
// unknown name gives an empty QString.
QString token(Engine engine, const QString& name)
{
    for (const auto& [key, value] : FactsOf(engine).schemaTokens) {
        if (key == name)
            return value;
    }
    return {};
}

// Fields on a record window over a real table: the unique checks and the per-user settings.
class FieldsOnDatabase : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Returns before any table is created when the base fixture skipped this engine or has
        // already failed.
        if (IsSkipped() || HasFailure())
            return;
        // Starts each test with no recorded prompts, so the closing empty-boxes check sees only
        // that test's messages.
        Prompts().clear();
        const Engine engine = GetParam();
        // The placeholders fill the column types of the identity and name columns for the engine
        // under test.
        ASSERT_TRUE(
            Act_ExecuteSQL(QStringLiteral("CREATE TABLE Gadgets (Gadget_ID %1, Gadget_Name %2, Serial_No INTEGER)")
                               .arg(token(engine, QStringLiteral("{ID}")), token(engine, QStringLiteral("{NAME}")))));
        // The apostrophe is doubled inside the SQL literal, so the stored row reads Radio O'Neil
        // with serial 17. The tests type these same values to trigger the unique checks.
        ASSERT_TRUE(Act_ExecuteSQL(
            QStringLiteral("INSERT INTO Gadgets (Gadget_Name, Serial_No) VALUES ('Radio O''Neil', 17)")));
        host = std::make_unique<FieldHost>();
        zInfo* info = host->info();
        info->setMainTableName(QStringLiteral("Gadgets"));
        info->setIdentityField(QStringLiteral("Gadget_ID"));
        // The caption starts the duplicate message, as in "Gadget with Name <...> already exists
        // in the database".
        info->setFormCaption(QStringLiteral("Gadget"));
        info->setMode(FormMode::Add);
        // The identity field is added through add() rather than make() and named zID. Its value
        // tells the unique check which row is the record's own.
        id = host->add(new zIdentity(host->window.get()));
        id->setObjectName(QStringLiteral("zID"));
        name = host->make<zText>();
        name->setDBFieldName(QStringLiteral("Gadget_Name"));
        name->setGoodName(QStringLiteral("Name"));
        name->setUnique(true);
        serial = host->make<zNumeric>();
        serial->setDBFieldName(QStringLiteral("Serial_No"));
        serial->setGoodName(QStringLiteral("Serial"));
        // Scale 0 makes the serial a whole number, so typing 17 matches the stored integer.
        serial->setDecimalScale(0);
        serial->setUnique(true);
    }

    void TearDown() override
    {
        // The host and its widgets go first, before the base fixture's teardown runs.
        host.reset();
        DatabaseTest::TearDown();
    }

    std::unique_ptr<FieldHost> host;
    zIdentity* id = nullptr;
    zText* name = nullptr;
    zNumeric* serial = nullptr;
};

TEST_P(FieldsOnDatabase, AValueAnotherRecordHoldsIsRefusedButTheRecordsOwnIsNot)
{
    // The typed name differs from the stored one only in letter case and is still refused, so the
    // duplicate check ignores case on every engine tested.
    host->type(name->box(), QStringLiteral("radio o'neil"));
    EXPECT_EQ(name->FieldError(), QStringLiteral("Gadget with Name <radio o'neil> already exists in the database"));
    host->type(serial->box(), QStringLiteral("17"));
    EXPECT_EQ(serial->FieldError(), QStringLiteral("Gadget with Serial <17> already exists in the database"));
    host->type(name->box(), QStringLiteral("Camera"));
    EXPECT_EQ(name->FieldError(), QString());

    // Editing the record that holds the value.
    const auto ownId = GetSQLValue(QStringLiteral("SELECT Gadget_ID FROM Gadgets"));
    ASSERT_TRUE(ownId.found());
    // With the identity set to the stored row's id and the window in Edit mode, the same name and
    // serial pass. The check must leave the record's own row out.
    id->setValue(ownId.value().toInt());
    host->info()->setMode(FormMode::Edit);
    name->setValue(QStringLiteral("Radio O'Neil"));
    serial->setValue(17);
    EXPECT_TRUE(name->IsValid());
    EXPECT_TRUE(serial->IsValid());
    EXPECT_TRUE(Prompts().boxes.empty());
}

TEST_P(FieldsOnDatabase, ASearchWindowNeverAsksTheDatabaseForUniqueness)
{
    host->info()->setFormType(FormType::Search);
    int commands = 0;
    // The observer counts every SQL command sent, so a count of zero proves the search window
    // never queried.
    SetCommandObserver([&commands](const QString&) { ++commands; });
    name->setValue(QStringLiteral("Radio O'Neil"));
    const bool valid = name->IsValid();
    SetCommandObserver(nullptr);
    EXPECT_TRUE(valid);
    EXPECT_EQ(commands, 0);
}

TEST_P(FieldsOnDatabase, SettingsFieldsKeepTheirValueForTheUser)
{
    name->setUnique(false);
    // The setting name selects the per-user entry the value is stored under. Uniqueness is
    // switched off so saving the setting runs no duplicate query.
    name->setSettingName(QStringLiteral("DB_Replace_Text_Folder"));
    // The apostrophe checks that the saved text survives quoting on the way in and out.
    name->setValue(QStringLiteral("/evidence/it's here"));
    ASSERT_TRUE(name->SaveSetting());
    // The value is cleared first, so the comparison below can only pass through GetSetting.
    name->setValue(QVariant());
    ASSERT_TRUE(name->GetSetting());
    EXPECT_EQ(name->Value().toString(), QStringLiteral("/evidence/it's here"));

    // A field that does not apply stores nothing.
    name->setApplicable(false);
    int commands = 0;
    SetCommandObserver([&commands](const QString&) { ++commands; });
    EXPECT_TRUE(name->SaveSetting());
    SetCommandObserver(nullptr);
    EXPECT_EQ(commands, 0);

    auto* preview = host->make<zCheckBox>();
    preview->setSettingName(QStringLiteral("DB_Item_File_Preview"));
    // Nothing has been saved for this setting yet, so the value read is the database's default.
    ASSERT_TRUE(preview->GetSetting()); // the database's default is on
    EXPECT_EQ(preview->DBValue(), QStringLiteral("1"));
    preview->setValue(false);
    ASSERT_TRUE(preview->SaveSetting());
    preview->setValue(true);
    preview->setApplicable(false);
    // The setting is read even while the field does not apply. The value written earlier, 0, comes
    // back.
    ASSERT_TRUE(preview->GetSetting()) << "read also while not applicable";
    EXPECT_EQ(preview->DBValue(), QStringLiteral("0"));

    // A setting the database does not know: reported, and the box is left cleared.
    preview->setValue(true);
    // The box is set to true first, so the 0 read below shows GetSetting cleared it on failure.
    preview->setSettingName(QStringLiteral("No_Such_Setting"));
    EXPECT_FALSE(preview->GetSetting());
    EXPECT_EQ(preview->DBValue(), QStringLiteral("0"));
    ASSERT_FALSE(Prompts().boxes.empty());
    EXPECT_TRUE(Prompts().boxes.back().text.contains(QStringLiteral("Cannot find Setting <No_Such_Setting>")));
}

INSTANTIATE_TEST_SUITE_P(Engines, FieldsOnDatabase, ::testing::ValuesIn(TestEngines()), EngineTestName);

} // namespace
