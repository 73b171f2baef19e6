/*
 * Controls one data window on behalf of that window: it watches the window's events, loads the
 * stored window size and the window's data once, keeps the mode, caption and record or search bar
 * in step, routes the main menu's commands, and saves the record through a RecordWriter. A save
 * compares what the window shows with m_snapshot, the values last known to be stored; conflicts
 * with other users come back as a SaveOutcome that tellOutcome turns into questions or messages.
 * Data-changed broadcasts keep the result list and every picker of the window current. Load runs
 * before anything else reads the window's state, and a Close event runs QueryUnload and then
 * Unload, which saves a size the user chose and removes the window from the loaded list.
 */
#include "form_framework/zInfo.h"

#include "core/Permissions.h"

#include "core/Actions.h"
#include "core/AppInfo.h"
#include "core/Connection.h"
#include "core/Database.h"
#include "core/ErrorNumbers.h"
#include "core/MessageBoxes.h"
#include "core/Platform.h"
#include "core/SqlText.h"
#include "core/TextUtilities.h"
#include "core/Twips.h"
#include "form_framework/BoundField.h"
#include "form_framework/ChildWindows.h"
#include "form_framework/DataWindow.h"
#include "form_framework/FailureLog.h"
#include "form_framework/FieldListing.h"
#include "form_framework/FormSnapshot.h"
#include "form_framework/PickerField.h"
#include "form_framework/RecordBar.h"
#include "form_framework/ResultList.h"
#include "form_framework/SearchBar.h"
#include "form_framework/WindowList.h"
#include "form_framework/WindowOpening.h"
#include "form_framework/zFieldBase.h"
#include "form_framework/zIdentity.h"

#include <QCloseEvent>
#include <QMouseEvent>

namespace {
enum class SaveAnswer { Save, Discard, Cancel };

// Upper bound that rememberSize puts on each remembered dimension before Unload can save it.
constexpr int kMaxRememberedTwips = 32767;

// The identities of a data-changed message's list, each as the digits it was given; anything else
// in the list names no row.
QStringList identitiesIn(const QString& idList)
{
    QStringList identities;
    for (const QString& part : idList.split(QLatin1Char(','))) {
        const QString identity = part.trimmed();
        bool number = false;
        // Only the success flag matters: blank parts, words and mixed text fail, and a part that
        // parses is kept as its trimmed text, not as the number, so "12, x, 007," gives "12" and
        // "007".
        identity.toLongLong(&number);
        if (number)
            identities << identity;
    }
    return identities;
}
} // namespace

// The window is the QObject parent, so this controller is destroyed along with its window.
zInfo::zInfo(DataWindow* window)
    : QObject(window)
    , m_window(window)
{
    setObjectName(QStringLiteral("zInfo"));
    // Without the filter, eventFilter never sees resizes, closes, activation or mouse drags of the
    // window.
    window->installEventFilter(this);
}

void zInfo::setStatusBar(const QString& text)
{
    // The text is always kept; it is only shown right away when this window, or the frame that
    // holds it, is the active window.
    m_statusBar = text.trimmed();
    if (m_window->isActiveWindow() || (m_window->frame() != m_window && m_window->frame()->isActiveWindow()))
        SetStatusText(m_statusBar);
}

// An explicit search statement wins; otherwise one is built from the main table and ends in "
// WHERE " so the caller can append conditions, e.g. table Clients gives "SELECT * FROM Clients
// WHERE ". Empty when neither is set.
QString zInfo::SearchSQL() const
{
    if (!m_searchSQL.isEmpty())
        return m_searchSQL;
    if (!m_mainTableName.isEmpty())
        return QStringLiteral("SELECT * FROM ") + m_mainTableName + QStringLiteral(" WHERE ");
    return {};
}

QString zInfo::Identity() const
{
    // With no identity control the condition reads "<identity field> = NULL"; otherwise the
    // right-hand side is whatever DBValue of the identity control returns.
    return m_identityField + QStringLiteral(" = ") + (zID() ? zID()->DBValue() : QStringLiteral("NULL"));
}

// The cache holds the member that was found last; once that widget is destroyed the QPointer reads
// null, the cast fails and the window's descendants are scanned again, and the first match in
// findChildren order is taken. When none matches, null is returned and every later call scans
// again.
template <typename Member> Member* zInfo::findMember(QPointer<QObject>& cache) const
{
    if (auto* member = dynamic_cast<Member*>(cache.data()))
        return member;
    const QList<QWidget*> children = m_window->findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (auto* member = dynamic_cast<Member*>(child)) {
            cache = child;
            return member;
        }
    }
    return nullptr;
}

zIdentity* zInfo::zID() const { return findMember<zIdentity>(m_zID); }

RecordBar* zInfo::recordBar() const { return findMember<RecordBar>(m_recordBar); }

SearchBar* zInfo::searchBar() const { return findMember<SearchBar>(m_searchBar); }

ResultList* zInfo::resultList() const { return findMember<ResultList>(m_resultList); }

void zInfo::setMode(FormMode mode)
{
    // Every mode change, even to the same mode, runs the steps below and ends with ModeChanged.
    m_mode = mode;
    // An insert in doubt belongs to the record being added; another record asks nothing of it.
    m_writer.forgetInsertInDoubt();
    if (m_formType == FormType::Record) {
        if (mode == FormMode::Add)
            SetCaption(m_window, QStringLiteral("Add ") + m_formCaption);
        else if (mode == FormMode::Edit)
            SetCaption(m_window,
                QStringLiteral("Edit ") + m_formCaption + QStringLiteral(" - ") + (zID() ? zID()->Text() : QString()));
        if (RecordBar* bar = recordBar()) {
            bar->setNewEnabled(mode == FormMode::Edit);
            // The other record actions follow New, so they are only enabled while an existing
            // record is being edited.
            bar->setActionsEnabled(bar->NewEnabled());
        }
        if (mode == FormMode::Add && zID())
            zID()->setValue(0);
    } else if (m_formType == FormType::Search) {
        if (SearchBar* bar = searchBar())
            bar->ChangeMode(m_mode);
    }
    Q_EMIT ModeChanged();
}

void zInfo::setDataChanged(bool changed)
{
    m_dataChanged = changed;
    // With m_refreshScreen false (after a save or discard that does not refresh the screen), the
    // flag changes but the record bar is left as it is.
    if (m_formType != FormType::Record || !m_refreshScreen)
        return;
    if (RecordBar* bar = recordBar()) {
        bar->setSaveEnabled(changed);
        bar->setOkEnabled(changed);
        bar->setCloseCaption(changed ? QStringLiteral("&Cancel") : QStringLiteral("&Close"));
    }
}

// After a load, the window starts out unchanged unless it is adding and a picker that is part of
// the query reports ChoseOnlyRecord; in that case the record already holds a choice to store, so
// Save and OK become enabled.
void zInfo::settleLoadedChanges()
{
    bool chosen = false;
    if (m_mode == FormMode::Add) {
        for (zFieldBase* field : m_window->findChildren<zFieldBase*>()) {
            const auto* picker = dynamic_cast<const PickerField*>(field);
            if (picker && field->PartOfTheQuery() && picker->ChoseOnlyRecord())
                chosen = true;
        }
    }
    setDataChanged(chosen);
}

void zInfo::Load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    // A list or record that another session holds locked cannot be read (the failure says who
    // holds it): a record window showing the rest would show a blank where the record has a
    // value, and a save would store that blank, so the window goes instead.
    const int lockWaits = DatabaseConnection::lockWaits();
    const auto lockMet = [lockWaits] { return DatabaseConnection::lockWaits() != lockWaits; };
    if (m_window->Sizable() && DBConnection()) {
        // A size that could not be read (reported) leaves the design size.
        const RecordsetRead size = CallProcedure(QStringLiteral("usp_DB_Form_Size_Load"),
            { { QStringLiteral("DB_App_Form_Name"), m_window->objectName() } });
        if (size.found()) {
            const QVariant width = size->value(QStringLiteral("DB_Width_Twips"));
            const QVariant height = size->value(QStringLiteral("DB_Height_Twips"));
            // A stored size is only applied when both dimensions are present and positive;
            // otherwise the design size stays and m_storedWidth and m_storedHeight keep their
            // earlier values.
            if (!width.isNull() && !height.isNull() && width.toInt() > 0 && height.toInt() > 0) {
                m_storedWidth = width.toInt();
                m_storedHeight = height.toInt();
                m_window->resizeTwips(m_storedWidth, m_storedHeight);
            }
        }
    }
    InitChildForm(m_window, !lockMet());
    if (m_formType == FormType::Record) {
        // The first lockMet short-circuits, so Act_LoadForm is not run once a lock was met; the
        // second catches a lock met during Act_LoadForm. Identity -1 marks the failed load, which
        // QueryUnload later lets close without asking to save.
        if ((lockMet() || !m_window->Act_LoadForm() || lockMet()) && zID())
            zID()->setValue(-1);
    } else if (m_formType == FormType::Search) {
        Act_StandardProcessOnLoadMessageSS(m_window);
        // A search window does not fill its list at start once a lock was met during the load.
        if (m_populateOnStart && !lockMet())
            m_window->PopulateData();
    }
    m_window->PopulateShortcuts();
    if (m_mode == FormMode::Add && !m_defaultValue.isEmpty())
        m_window->ProcessDefaultValue(m_defaultValue);
    m_window->AfterPopulateForm();
    FitChildForm(m_window);
    // Whatever size the load left (the stored one rounded to pixels, the design size, or one the
    // window chose for its record) is not the user's.
    m_loadedSize = m_window->frame()->size();
    // Starting the remembered size equal to the stored one makes Unload see no resize, so nothing
    // is saved unless the user resizes.
    m_rememberedWidth = m_storedWidth;
    m_rememberedHeight = m_storedHeight;
}

// Record and search windows answer some commands themselves and beep for the ones they cannot
// serve; the rest go to the window's ProcessCommand. Any exception is logged with the window name
// and command number and ends in a beep instead of leaving this method.
void zInfo::DoCommand(MainCommand command)
{
    auto beep = [] { Platform::prompt().beep(); };
    try {
        if (m_formType == FormType::Record) {
            RecordBar* bar = recordBar();
            switch (command) {
            case MainCommand::TabDelimited:
                // The tab-delimited command lists the window's fields; a listing that cannot be
                // shown only beeps.
                if (!ShowFieldListing(m_window, m_formCaption + QStringLiteral(" Info")))
                    beep();
                return;
            case MainCommand::Excel:
            case MainCommand::XML:
            case MainCommand::ADTG:
            case MainCommand::Edit:
            case MainCommand::Delete:
                beep();
                return;
            case MainCommand::New:
                if (!bar)
                    return beep();
                bar->ClickNew();
                return;
            case MainCommand::Save:
                if (!bar)
                    return beep();
                bar->ClickSave();
                return;
            default:
                m_window->ProcessCommand(command);
                return;
            }
        }
        if (m_formType == FormType::Search) {
            SearchBar* bar = searchBar();
            switch (command) {
            case MainCommand::New:
                if (!bar)
                    return beep();
                bar->ClickNew();
                return;
            case MainCommand::Edit:
                if (!bar)
                    return beep();
                bar->ClickEdit();
                return;
            case MainCommand::Save:
                beep();
                return;
            case MainCommand::Delete:
                if (!bar)
                    return beep();
                bar->ClickDelete();
                return;
            default:
                m_window->ProcessCommand(command);
                return;
            }
        }
        // A window of a type other than the three shown here ignores every command.
        if (m_formType == FormType::Other)
            m_window->ProcessCommand(command);
    } catch (...) {
        LogSwallowedFailure(
            m_window->objectName() + QStringLiteral(" command ") + QString::number(static_cast<int>(command)));
        beep();
    }
}

bool zInfo::CheckFields() { return m_window->CheckFieldsProcedure(); }

// The order matters: the window's pre-populate hook runs first, then the stored row is read, and
// the window's own populate procedure only runs when that read succeeded.
bool zInfo::Act_PopulateFormEdit()
{
    m_window->BeforePopulateFormEdit();
    if (!rememberLoadedRow())
        return false;
    return m_window->ActPopulateFormEditProcedure();
}

// Reads the shown record's stored row into the writer, which later compares it on save. The
// columns asked for are the non-empty keys of the window's snapshot; without a main table,
// identity field or identity control the list stays empty. The read runs inside an ActionScope
// named "Open Recordset", and the scope's run result is returned.
bool zInfo::rememberLoadedRow()
{
    m_writer.setTable(m_mainTableName, m_identityField);
    QStringList columns;
    if (!m_mainTableName.isEmpty() && !m_identityField.isEmpty() && zID()) {
        const PairDictionary written = GetFormSnapshot(m_window);
        for (const QString& column : written.keys()) {
            if (!column.isEmpty())
                columns << column;
        }
    }
    ActionScope action(
        QStringLiteral("modActFunctions"), QStringLiteral("Act_OpenRecordset"), QStringLiteral("Open Recordset"));
    return action.run([&] { m_writer.load(zID() ? zID()->Value() : 0, columns); });
}

void zInfo::SetDefaults() { m_window->SetDefaultsProcedure(); }

bool zInfo::SaveData(bool refreshScreen)
{
    const bool adding = m_mode == FormMode::Add;
    m_writer.setTable(m_mainTableName, m_identityField);
    // The writer calls back into this controller: to check the fields, to take a snapshot, for the
    // columns compared as exact text, to take on a record stored by an earlier save, and for the
    // records chosen in pickers.
    const RecordWriter::Window window { [this] { return CheckFields(); }, [this] { return GetFormSnapshot(m_window); },
        textColumns(), [this](int stored, const PairDictionary& sent) { takeOnStoredRecord(stored, sent); },
        [this] { return chosenRecords(); } };
    // An add sends identity 0; an edit sends the shown record's identity, or 0 when there is no
    // identity control.
    const int identity = adding || !zID() ? 0 : zID()->Value();
    SaveOutcome outcome = m_writer.save(window, adding, identity, m_snapshot);
    // This case means an earlier save of this add stored the row and another session has deleted
    // it since; it is only written again, as a new row (the final true), when the clerk answers
    // Yes, and No ends the save.
    if (adding && outcome.kind == SaveOutcome::Kind::DeletedByAnother && outcome.takenOn == 0) {
        // Stored by an earlier save and deleted since: stored again only as a new record the clerk asks for.
        if (!storeDeletedRecordAgain(outcome))
            return false;
        outcome = m_writer.save(window, adding, 0, m_snapshot, true);
    }
    const bool inserting = adding && outcome.takenOn == 0;
    // What the clerk's own earlier save stored is what the window holds as saved.
    for (qsizetype i = 0; i < outcome.ownStored.count(); ++i)
        m_snapshot.set(outcome.ownStored.keys().at(i), outcome.ownStored.values().at(i));
    if (!outcome.succeeded()) {
        tellOutcome(outcome);
        return false;
    }
    // The identity the insert produced is shown before the broadcast below, which announces it.
    if (inserting && outcome.wrote && zID())
        zID()->setValue(m_writer.identity());
    // Set before setDataChanged so the record bar only follows this save when the screen is
    // refreshed.
    m_refreshScreen = refreshScreen;
    setDataChanged(false);
    if (refreshScreen) {
        m_snapshot = GetFormSnapshot(m_window);
        // The row the insert made is the one the window goes on editing.
        if (inserting && outcome.wrote)
            rememberLoadedRow();
    }
    // A save that wrote nothing (for instance nothing had changed) announces nothing and hands
    // nothing to a parent control.
    if (outcome.wrote) {
        BroadcastDataChanged(inserting ? DataChangedAction::Added : DataChangedAction::Updated, m_mainTableName,
            QString::number(zID() ? zID()->Value() : 0));
        if (inserting)
            handToParentControl();
    }
    if (refreshScreen)
        setMode(FormMode::Edit);
    return true;
}

QSet<QString> zInfo::textColumns() const
{
    // Texts compare exactly, letter case included; other values as the engine stores them.
    QSet<QString> columns;
    for (BoundField* field : FieldsOf(m_window)) {
        // Foreign-key fields are left out even when their kind is text.
        if ((field->fieldKind() == FieldKind::Text || field->fieldKind() == FieldKind::Memo) && !field->IsForeignKey())
            columns.insert(field->DBFieldName());
    }
    return columns;
}

QList<ChosenRecord> zInfo::chosenRecords() const
{
    QList<ChosenRecord> chosen;
    for (BoundField* field : FieldsOf(m_window)) {
        auto* picker = dynamic_cast<PickerField*>(field);
        // Only applicable pickers holding a positive identity count as chosen records.
        if (picker && picker->Applicable() && picker->Value().toInt() > 0)
            chosen.push_back({ picker->DataChangedTableName(), picker->Value().toInt(), picker->Text() });
    }
    return chosen;
}

// Called by the writer when an earlier save of this clerk already stored the new record: the
// window switches to editing that record, announces it as added and gives it to a waiting parent
// control, just as a fresh insert does.
void zInfo::takeOnStoredRecord(int identity, const PairDictionary& sent)
{
    if (zID())
        zID()->setValue(identity);
    // What that save sent is what the window's record holds: the clerk's changes since are this
    // save's changes.
    m_snapshot = sent;
    setMode(FormMode::Edit);
    BroadcastDataChanged(DataChangedAction::Added, m_mainTableName, QString::number(identity));
    handToParentControl();
}

// Builds the record's name from the non-blank texts of m_recordNameColumns in the loaded row,
// joined by ", " (e.g. "Smith" and "Ann" give "Smith, Ann"), falling back to the identity
// control's text, and puts the form caption in front.
QString zInfo::recordText() const
{
    QStringList texts;
    for (const QString& column : m_recordNameColumns) {
        const QString text = m_writer.loadedRow().textOf(column).toString().trimmed();
        if (!text.isEmpty())
            texts << text;
    }
    QString name = texts.join(QStringLiteral(", "));
    if (name.isEmpty() && zID())
        name = zID()->Text();
    return m_formCaption + QStringLiteral(" ") + AngleQuote(name);
}

namespace {
// Reports a failure as the save's own statement does ("Unable to Open Recordset" and the engine's
// words).
void reportFailure(const AppError& error)
{
    ActionScope action(
        QStringLiteral("modActFunctions"), QStringLiteral("Act_OpenRecordset"), QStringLiteral("Open Recordset"));
    action.run([&error] { throw error; });
}
} // namespace

// DefaultButton2 makes No the default, so pressing Enter leaves the deleted record deleted.
bool zInfo::storeDeletedRecordAgain(const SaveOutcome& outcome)
{
    const QString text = m_formCaption + QStringLiteral(" ") + AngleQuote(QString::number(outcome.record))
        + QStringLiteral(" was stored, then deleted ")
        + (outcome.by.isEmpty() ? QStringLiteral("by another user") : outcome.by)
        + QStringLiteral(".\r\n\r\nStore it again as a new record?");
    return ShowMessageBox(
               text, MsgBox::YesNo | MsgBox::Exclamation | MsgBox::DefaultButton2, QStringLiteral("Record Deleted"))
        == MsgBox::Yes;
}

void zInfo::tellOutcome(const SaveOutcome& outcome)
{
    switch (outcome.kind) {
    case SaveOutcome::Kind::Stored:
    case SaveOutcome::Kind::StoredEarlier:
    case SaveOutcome::Kind::Refused:
        // A refusal's check has shown its own message.
        return;
    case SaveOutcome::Kind::Failed:
        if (outcome.error)
            reportFailure(*outcome.error);
        return;
    case SaveOutcome::Kind::InDoubt:
        // What the connection's client said of it goes to the error log.
        reportFailure(outcome.error->toldAs(
            (outcome.error->number() == ErrSaveUnsettled
                    ? QStringLiteral("The save was sent to the database, and the database is still at work on it.")
                    : QStringLiteral("The connection to the database was lost as the save was committed."))
            + SavedOnceText()));
        return;
    case SaveOutcome::Kind::DeletedByAnother:
        // A new record stored and deleted since was asked about: No leaves it deleted.
        if (outcome.own == SaveOutcome::Own::Record && outcome.takenOn == 0)
            return;
        ShowErrorMessage(QStringLiteral("Unable to Open Recordset\r\n\r\n") + recordText()
            + QStringLiteral(" no longer exists in the database."));
        return;
    case SaveOutcome::Kind::ChangedByAnother:
        break;
    }
    const QString record = recordText();
    const QString by = outcome.by.isEmpty() ? QStringLiteral("by another user") : outcome.by;
    QString text;
    // Own::Nothing: none of the clerk's changes were stored, so the whole edit is lost.
    if (outcome.own == SaveOutcome::Own::Nothing) {
        text = record + QStringLiteral(" was changed ") + by
            + QStringLiteral(" since you opened it. Your changes were not saved.");
    } else {
        // The clerk's own save was stored before the other user's change: only what was changed
        // in the window after it is not.
        text = record
            + (outcome.own == SaveOutcome::Own::Record ? QStringLiteral(" was stored")
                                                       : QStringLiteral(" was stored with your changes"))
            + QStringLiteral(", then changed ") + by + QLatin1Char('.');
        // Compares the values last known stored with what the window shows now; any difference
        // means edits made after the clerk's own stored save.
        if (!GetChangedValues(m_snapshot, GetFormSnapshot(m_window)).isEmpty())
            text += QStringLiteral(" The changes you made after that were not saved.");
    }
    // No is the default: the reload drops what the user typed.
    if (ShowMessageBox(text + QStringLiteral("\r\n\r\nReload it now?"),
            MsgBox::YesNo | MsgBox::Exclamation | MsgBox::DefaultButton2, QStringLiteral("Record Changed"))
        == MsgBox::Yes)
        reloadRecord();
}

// A reload whose populate fails leaves the snapshot, the change flag and the mode as they were.
void zInfo::reloadRecord()
{
    if (!Act_PopulateFormEdit())
        return;
    m_snapshot = GetFormSnapshot(m_window);
    m_refreshScreen = true;
    setDataChanged(false);
    setMode(FormMode::Edit);
}

// Gives a newly stored record to the control that opened this window: a text field gets the
// identity as its foreign key, a combo box as its value, and a control of any other kind, or no
// control, gets nothing. A missing or non-positive identity hands nothing.
void zInfo::handToParentControl()
{
    if (!m_parentControl || !zID() || zID()->Value() <= 0)
        return;
    auto* field = dynamic_cast<BoundField*>(m_parentControl.data());
    if (!field)
        return;
    if (field->fieldKind() == FieldKind::Text)
        field->setFKValue(zID()->Value());
    else if (field->fieldKind() == FieldKind::ComboBoxText)
        field->setValue(zID()->Value());
}

bool zInfo::askToSave()
{
    // True when the caller may go on: saved, or the changes are to be dropped.
    if (!m_dataChanged)
        return true;
    const int answer
        = ConfirmSaveChanges(m_formCaption + QStringLiteral(" ") + AngleQuote(zID() ? zID()->Text() : QString()));
    // Saved without refreshing the screen, since the caller is about to leave this record; Cancel,
    // and a failed save, return false.
    if (answer == MsgBox::Yes)
        return SaveData(false);
    return answer == MsgBox::No;
}

void zInfo::ClickNew()
{
    if (!askToSave())
        return;
    setMode(FormMode::Add);
}

// A nonzero index moves to the next row of the list that opened this window, zero to the previous
// one; this window is unloaded afterwards in every case except a failed save or Cancel, even when
// no opening list is found.
void zInfo::ClickMove(int index)
{
    if (m_dataChanged) {
        const int answer
            = ConfirmSaveChanges(m_formCaption + QStringLiteral(" ") + AngleQuote(zID() ? zID()->Text() : QString()));
        if (answer == MsgBox::Yes) {
            if (!SaveData(false))
                return;
        } else if (answer == MsgBox::No) {
            // Discarding without a refresh clears the flag without touching the record bar of a
            // window about to close.
            m_refreshScreen = false;
            setDataChanged(false);
        } else {
            return;
        }
    }
    for (QWidget* w : LoadedWindows()) {
        DataWindow* list = AsDataWindow(w);
        // The list is the first loaded window, other than this one, whose DaughterFormName matches
        // this window's name regardless of letter case; the next record opens at this window's
        // position.
        if (!list || list == m_window
            || list->info()->DaughterFormName().compare(m_window->objectName(), Qt::CaseInsensitive) != 0)
            continue;
        if (ResultList* rows = list->info()->resultList()) {
            const bool moved = index != 0 ? rows->MoveNext() : rows->MovePrevious();
            if (moved)
                rows->Edit(m_window->LeftTwips(), m_window->TopTwips());
            else
                Platform::prompt().beep();
        }
        break;
    }
    UnloadWindow(m_window);
}

void zInfo::ProcessDataChangedMessage(DataChangedAction action, const QString& tableName, const QString& idList)
{
    if (tableName.compare(m_mainTableName, Qt::CaseInsensitive) == 0) {
        if (m_mode == FormMode::Edit) {
            // An edit window closes without asking once its own record is deleted elsewhere; its
            // changes are dropped first so QueryUnload does not ask to save them.
            if (action == DataChangedAction::Deleted && zID() && InCommaList(QString::number(zID()->Value()), idList)) {
                m_refreshScreen = false;
                setDataChanged(false);
                UnloadWindow(m_window);
                return;
            }
        } else if (m_mode == FormMode::SearchList || m_mode == FormMode::Pick) {
            if (ResultList* rows = resultList()) {
                if (action == DataChangedAction::Deleted) {
                    rows->RemoveListViewItemsByID(idList);
                } else if (!m_searchSQLOne.isEmpty()) {
                    // The one-row search takes one identity: a message about several rows (a
                    // bulk run's) reads each, and stops at the first read that fails.
                    const QStringList identities = identitiesIn(idList);
                    for (const QString& identity : identities) {
                        // Each identity gets its own one-row read, e.g. identity field ClientID
                        // and identity 12 give the one-row statement followed by " @ClientID =
                        // 12".
                        const QString oneRow = m_searchSQLOne + QStringLiteral(" @") + m_identityField
                            + QStringLiteral(" = ") + identity;
                        const bool read = action == DataChangedAction::Added ? rows->AddListViewItems(oneRow)
                                                                             : rows->UpdateListViewItems(oneRow);
                        if (!read)
                            break;
                    }
                    // After an add the first listed identity is highlighted, e.g. "#12".
                    if (action == DataChangedAction::Added && !identities.isEmpty())
                        rows->HighlightOneListViewItem(QStringLiteral("#") + identities.first());
                }
            }
        }
    }
    // Pickers are kept current in every mode and whatever table the window itself edits: each
    // picker whose DataChangedTableName matches the message adds, updates or removes those rows.
    const QList<QWidget*> children = m_window->findChildren<QWidget*>();
    for (QWidget* child : children) {
        auto* picker = dynamic_cast<PickerField*>(child);
        if (!picker || picker->DataChangedTableName().compare(tableName, Qt::CaseInsensitive) != 0)
            continue;
        if (action == DataChangedAction::Added)
            picker->AddItemsByID(idList);
        else if (action == DataChangedAction::Updated)
            picker->UpdateItemsByID(idList);
        else if (action == DataChangedAction::Deleted)
            picker->RemoveItemsByID(idList);
    }
}

void zInfo::ContainerForm_Activate() { ActivateChildForm(m_window); }

bool zInfo::QueryUnload()
{
    // A child window that refuses to close keeps its parent open too.
    if (m_childForm && !UnloadWindow(m_childForm))
        return false;
    if (m_formType != FormType::Record || !m_dataChanged)
        return true;
    // A window whose load failed has nothing to save.
    if (zID() && zID()->Value() == -1)
        return true;
    // Brought to the front so the user sees which window the save question is about.
    m_window->bringToFront();
    return askToSave();
}

void zInfo::Unload()
{
    // Guarded so a second close of the same window saves nothing and removes nothing twice.
    if (m_unloaded)
        return;
    m_unloaded = true;
    const bool resized = m_rememberedWidth != m_storedWidth || m_rememberedHeight != m_storedHeight;
    // The size is only saved for a sizable window whose remembered size differs from the stored
    // one, is at least 1 in both dimensions, and only when a database connection is present.
    if (m_window->Sizable() && resized && m_rememberedWidth >= 1 && m_rememberedHeight >= 1 && DBConnection()) {
        Act_CallProcedureTrans(QStringLiteral("usp_DB_Form_Size_Save"),
            { { QStringLiteral("DB_App_Form_Name"), m_window->objectName() },
                { QStringLiteral("DB_Width_Twips"), m_rememberedWidth },
                { QStringLiteral("DB_Height_Twips"), m_rememberedHeight } });
    }
    FormClosing(m_window);
    RemoveLoadedWindow(m_window);
}

void zInfo::rememberSize()
{
    QWidget* frame = m_window->frame();
    // Minimized and maximized sizes are not the user's normal size, so the last normal size stays
    // remembered.
    if (!m_window->Sizable() || frame->isMinimized() || frame->isMaximized())
        return;
    // The size the load produced maps back to the stored twips exactly; converting it from pixels
    // could differ by rounding and would look like a resize that Unload then saves.
    if (m_loadedSize.isValid() && frame->size() == m_loadedSize) {
        m_rememberedWidth = m_storedWidth;
        m_rememberedHeight = m_storedHeight;
        return;
    }
    // Each dimension is converted from pixels and capped at kMaxRememberedTwips.
    m_rememberedWidth = std::min(PixelsToTwips(frame->width()), kMaxRememberedTwips);
    m_rememberedHeight = std::min(PixelsToTwips(frame->height()), kMaxRememberedTwips);
}

void zInfo::layOutSearchWindow()
{
    QWidget* list = dynamic_cast<QWidget*>(resultList());
    if (!list)
        list = m_window->member(QStringLiteral("grdData"));
    if (!list)
        return;
    auto clamp = [](int value) { return value < 0 ? 0 : value; };
    // The list's left offset serves as the margin on both sides, e.g. a window 800 wide with the
    // list at x 8 gives a list 784 wide; its height fills from its top down to the search bar, and
    // the clamp keeps every size at zero or more in a tiny window.
    const int margin = list->x();
    QWidget* bar = dynamic_cast<QWidget*>(searchBar());
    const int barHeight = bar ? bar->height() : 0;
    list->resize(clamp(m_window->width() - 2 * margin), clamp(m_window->height() - list->y() - barHeight));
    QWidget* populate = m_window->member(QStringLiteral("btnPopulate"));
    // The populate button is kept at the right edge, and the options frame stretches up to one
    // margin short of the button.
    if (populate)
        populate->move(clamp(m_window->width() - populate->width() - margin), populate->y());
    if (QWidget* options = m_window->member(QStringLiteral("fraSearchOptions")); options && populate)
        options->resize(clamp(populate->x() - options->x() - margin), options->height());
}

bool zInfo::eventFilter(QObject* watched, QEvent* event)
{
    // Only events of the window itself are handled; every other watched object passes through
    // untouched.
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Resize:
        rememberSize();
        if (m_formType == FormType::Search && !m_window->frame()->isMinimized())
            layOutSearchWindow();
        break;
    case QEvent::Close: {
        auto* close = static_cast<QCloseEvent*>(event);
        // A refused close is ignored and consumed; an accepted one runs Unload and still reaches
        // the window, since the filter returns false.
        if (!QueryUnload()) {
            close->ignore();
            return true;
        }
        Unload();
        break;
    }
    case QEvent::WindowActivate:
        ContainerForm_Activate();
        break;
    case QEvent::WindowDeactivate:
        ClearStatusText(m_window);
        break;
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        DragFormStart(m_window, mouse->position().toPoint().x(), mouse->position().toPoint().y());
        break;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Moves only count as a drag while a mouse button is held down.
        if (mouse->buttons() != Qt::NoButton)
            DragFormMove(m_window, mouse->position().toPoint().x(), mouse->position().toPoint().y());
        break;
    }
    case QEvent::MouseButtonRelease:
        DragFormEnd(m_window);
        break;
    default:
        break;
    }
    return false;
}
