#pragma once

#include "form_framework/PickerField.h"
#include "form_framework/zFieldBase.h"

#include "form_framework/FormTypes.h"
#include "list_controls/PickerListModel.h"

#include <QChar>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class Recordset;

// The foreign-key picker (instances are named with the zcbt prefix): a drop-down list of
// (identity, text) entries filled from a procedure, the general item "<All>" on search windows,
// typed text matched to an entry, and a "..." button whose menu adds, edits, deletes or searches
// records of the referenced table. Its list follows the data-changed messages of that table.
class zComboBoxText : public zFieldBase, public PickerField {
    Q_OBJECT
public:
    explicit zComboBoxText(QWidget* parent = nullptr);

    // --- Design properties ----------------------------------------------------------------------
    FieldKind fieldKind() const override { return FieldKind::ComboBoxText; }
    QString DBFieldName() const override { return zFieldBase::DBFieldName(); }
    QString GoodName() const override { return zFieldBase::GoodName(); }
    bool PartOfTheQuery() const override { return zFieldBase::PartOfTheQuery(); }
    bool Applicable() const override { return zFieldBase::Applicable(); }
    bool Required() const override { return zFieldBase::Required(); }
    bool Locked() const override { return zFieldBase::Locked(); }
    QString PopulateSQL() const override { return m_populateSQL; }
    // Trimmed, trailing line breaks removed.
    void setPopulateSQL(const QString& sql);
    QString DataChangedTableName() const override { return m_dataChangedTableName; }
    void setDataChangedTableName(const QString& table) { m_dataChangedTableName = table.trimmed(); }
    // "<All>" (identity 0) first in the list; only ever on search windows (modes 4 and 5).
    bool GeneralItem() const;
    void setGeneralItem(bool on);
    bool PopulateOnStart() const override { return m_populateOnStart; }
    void setPopulateOnStart(bool on) { m_populateOnStart = on; }
    bool ShowButton() const { return m_showButton; }
    void setShowButton(bool show);
    void setApplicable(bool applicable) override;
    // For a list that is part of its table (a country's states): the query of one record's
    // identity and text, "%1" standing for the identity. A record outside the list that is chosen
    // (loaded, a default) then joins the list and stays chosen, for the window's checks to judge,
    // rather than silently choosing nothing.
    void setOutsideEntrySQL(const QString& sql) { m_outsideEntrySQL = sql; }
    // Scanned or typed record codes with this prefix letter ("L" for "L-0000000042") choose the
    // record of that identity when the field is left; a bare number too when asked.
    QChar RecordCodePrefix() const { return m_codePrefix; }
    void setRecordCodePrefix(QChar prefix, bool acceptBareIdentity = false);
    // A list of a room's records (cases, items, people, actions...), declared so with the picker:
    // it is never read whole. The record the picker is given (loaded, preset, typed as a code) is
    // read by its identity and shows at once; the open list shows a page of the entries that start
    // with what was typed (before anything is typed, the first page), with a line saying that
    // typing narrows it; a typed text is matched on the server. Its list procedure, called without
    // parameters, takes the page parameters @Identity, @Starts_With, @Whole and @Page_Rows
    // (usp_Evd_DropDown_Cases says what they do).
    bool RoomRecords() const { return m_roomRecords; }
    void setRoomRecords(bool on);
    // The most entries one page of a room's records shows (50; tests set it small).
    static int PageRows();
    static void setPageRows(int rows);
    // For a list of the window's own table (a location's parent location): the record the window
    // edits, which the list never offers; 0 or less for none. Chosen all the same (stored so, or
    // its code or name typed in), it shows, for the window's checks to refuse.
    void setOwnRecord(int identity);

    // --- Value ----------------------------------------------------------------------------------
    // -1 nothing chosen (or not applicable), 0 "<All>", else the chosen identity.
    QVariant Value() const override;
    void setValue(const QVariant& value) override;
    QString Text() const override;
    void setText(const QString& text) override;
    bool IsMissing() const override;
    QString DBValue() const override;
    // The same as a typed argument of a procedure call: the identity, or NULL when none is chosen.
    QVariant DBArgument() const;
    QString ResultDBValue() const override { return DBValue(); }
    bool IsValid() override;

    // --- List -----------------------------------------------------------------------------------
    void Populate() override;
    void RePopulate();
    void Clear();
    void RemoveCurrentItem();
    void AddItemsByID(const QString& idList) override;
    void UpdateItemsByID(const QString& idList) override;
    void RemoveItemsByID(const QString& idList) override;
    bool ChoseOnlyRecord() const override { return m_choseOnly && m_current > 0; }
    int ListCount() const;
    QString ListText(int row) const;
    int ListIdentity(int row) const;
    // The row of the entry of that identity, -1 when the list does not offer it.
    int ListRowOf(int identity) const;
    // The change handling of the inner list: the chosen identity follows the selected entry.
    void cboCombo_Change();
    // Applies the record-code rule now (the field does it itself when it is left).
    bool ResolveRecordCode();

    // --- The "..." button -----------------------------------------------------------------------
    // Presses the button: loads the table's windows and opens the record-actions menu.
    void PressButton();
    void ClickNew();
    void ClickEdit();
    void ClickDelete();
    void ClickSearch();
    QPushButton* button() const { return m_button; }
    QMenu* popupMenu() const { return m_menu; }
    QComboBox* combo() const { return m_combo; }

Q_SIGNALS:
    // After the text was trimmed and checked on leaving the field.
    void DropDownLostFocus();

protected:
    QString checks(bool final) override;
    void redraw() override;
    void boxFocusIn() override;
    void boxFocusOut() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<FormMode> windowMode() const;
    // --- A list of a room's records ---
    // Rows of the list procedure asked by its page parameters (a null identity or text is not
    // asked); nothing when the read failed (reported).
    // A row without identity is no entry: it sets `more`, the list's word that more rows may start
    // with the text than it read.
    std::optional<std::vector<PickerListModel::Entry>> readRoomRows(
        const QVariant& identity, const QVariant& startsWith, bool whole, int rows, bool* more = nullptr);
    // What a typed text asks the list procedure for: the text, or for names of people (the
    // procedure's "-- @names") the text with the blanks around its comma as the list writes them.
    QString lookedUpText(const QString& text) const;
    // Shows the page of entries that start with `typed` (all when null), the chosen entry kept
    // before them when asked; false when the read failed (the list then holds what was chosen).
    bool showPage(const QString& typed, bool keepChoice);
    // The row of the entry a typed text names: equal to it, or the one entry that is it but for its
    // shown suffix ("Doe, Jane (P-0001)"); -1 when none. A list of a room's records asks the server.
    int typedRow(const QString& typed);
    // Reads the record of that identity into the list unless it is there; false when there is no
    // such record (or the read failed).
    bool holdRecord(int identity);
    QString procedureName() const;
    bool searchMode() const;
    // A list of one entry is chosen for the user only where a choice is required: an optional
    // field left empty must stay empty, however few entries the table holds.
    bool choosesOnlyEntry() const;
    // Chooses the only entry where the rule asks for it; true when it did.
    bool chooseOnlyEntry();
    void appendEntry(const QString& text, int identity, int position = -1);
    // Runs a change of the list that leaves the choice and the shown text as they were: a combo
    // box whose list was empty would otherwise take the first entry that arrives.
    void keepingChoice(const std::function<void()>& change);
    // Keeps the own record out of the list unless it is the choice.
    void applyOwnRecord();
    // The own record brought into the list to be chosen; its row, or -1 when the list lacks it.
    int showOwnRecord();
    void addOutsideEntry(int identity);
    void selectRow(int row);
    void typedText(const QString& text);
    QString limitedQuery(const QString& idList) const;
    void loadButtonInfo();
    QString codeMessage() const;

    QComboBox* m_combo = nullptr;
    QPushButton* m_button = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_mnuEdit;
    QAction* m_mnuDelete;
    PickerListModel* m_list;
    QString m_populateSQL;
    QString m_dataChangedTableName;
    QString m_outsideEntrySQL;
    bool m_generalItem = false;
    bool m_populateOnStart = false;
    bool m_showButton = true;
    QChar m_codePrefix;
    bool m_acceptBareIdentity = false;
    int m_current = -1;
    int m_ownRecord = -1;
    bool m_notInList = false;
    int m_adjusting = 0; // selection changes made by the control itself
    bool m_filling = false; // a fill's own selection does not mark the window changed
    bool m_choseOnly = false; // the choice is the only record's, made by the picker itself
    bool m_rereadList = false; // the next fill reads the list again, kept or not
    bool m_roomRecords = false;
    bool m_lookupFailed = false; // a room read failed: no more until the field is entered again

    // The "..." button's knowledge of the referenced table, loaded once.
    QString m_tableName;
    QString m_recordGoodName;
    QString m_singleRecordForm;
    QString m_multipleRecordsForm;
    bool m_infoLoaded = false;
    int m_pressedID = -1;
};
