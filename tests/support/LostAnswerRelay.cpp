/*
 * A TCP relay on loopback between the program and a PostgreSQL server that reads the wire protocol
 * and can make one armed statement, or the COMMIT after it, fail in a chosen way. The constructor
 * listens on a free port and starts acceptLoop, which gives each accepted client a relay thread
 * with its own connection to the server. The arming methods store the target under m_mutex; each
 * relay thread hands every query text to statementSent, which counts matches and returns the Fate
 * to apply. The destructor raises m_stopping and joins every thread, and the 50 ms poll timeouts
 * let each loop see the flag.
 */
#include "support/LostAnswerRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <utility>

namespace {

// Codes of start-up messages, which carry no type byte. The server answers an SSL or GSS request
// with a single byte and a cancel request not at all; any other code is the real start-up message.
constexpr quint32 kSslRequest = 80877103;
constexpr quint32 kGssRequest = 80877104;
constexpr quint32 kCancelRequest = 80877102;

// Reads the four bytes from at as an unsigned big-endian integer, the order of the protocol's
// lengths and codes: bytes 00 00 00 08 give 8. The caller must already have checked that the four
// bytes are there.
quint32 bigEndian32(const QByteArray& bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return static_cast<quint32>(static_cast<unsigned char>(bytes.at(at + i))); };
    return (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
}

// A message's length field.
qsizetype length(const QByteArray& bytes, qsizetype at) { return static_cast<qsizetype>(bigEndian32(bytes, at)); }

// send may take only part of the bytes, so it loops. MSG_NOSIGNAL turns a closed peer into an
// error instead of SIGPIPE, and any error or zero send gives false.
bool sendAll(int socket, const QByteArray& bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n
            = ::send(socket, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

// Appends what the socket has; false when it is closed.
bool receive(int socket, QByteArray& into)
{
    // A single read takes up to 16 KiB. A message may arrive in pieces or several together, so
    // callers keep the bytes and cut whole messages out of them.
    char buffer[16384];
    const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
    if (n <= 0)
        return false;
    into.append(buffer, n);
    return true;
}

// The text of a NUL-terminated string at the position, and the position after it.
QByteArray cString(const QByteArray& message, qsizetype& at)
{
    // With no NUL from at, the result is empty and at stays where it was.
    const qsizetype end = message.indexOf('\0', at);
    if (end < 0)
        return {};
    const QByteArray text = message.mid(at, end - at);
    at = end + 1;
    return text;
}

} // namespace

// Port 0 lets the kernel pick a free port, which getsockname reads back into m_port. A failure to
// create, bind or listen throws before any thread exists.
LostAnswerRelay::LostAnswerRelay(int serverPort)
    : m_serverPort(serverPort)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listener, 16) != 0)
        throw std::runtime_error("the relay cannot listen");
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    // The acceptor starts last, once m_listener and m_port are set.
    m_acceptor = std::thread([this] { acceptLoop(); });
}

LostAnswerRelay::~LostAnswerRelay()
{
    // acceptLoop and every relay loop test m_stopping at least every 50 ms. The listener is closed
    // only after the acceptor has stopped polling it.
    m_stopping = true;
    m_acceptor.join();
    for (std::thread& thread : m_threads)
        thread.join();
    ::close(m_listener);
}

// The address the program is pointed at in place of the server.
QString LostAnswerRelay::server() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

// Each arming replaces the last. occurrence counts matching statements down to the one that takes
// armed, and commit is the fate of the next COMMIT after it. Clearing m_awaitingCommit drops a
// COMMIT still awaited from an earlier arming.
void LostAnswerRelay::arm(const QByteArray& statementStart, int occurrence, bool thenRefuse, Fate armed, Fate commit)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_armedStatement = statementStart;
    m_armedCount = occurrence;
    m_armedFate = armed;
    m_commitFate = commit;
    m_awaitingCommit = false;
    m_refuseAfterCut = thenRefuse;
}

void LostAnswerRelay::loseCommitAnswerAfter(const QByteArray& statementStart, int occurrence, bool thenRefuse)
{
    // The statement passes; the COMMIT after it reaches the server, but its answer never comes
    // back.
    arm(statementStart, occurrence, thenRefuse, Fate::Passed, Fate::AnswerLost);
}

void LostAnswerRelay::loseAnswerTo(const QByteArray& statementStart, int occurrence, bool thenRefuse)
{
    // The statement reaches the server, and its answer is what gets lost.
    arm(statementStart, occurrence, thenRefuse, Fate::AnswerLost, Fate::Passed);
}

void LostAnswerRelay::dropStatement(
    const QByteArray& statementStart, int occurrence, bool thenRefuse, std::function<void()> beforeDropping)
{
    // arm takes and releases the lock itself, so it is taken again to store the callback that
    // relay runs just before the drop.
    arm(statementStart, occurrence, thenRefuse, Fate::Dropped, Fate::Passed);
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_beforeDropping = std::move(beforeDropping);
}

void LostAnswerRelay::dropCommitAfter(
    const QByteArray& statementStart, int occurrence, bool thenRefuse, std::function<void()> beforeDropping)
{
    // As dropStatement, but the COMMIT after the statement is the one dropped.
    arm(statementStart, occurrence, thenRefuse, Fate::Passed, Fate::Dropped);
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_beforeDropping = std::move(beforeDropping);
}

void LostAnswerRelay::cutAfterCommitPassed(const QByteArray& statementStart, int occurrence, bool thenRefuse)
{
    // The COMMIT goes through, then the program's side is shut while the server's side is still
    // read.
    arm(statementStart, occurrence, thenRefuse, Fate::Passed, Fate::CutAfterPassing);
}

void LostAnswerRelay::silenceAtCommitAfter(const QByteArray& statementStart, bool passCommit, int occurrence)
{
    // passCommit decides whether the COMMIT reaches the server before both sides fall silent;
    // refusing new connections is never armed here.
    arm(statementStart, occurrence, false, Fate::Passed, passCommit ? Fate::SilentAfterPassing : Fate::Silenced);
}

// Each connection accepted so far, serial up to the current count, passes nothing from its next
// turn on; later connections are untouched.
void LostAnswerRelay::silenceOpenConnections() { m_silentUpTo = m_serial.load(); }

// While a COMMIT is awaited, only COMMIT matters and every other statement passes uncounted.
// Otherwise a statement beginning with the armed text, case aside, counts m_armedCount down, and
// the one reaching 0 takes the armed fate. Armed with "INSERT INTO Items" and occurrence 2, the
// first such insert passes and the second gets the fate. Clearing m_armedStatement lets every
// later match pass.
LostAnswerRelay::Fate LostAnswerRelay::statementSent(const QByteArray& statement)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const QByteArray text = statement.trimmed();
    Fate fate = Fate::Passed;
    if (m_awaitingCommit) {
        if (text.compare("COMMIT", Qt::CaseInsensitive) != 0)
            return Fate::Passed;
        m_awaitingCommit = false;
        fate = m_commitFate;
    } else if (!m_armedStatement.isEmpty()
        && text.left(m_armedStatement.size()).compare(m_armedStatement, Qt::CaseInsensitive) == 0
        && --m_armedCount == 0) {
        m_armedStatement.clear();
        fate = m_armedFate;
        // A commit fate of Passed needs no wait, so everything passes again.
        m_awaitingCommit = m_commitFate != Fate::Passed;
    }
    // From then on, with thenRefuse, acceptLoop closes every new connection, so reconnecting
    // fails.
    if (fate != Fate::Passed && m_refuseAfterCut)
        m_refusing = true;
    return fate;
}

void LostAnswerRelay::acceptLoop()
{
    while (!m_stopping) {
        pollfd listening { m_listener, POLLIN, 0 };
        // The 50 ms timeout lets m_stopping be seen when no connection arrives.
        if (::poll(&listening, 1, 50) <= 0)
            continue;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        if (m_refusing) {
            ::close(client);
            continue;
        }
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Serials start at 1 in accept order; the lock also guards m_threads, which the destructor
        // joins.
        const int serial = ++m_serial;
        m_threads.emplace_back([this, client, serial] { relay(client, serial); });
    }
}

void LostAnswerRelay::relay(int client, int serial)
{
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<quint16>(m_serverPort));
    // When the server cannot be reached, the client is closed at once.
    if (server < 0 || ::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(client);
        if (server >= 0)
            ::close(server);
        return;
    }
    // Each message is passed on as it is read, in sends of its own: without Nagle's wait for the
    // previous send's acknowledgement, which the peer delays, every round trip would take 40 ms.
    const int noDelay = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    // Bytes read but not yet forwarded, from which whole messages are cut.
    QByteArray fromClient;
    QByteArray fromServer;
    bool started = false; // the start-up message is through: every message is typed from here on
    int singleByteAnswers = 0; // the server answers an encryption request with one byte
    bool cutting = false;
    bool open = true;
    bool silent = false; // nothing goes through any more; both sides stay open
    bool clientGone = false; // the program's side is closed; the server's is read and forgotten
    while (open && !m_stopping) {
        if (silent || serial <= m_silentUpTo) {
            // Neither side hears anything, and nothing is closed: the kernel still keeps both
            // connections, as a dead network leaves them.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        // After a cut the server's side is drained and discarded until it closes.
        if (clientGone) {
            pollfd end { server, POLLIN, 0 };
            if (::poll(&end, 1, 50) > 0)
                open = receive(server, fromServer);
            fromServer.clear();
            continue;
        }
        pollfd ends[2] = { { client, POLLIN, 0 }, { server, POLLIN, 0 } };
        if (::poll(ends, 2, 50) <= 0)
            continue;
        if (ends[0].revents != 0) {
            open = receive(client, fromClient);
            for (;;) {
                QByteArray message;
                // Before start-up a message has no type byte: a four-byte length that counts
                // itself, then a four-byte code.
                if (!started) {
                    if (fromClient.size() < 8 || fromClient.size() < length(fromClient, 0))
                        break;
                    message = fromClient.left(length(fromClient, 0));
                    const quint32 code = bigEndian32(message, 4);
                    if (code == kSslRequest || code == kGssRequest)
                        ++singleByteAnswers;
                    else if (code != kCancelRequest)
                        started = true;
                } else {
                    // After start-up a message is a type byte and a length that counts itself but
                    // not the type: 1 + length bytes in all.
                    if (fromClient.size() < 5 || fromClient.size() < 1 + length(fromClient, 1))
                        break;
                    message = fromClient.left(1 + length(fromClient, 1));
                    qsizetype at = 5;
                    QByteArray statement;
                    // A Parse message holds a statement name before the text and a simple Query
                    // only the text; any other type carries no statement and passes.
                    if (message.at(0) == 'P') {
                        cString(message, at); // the statement's name
                        statement = cString(message, at);
                    } else if (message.at(0) == 'Q') {
                        statement = cString(message, at);
                    }
                    const Fate fate = statement.isEmpty() ? Fate::Passed : statementSent(statement);
                    // AnswerLost lets the statement through but stops forwarding the server's
                    // replies.
                    if (fate == Fate::AnswerLost)
                        cutting = true;
                    // The silenced statement stays unsent in fromClient while both connections
                    // stay open.
                    if (fate == Fate::Silenced) {
                        ++m_dropped;
                        silent = true;
                        break;
                    }
                    if (fate == Fate::CutAfterPassing || fate == Fate::SilentAfterPassing) {
                        // The COMMIT and what the client sent with it go on; then the break.
                        open = sendAll(server, fromClient);
                        fromClient.clear();
                        // Each of these counts as a lost answer in m_lost.
                        ++m_lost;
                        if (fate == Fate::SilentAfterPassing) {
                            silent = true;
                        } else {
                            ::shutdown(client, SHUT_RDWR);
                            clientGone = true;
                        }
                        break;
                    }
                    if (fate == Fate::Dropped) {
                        // Nothing of the statement reaches the server.
                        std::function<void()> before;
                        {
                            const std::lock_guard<std::mutex> lock(m_mutex);
                            before = std::exchange(m_beforeDropping, {});
                        }
                        // The callback runs on this relay thread, outside the lock, while the
                        // program still waits for its answer.
                        if (before)
                            before();
                        ++m_dropped;
                        // Both sides close, so the program sees a broken connection for a
                        // statement the server never got.
                        open = false;
                        break;
                    }
                }
                fromClient.remove(0, message.size());
                // Once open is false nothing more is sent, but the loop still takes the whole
                // messages out of the buffer.
                open = open && sendAll(server, message);
            }
        }
        // After silence or a cut, nothing from the server is forwarded in this turn.
        if (silent || clientGone)
            continue;
        if (open && ends[1].revents != 0) {
            open = receive(server, fromServer);
            for (;;) {
                QByteArray message;
                // Each pending SSL or GSS request is answered by one byte with no length, taken
                // before any typed message.
                if (singleByteAnswers > 0 && !fromServer.isEmpty()) {
                    --singleByteAnswers;
                    message = fromServer.left(1);
                } else {
                    if (fromServer.size() < 5 || fromServer.size() < 1 + length(fromServer, 1))
                        break;
                    message = fromServer.left(1 + length(fromServer, 1));
                }
                fromServer.remove(0, message.size());
                // 'Z' is the ready-for-query message that ends a reply; while cutting, the
                // connection closes on it.
                if (cutting && message.at(0) == 'Z') {
                    // The server has finished the commit and waits for the next query: the
                    // answer goes no further.
                    ++m_lost;
                    open = false;
                    break;
                }
                // While cutting, every message before the 'Z' is swallowed, so the program never
                // learns the outcome.
                if (!cutting)
                    open = open && sendAll(client, message);
            }
        }
    }
    ::shutdown(client, SHUT_RDWR);
    ::close(client);
    ::close(server);
}
