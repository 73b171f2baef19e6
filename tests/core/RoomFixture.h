#pragma once

// A room in use, for the tests that follow its records over time (a backup restored on a new
// server, the next release installed over it): what it holds read whole, table by table, its
// rights on the server, a clerk's custody save and an item's Chain of Custody as the report reads
// it, a second throwaway server, and a clerk who keeps saving while something else happens.

#include "core/Connection.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// A section of docs/ADMINISTRATION.md, from its heading ("## Backing up and restoring") to the next
// heading of its level or higher: its shell blocks and the commands it gives within its sentences.
class PageSection {
public:
    explicit PageSection(const QString& heading);
    // The block that holds the words; "" (and a failure) when none does.
    QString block(const QString& words) const;
    // A command the section gives within a sentence, `like this`, starting with the words.
    QString inSentence(const QString& start) const;

private:
    QString m_text;
    QStringList m_blocks;
};

// A table read whole: its column names (in lower case, as both engines give them to compare) and
// each row's values as text ("NULL" for none), in the order of the table's identity.
struct TableRows {
    QStringList columns;
    QList<QStringList> rows;
};
QMap<QString, TableRows> RoomTables(DatabaseConnection& connection);

// Every table's rows, each as its values joined by tabs, in the order of the table's identity.
QMap<QString, QStringList> RoomRows(DatabaseConnection& connection);

// Where two rooms' rows differ, table by table ("Items: 2 rows only in the first: ..."); empty
// when they are the same. Tables named in `skip` are left out.
QStringList RowDifferences(
    const QMap<QString, QStringList>& first, const QMap<QString, QStringList>& second, const QStringList& skip = {});

// A server database's rights: every table's, view's, sequence's, column's and function's grants,
// the row-level policies, the triggers and who is in the database's two groups, with the
// database's and the owner's names put as {db} and {owner}, so rooms of two names compare.
QStringList ServerRights(DatabaseConnection& connection, const QString& database, const QString& owner);

// Stores an item in a location as a clerk does: the Store action and its location in one unit of
// work. Returns the action's identity.
int SaveCustodyAction(DatabaseConnection& connection, int item, const QString& note);

// The rows of the item's Chain of Custody report, each as text.
QStringList ChainOfCustody(DatabaseConnection& connection, int item);

// What the program's log-on with the password said: "" when it was accepted, else its refusal.
QString LogOnRefusal(const ConnectionTarget& target, const QString& login, const QString& password);

// The log-in the change log names for the insert of the table's row.
QString LoggedBy(DatabaseConnection& connection, const QString& table, int identity);

// Drops the test's databases and roles of the test cluster when it ends, whatever happened: the
// roles given (the owner of the databases last), and the groups of each database.
class ClusterCleanup {
public:
    ClusterCleanup(const QStringList& databases, const QStringList& roles);
    ~ClusterCleanup();
    ClusterCleanup(const ClusterCleanup&) = delete;
    ClusterCleanup& operator=(const ClusterCleanup&) = delete;

private:
    QStringList m_statements;
};

// A throwaway PostgreSQL cluster of its own, started as the test script starts its cluster, and
// stopped again; its operating-system user is its superuser over the socket folder.
class SecondCluster {
public:
    SecondCluster();
    ~SecondCluster();
    SecondCluster(const SecondCluster&) = delete;
    SecondCluster& operator=(const SecondCluster&) = delete;

    bool started() const { return m_port > 0; }
    const QString& why() const { return m_why; }
    const QString& socketFolder() const { return m_socket; }
    int port() const { return m_port; }

private:
    QString m_socket;
    int m_port = 0;
    QString m_base;
    QString m_owner;
    QString m_why;
};

// A clerk who keeps saving custody actions on a connection of his own, in a thread of its own,
// until stopped: something else then happens while a save is under way.
class ClerkSaving {
public:
    // `connect` opens the clerk's connection (in the clerk's thread). The saves follow one another
    // at once, or `perSecond` of them a second.
    ClerkSaving(std::function<std::unique_ptr<DatabaseConnection>()> connect, int item, int perSecond = 0);
    ~ClerkSaving();
    ClerkSaving(const ClerkSaving&) = delete;
    ClerkSaving& operator=(const ClerkSaving&) = delete;

    // Returns once the clerk has stored `more` further actions (or failed).
    void waitForSaves(int more);
    // Stops after the save under way; the failure that stopped the clerk, if any.
    QString stop();
    int saved();
    // The longest one save took, waits for locks included, in milliseconds.
    qint64 longestSave();

private:
    std::atomic<bool> m_stop { false };
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_saved = 0;
    qint64 m_longest = 0;
    bool m_failed = false;
    QString m_failure;
    std::thread m_thread;
};
