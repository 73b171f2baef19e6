#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A TCP relay between the program and the test cluster that loses the server's answer to a
// commit, as a network that breaks at that moment does: the server really runs and commits the
// unit, then the relay closes the program's connection without passing the answer on. Or it loses
// a statement itself, before the server sees it (the server then drops the unit it was never told
// to commit). The program sees the connection broken with no answer, exactly as after a real
// outage; the relay reads the PostgreSQL protocol only to find the moment.
class LostAnswerRelay {
public:
    // Listens on 127.0.0.1 (a free port) and relays every connection to the cluster's port.
    explicit LostAnswerRelay(int serverPort);
    ~LostAnswerRelay();
    LostAnswerRelay(const LostAnswerRelay&) = delete;
    LostAnswerRelay& operator=(const LostAnswerRelay&) = delete;

    // The server text of a connection through the relay ("127.0.0.1:<port>").
    QString server() const;

    // After the occurrence-th statement from now that starts with statementStart (letter case
    // ignored), the answer to the next COMMIT is lost: the relay waits until the server has
    // finished it (ready for the next query), then closes the connection. With thenRefuse, the
    // relay then refuses every new connection, as a server that stopped, until setRefusing(false).
    void loseCommitAnswerAfter(const QByteArray& statementStart, int occurrence = 1, bool thenRefuse = false);
    // The same for a statement that commits by itself (outside a unit of work): the server runs
    // and commits the occurrence-th statement from now that starts with statementStart, and its
    // answer is lost.
    void loseAnswerTo(const QByteArray& statementStart, int occurrence = 1, bool thenRefuse = false);
    // The occurrence-th statement from now that starts with statementStart never reaches the
    // server: the relay runs beforeDropping (a server stopped, say), then closes the program's
    // connection instead of passing the statement on. thenRefuse as above.
    void dropStatement(const QByteArray& statementStart, int occurrence = 1, bool thenRefuse = false,
        std::function<void()> beforeDropping = {});
    // The COMMIT after the occurrence-th statement from now that starts with statementStart never
    // reaches the server (beforeDropping run first): the unit is rolled back, and the program
    // cannot tell whether it was.
    void dropCommitAfter(const QByteArray& statementStart, int occurrence = 1, bool thenRefuse = false,
        std::function<void()> beforeDropping = {});
    // The COMMIT after the occurrence-th statement from now that starts with statementStart reaches
    // the server, and at once the program's side of the connection is closed, while the server's
    // side stays open: a network that broke just after the COMMIT went out. A server still at
    // work on the commit (a disk that stalls) finishes it without knowing the program has gone.
    void cutAfterCommitPassed(const QByteArray& statementStart, int occurrence = 1, bool thenRefuse = false);
    // A connection that dies without a word from either side: from the COMMIT after the
    // occurrence-th statement from now that starts with statementStart (passed on to the server
    // when passCommit), nothing more goes through, and both sides stay open, as when a
    // workstation's network drops or a laptop sleeps. New connections are relayed as ever.
    void silenceAtCommitAfter(const QByteArray& statementStart, bool passCommit, int occurrence = 1);
    // The same for the connections open now, at once, whatever they are doing.
    void silenceOpenConnections();
    void setRefusing(bool refusing) { m_refusing = refusing; }
    // How many answers were lost so far.
    int answersLost() const { return m_lost; }
    // How many statements were dropped so far.
    int statementsDropped() const { return m_dropped; }

private:
    // What becomes of a statement the program sends.
    enum class Fate {
        Passed = 0,
        AnswerLost = 1,
        Dropped = 2,
        CutAfterPassing = 3,
        SilentAfterPassing = 4,
        Silenced = 5
    };
    void arm(const QByteArray& statementStart, int occurrence, bool thenRefuse, Fate armed, Fate commit);
    void acceptLoop();
    void relay(int client, int serial);
    // Called for each statement the program sends.
    Fate statementSent(const QByteArray& statement);

    int m_serverPort;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping { false };
    std::atomic<bool> m_refusing { false };
    std::atomic<int> m_lost { 0 };
    std::atomic<int> m_dropped { 0 };
    // Connections are numbered as they come; those up to this one are silent.
    std::atomic<int> m_serial { 0 };
    std::atomic<int> m_silentUpTo { 0 };
    std::mutex m_mutex;
    QByteArray m_armedStatement;
    int m_armedCount = 0;
    // What becomes of the armed statement, and then of the next COMMIT.
    Fate m_armedFate = Fate::Passed;
    Fate m_commitFate = Fate::Passed;
    bool m_awaitingCommit = false;
    bool m_refuseAfterCut = false;
    std::function<void()> m_beforeDropping;
    std::vector<std::thread> m_threads;
    std::thread m_acceptor;
};
