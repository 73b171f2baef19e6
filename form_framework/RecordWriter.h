#pragma once

#include "core/AppError.h"
#include "core/Connection.h"
#include "core/EngineFacts.h"
#include "core/OrderedDictionary.h"
#include "form_framework/LoadedRow.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

// What became of one save of a record: exactly one of these, as it happened. The writer shows
// nothing; the window tells the clerk (one box at most) from this alone.
struct SaveOutcome {
    enum class Kind {
        Stored = 0, // written now, or nothing to write
        StoredEarlier = 1, // an earlier save whose answer was lost had stored it; taken on
        ChangedByAnother = 2, // another user changed the row since it was loaded: nothing written over it
        DeletedByAnother = 3, // the record is gone: nothing written
        Refused = 4, // a check or the permission refused the save (the check has shown why)
        Failed = 5, // nothing written: a lock, a timeout, the connection, the engine's refusal
        InDoubt = 6, // the answer went with the connection and the server could not be asked yet
    };
    // What the clerk's own saves had stored before another user changed or deleted the record.
    enum class Own { Nothing = 0, Record = 1, Changes = 2 };

    Kind kind = Kind::Stored;
    Own own = Own::Nothing;
    // ChangedByAnother, DeletedByAnother: the record (a new record's, stored by an earlier save of
    // it and deleted since: the clerk may have it stored again as a new record).
    int record = 0;
    // ChangedByAnother, DeletedByAnother: "by <log-in> on <date and time>" of the change log's
    // last entry of the record; empty when the log does not say.
    QString by;
    // Failed, InDoubt: what failed, for the window to report; none when the read that failed has
    // reported it already (a check's read).
    std::optional<AppError> error;
    DatabaseFailure failure = DatabaseFailure::Other;
    // The save changed the record in the database (an insert or an update stored): the other
    // windows are told.
    bool wrote = false;
    // A new record found stored by an earlier save of it (the window has taken it on).
    int takenOn = 0;
    // Changes of the clerk's found stored after their answer was lost: the window holds them as
    // saved.
    PairDictionary ownStored;

    bool succeeded() const { return kind == Kind::Stored || kind == Kind::StoredEarlier; }
};

// The one place a record window's save is carried out: its checks, the write, and after a lost
// answer finding out what the server stored before anything is reported. Every write (an insert or
// an update) is one unit that carries a token of its own save (core/WriteOnce.h), which the change
// log keeps with the change: a save whose commit's answer was lost is looked up by that token alone
// (and a keyed window's insert by its write key too), never by what this log-in, computer and
// program stored meanwhile in another window. A write that failed before its commit was sent stored
// nothing, and says so. A save writes only while the row holds what the window loaded (or its own
// earlier save left); a new record stored by an earlier save is taken on by the window only when
// that save was this record's own, and one stored and then deleted by another user is not stored
// again unless the clerk asks for a new record. Holds no widget.
// A record a picker of the window has chosen: the table it is a record of, its identity, and the
// text the picker shows for it.
struct ChosenRecord {
    QString table;
    int identity = 0;
    QString text;
};

class RecordWriter {
public:
    // What the writer asks of the window it saves.
    struct Window {
        // The window's checks, in its order; false when one refused the save (it has said why).
        std::function<bool()> checks;
        // The record's fields: column to SQL literal, in the window's control order.
        std::function<PairDictionary()> values;
        // The columns that hold texts (compared exactly, letter case included).
        QSet<QString> textColumns;
        // A new record found stored by an earlier save of it becomes the window's record (its
        // identity, and what that save sent as the record's saved values) before the checks run:
        // checked as a second record it would clash with itself.
        std::function<void(int identity, const PairDictionary& sent)> takeOn;
        // The records the window's pickers have chosen: when the engine refuses a write, one that
        // another user deleted meanwhile is named in place of the engine's words.
        std::function<QList<ChosenRecord>()> chosen;
    };

    void setTable(const QString& tableName, const QString& identityField);
    // New records also carry their save's token in keyField, a unique column (core/WriteOnce.h): a
    // second insert under it is refused by the table itself, never stored twice.
    void writeOnceUnder(const QString& keyField) { m_keyField = keyField; }

    // The record the window now edits; 0 for a new one.
    int identity() const { return m_identity; }
    // The window went on to another record, or to another mode of it: an insert in doubt of the
    // record before is no longer asked about.
    void forgetInsertInDoubt();
    // Remembers the record's row as it is now (the columns the window writes). Throws AppError
    // when the read failed.
    void load(int identity, const QStringList& columns);
    const LoadedRow& loadedRow() const { return m_loaded; }

    // The save of the window's record: an insert when adding, otherwise an update of the columns
    // whose literal differs from saved (the window's snapshot). storeAgain: the clerk wants a
    // record that an earlier save stored, and another user deleted since, stored as a new one.
    SaveOutcome save(
        const Window& window, bool adding, int identity, const PairDictionary& saved, bool storeAgain = false);

private:
    bool insertInDoubt() const { return !m_insertToken.isEmpty(); }
    // Whether a new record's earlier save stored it: its identity; 0 when not; the identity as a
    // negative number when it was stored and then deleted. Throws AppError when it cannot be told.
    int findInsertInDoubt();
    SaveOutcome insert(const PairDictionary& values, const Window& window);
    SaveOutcome update(const PairDictionary& changes, const Window& window, int depth = 0);
    // After the answer to an update was lost: the newest of the updates in doubt that the change
    // log kept under its own token, whatever else changed since.
    std::optional<PairDictionary> findUpdateInDoubt();
    // Waits for the server to end the units of the updates in doubt (AwaitUnit): until then the row
    // may still change under them. Throws AppError.
    void awaitUpdatesInDoubt();
    // That save's values become what the window loaded; Stored when the row holds just that,
    // otherwise what someone did to it since.
    SaveOutcome takeOnOwnSave(const PairDictionary& written, SaveOutcome::Own own, const QSet<QString>& texts);
    // The row no longer held what the save expected: deleted or changed, and by whom.
    SaveOutcome notUpdated(SaveOutcome::Own own);
    SaveOutcome failed(const AppError& error, bool inDoubt = false) const;
    // A write that stored nothing, told in the program's words where the engine's say nothing a
    // clerk can act on: the connection lost, or a record a picker chose gone (who deleted it, and
    // when). The engine's words go to the error log.
    SaveOutcome notStored(const AppError& error, const Window& window) const;
    static QHash<QString, QVariant> valuesOf(const PairDictionary& literals);

    QString m_table;
    QString m_identityField;
    QString m_keyField;
    int m_identity = 0;
    LoadedRow m_loaded;
    QStringList m_columns;
    // Updates of the loaded row whose commit's answer was lost: their changes, their tokens and
    // their units on the server.
    struct UpdateInDoubt {
        PairDictionary changes;
        QString token;
        std::optional<DatabaseConnection::ServerUnit> unit;
    };
    QList<UpdateInDoubt> m_updatesInDoubt;
    // An insert whose commit's answer was lost: the values it sent, its token (a keyed window's
    // write key) and its unit on the server.
    PairDictionary m_insertSent;
    QString m_insertToken;
    std::optional<DatabaseConnection::ServerUnit> m_insertUnit;
};

// What a failure whose answer went with the connection adds to its message.
QString SavedOnceText();
// "by <log-in> on <date and time>" of the last change the change log holds of the record; empty
// when it holds none.
QString LastChangeText(const QString& table, int identity);
