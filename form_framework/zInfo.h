#pragma once

#include "core/OrderedDictionary.h"
#include "form_framework/FormTypes.h"
#include "form_framework/RecordWriter.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class DataWindow;
class Recordset;
class RecordBar;
class ResultList;
class SearchBar;
class zIdentity;

// Field name to SQL literal, in the window's control order.
using Snapshot = OrderedDictionary<QString>;

// The invisible controller every data window carries (named "zInfo"): what kind of window this
// is, its table and queries, its mode, and the engine behind load, save, commands, close and the
// data-changed messages. Work only the window knows is asked of it through the window's virtual
// hooks (DataWindow), each with a default that serves a plain record or search window.
class zInfo : public QObject {
    Q_OBJECT
public:
    explicit zInfo(DataWindow* window);

    DataWindow* ContainerForm() const { return m_window; }

    // --- Design properties --------------------------------------------------------------------
    QString StatusBar() const { return m_statusBar; }
    void setStatusBar(const QString& text);
    FormMode Mode() const { return m_mode; }
    void setMode(FormMode mode);
    ::FormType FormType() const { return m_formType; }
    void setFormType(::FormType type) { m_formType = type; }
    // The stored query, or "SELECT * FROM <MainTableName> WHERE " when none is stored.
    QString SearchSQL() const;
    void setSearchSQL(const QString& sql) { m_searchSQL = sql; }
    QString SearchSQLOne() const { return m_searchSQLOne; }
    void setSearchSQLOne(const QString& sql) { m_searchSQLOne = sql; }
    QString FormCaption() const { return m_formCaption; }
    void setFormCaption(const QString& caption) { m_formCaption = caption; }
    QString MainTableName() const { return m_mainTableName; }
    void setMainTableName(const QString& table) { m_mainTableName = table; }
    QString IdentityField() const { return m_identityField; }
    void setIdentityField(const QString& field) { m_identityField = field; }
    QString DaughterFormName() const { return m_daughterFormName; }
    void setDaughterFormName(const QString& name) { m_daughterFormName = name; }
    bool PopulateOnStart() const { return m_populateOnStart; }
    void setPopulateOnStart(bool populate) { m_populateOnStart = populate; }
    bool RePopulateOnDelete() const { return m_rePopulateOnDelete; }
    void setRePopulateOnDelete(bool repopulate) { m_rePopulateOnDelete = repopulate; }
    QString DefaultValue() const { return m_defaultValue; }
    void setDefaultValue(const QString& text) { m_defaultValue = text; }
    // New records are written once under a key of the writer's making in keyField (InsertOnce.h).
    void writeOnceUnder(const QString& keyField) { m_writer.writeOnceUnder(keyField); }
    // The columns whose stored texts name the record to the clerk, as "Item <2024-0015-01>" (an
    // item's number) or "Person <Lee, Ann>" (the texts that are not empty, joined by ", "); none,
    // or all of them empty: the record's identity.
    void setRecordNameColumns(const QStringList& columns) { m_recordNameColumns = columns; }

    // --- Run-time state ------------------------------------------------------------------------
    bool DataChanged() const { return m_dataChanged; }
    // Marks a record as its load (or New) left it: unchanged, but for a new record whose required
    // picker chose the only record of its list, which is a value to store, so the window's Save is
    // usable and Close asks, as after any choice.
    void settleLoadedChanges();
    void setDataChanged(bool changed);
    bool RefreshScreen() const { return m_refreshScreen; }
    void setRefreshScreen(bool refresh) { m_refreshScreen = refresh; }
    DataWindow* ChildForm() const { return m_childForm; }
    void setChildForm(DataWindow* window) { m_childForm = window; }
    DataWindow* ParentForm() const { return m_parentForm; }
    void setParentForm(DataWindow* window) { m_parentForm = window; }
    QWidget* ParentControl() const { return m_parentControl; }
    void setParentControl(QWidget* control) { m_parentControl = control; }
    const Snapshot& SnapShot() const { return m_snapshot; }
    void setSnapShot(const Snapshot& snapshot) { m_snapshot = snapshot; }
    // "<IdentityField> = <zID.DBValue>": the record's WHERE condition.
    QString Identity() const;

    // --- Operations ----------------------------------------------------------------------------
    void DoCommand(MainCommand command);
    bool SaveData(bool refreshScreen);
    bool CheckFields();
    bool Act_PopulateFormEdit();
    void SetDefaults();
    void ClickNew();
    void ClickMove(int index);
    void ProcessDataChangedMessage(DataChangedAction action, const QString& tableName, const QString& idList);
    void ContainerForm_Activate();

    // The window's load (called once by the opening routines) and its close request.
    void Load();
    // True when the window may close; asks to save unsaved changes.
    bool QueryUnload();
    // The window is closing for good: keep its size, undo its links.
    void Unload();

    // The window's members the controller drives, found by their type (the first of each kind;
    // their object names stay "zID", "zbtnButtons" and "zlvwData" for tests and screen readers).
    zIdentity* zID() const;
    RecordBar* recordBar() const;
    SearchBar* searchBar() const;
    ResultList* resultList() const;

Q_SIGNALS:
    // After every change of the mode, for what the window shows beside the controller.
    void ModeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool askToSave();
    // The row's columns the window writes, as they are now (before the fields are filled, so a
    // change made in between shows as a change at the save, never the other way round).
    bool rememberLoadedRow();
    // A record that an earlier save of this new record stored becomes the window's record.
    void takeOnStoredRecord(int identity, const PairDictionary& sent);
    // The records the window's pickers have chosen, for the writer to name one deleted meanwhile.
    QList<ChosenRecord> chosenRecords() const;
    // The one box of a save that did not succeed (none where a check has shown its own).
    void tellOutcome(const SaveOutcome& outcome);
    // Asks whether a new record that an earlier save stored, and another user deleted since, is
    // to be stored again as a new record. No is the default.
    bool storeDeletedRecordAgain(const SaveOutcome& outcome);
    // The columns of the window's text and memo fields (not those showing a foreign key).
    QSet<QString> textColumns() const;
    // The record as the messages name it: the caption and the record's name in angle brackets.
    QString recordText() const;
    void reloadRecord();
    void rememberSize();
    void layOutSearchWindow();
    void handToParentControl();
    template <typename Member> Member* findMember(QPointer<QObject>& cache) const;

    DataWindow* m_window;
    QString m_statusBar;
    FormMode m_mode = FormMode::Add;
    ::FormType m_formType = ::FormType::Other;
    QString m_searchSQL;
    QString m_searchSQLOne;
    QString m_formCaption;
    QString m_mainTableName;
    QString m_identityField;
    QString m_daughterFormName;
    bool m_populateOnStart = false;
    bool m_rePopulateOnDelete = false;
    QString m_defaultValue;
    QStringList m_recordNameColumns;
    bool m_dataChanged = false;
    bool m_refreshScreen = true;
    QPointer<DataWindow> m_childForm;
    QPointer<DataWindow> m_parentForm;
    QPointer<QWidget> m_parentControl;
    Snapshot m_snapshot;
    // Carries out the saves: checks, write, and what became of a write whose answer was lost.
    RecordWriter m_writer;
    // The size to save (twips): the stored size until the user gives the window another one in
    // its normal state. The frame's size when the load ended (the stored size rounded to pixels,
    // or the design size) is not the user's, and saving it would drift the stored size.
    int m_rememberedWidth = 0;
    int m_rememberedHeight = 0;
    int m_storedWidth = 0;
    int m_storedHeight = 0;
    QSize m_loadedSize;
    bool m_loaded = false;
    bool m_unloaded = false;
    // The members found so far (a member is looked for again once it is gone).
    mutable QPointer<QObject> m_zID;
    mutable QPointer<QObject> m_recordBar;
    mutable QPointer<QObject> m_searchBar;
    mutable QPointer<QObject> m_resultList;
};
