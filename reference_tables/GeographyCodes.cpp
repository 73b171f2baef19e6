/*
 * Turns a country or state code typed into a picker field into that record's identity, and ties a
 * state combo box to a country combo box. The resolvers act only when the picker holds text but no
 * identity yet, and they set one only when the query finds exactly one row; LIMIT 2 is enough to
 * tell one match from several. StatesFollowCountry sets up three things: it narrows the state list
 * whenever the country changes, it resolves a typed state code when the drop-down loses the focus,
 * and it adds a final validation that rejects a state belonging to another country.
 */
#include "reference_tables/GeographyCodes.h"

#include "core/Database.h"
#include "core/Recordset.h"
#include "core/SqlText.h"
#include "form_framework/PickerField.h"
#include "list_controls/zComboBoxText.h"

#include <QPointer>

namespace {

// The one identity the query returns; nothing when it returns no row or more than one, or failed
// (the failure has been shown by OpenRecordset).
void chooseTheOnlyRow(PickerField* picker, const QString& sql)
{
    const RecordsetRead rows = OpenRecordset(sql, false);
    // A single row holding a null identity also leaves the picker unchanged.
    if (!rows.failed() && rows->recordCount() == 1 && !rows->value(0).isNull())
        picker->setValue(rows->value(0).toInt());
}

// There is nothing to do when IsMissing is true or the value is already an identity of 1 or more.
bool nothingToResolve(const PickerField* picker) { return picker->IsMissing() || picker->Value().toInt() >= 1; }

} // namespace

void ResolveCountryCode(PickerField* picker)
{
    if (nothingToResolve(picker))
        return;
    // One quoted code is matched against both the 2-letter and 3-letter columns. If it equals one
    // country's 2-letter code and another's 3-letter code, two rows come back and nothing is
    // chosen.
    const QString code = SQLString(picker->Text());
    chooseTheOnlyRow(picker, QStringLiteral("SELECT Country_ID FROM Countries WHERE Country_Code_2 = ") + code
                                 + QStringLiteral(" OR Country_Code_3 = ") + code + QStringLiteral(" ORDER BY Country_ID LIMIT 2"));
}

void ResolveStateCode(PickerField* picker, int countryID)
{
    if (nothingToResolve(picker))
        return;
    QString sql = QStringLiteral("SELECT State_ID FROM States WHERE State_Code = ") + SQLString(picker->Text());
    // Without a country the code is searched across all countries, so a code used in two countries
    // resolves to nothing.
    if (countryID > 0)
        sql += QStringLiteral(" AND Country_ID = ") + QString::number(countryID);
    chooseTheOnlyRow(picker, sql + QStringLiteral(" ORDER BY State_ID LIMIT 2"));
}

void StatesFollowCountry(zComboBoxText* state, zComboBoxText* country, std::function<void()> stateCleared)
{
    const QString everyState = QStringLiteral("EXEC usp_Evd_DropDown_States");
    // The %1 placeholder is for the state identity.
    state->setOutsideEntrySQL(QStringLiteral("SELECT State_ID, State_Name FROM States WHERE State_ID = %1"));
    const QPointer<zComboBoxText> follower = state;
    // A country value of 0 or below counts as no country, which lists every state.
    const auto chosenCountry = [country] {
        const int countryID = country->Value().toInt();
        return countryID > 0 ? countryID : 0;
    };
    QObject::connect(country, &zComboBoxText::Change, state, [follower, everyState, chosenCountry, stateCleared] {
        const int countryID = chosenCountry();
        const QString sql = countryID > 0 ? everyState + QStringLiteral(" @Country_ID = ") + QString::number(countryID)
                                          : everyState;
        // An unchanged query skips repopulating, so a Change that keeps the same country keeps
        // both the list and the choice.
        if (!follower || sql == follower->PopulateSQL())
            return;
        // A state of the new country stays chosen; one of another country goes, rather than stay
        // beside the new country's states as an entry of its own.
        const int chosen = follower->Value().toInt();
        // The choice is read before Populate, which may replace it, so it can be restored
        // afterwards when the new list contains it.
        follower->setPopulateSQL(sql);
        follower->Populate();
        if (chosen <= 0)
            return;
        if (follower->ListRowOf(chosen) >= 0) {
            follower->setValue(chosen);
            return;
        }
        // Reached when the chosen state is not in the new country's list; the caller's callback,
        // if any, is told.
        if (stateCleared)
            stateCleared();
    });
    QObject::connect(state, &zComboBoxText::DropDownLostFocus, state,
        [state, chosenCountry] { ResolveStateCode(state, chosenCountry()); });
    state->setFinalValidation([state, country, chosenCountry]() -> QString {
        const int countryID = chosenCountry();
        const int stateID = state->Value().toInt();
        // Nothing is checked unless both a country and a state are chosen; an empty message means
        // the check passes.
        if (countryID <= 0 || stateID <= 0)
            return {};
        const SqlValue stateCountry
            = GetSQLValue(QStringLiteral("SELECT Country_ID FROM States WHERE State_ID = ") + QString::number(stateID));
        // A read that failed has been reported, and the save stops on it (ReadFailureWatch).
        if (!stateCountry.found() || stateCountry.value().isNull() || stateCountry.value().toInt() == countryID)
            return {};
        // For example, a state field holding "QC" with the country "USA" gives the two field
        // names, each followed by its quoted text, joined by "is not a state of".
        return state->GoodName() + QStringLiteral(" ") + AngleQuote(state->Text().trimmed())
            + QStringLiteral(" is not a state of ") + country->GoodName() + QStringLiteral(" ")
            + AngleQuote(country->Text().trimmed());
    });
}
