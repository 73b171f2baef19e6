#pragma once

#include "core/Connection.h"

// An owner's whole-room step as a scope with no deadline of the program's own: a schema upgrade,
// whose migration may fill a table from a room's rows (over a minute for the three million actions
// of a large room), or the encoding check and mend, which read every text of the change log. The
// connection's command timeout is back when the scope is left, on every path. Made before the
// step's unit begins, so that the server's setting is made outside the unit and put back by the
// next command whatever became of the unit.
class NoCommandDeadline {
public:
    explicit NoCommandDeadline(DatabaseConnection& connection)
        : m_connection(connection)
        , m_timeout(connection.commandTimeout())
    {
        m_connection.setCommandTimeout(0);
    }
    ~NoCommandDeadline() { m_connection.setCommandTimeout(m_timeout); }
    NoCommandDeadline(const NoCommandDeadline&) = delete;
    NoCommandDeadline& operator=(const NoCommandDeadline&) = delete;

private:
    DatabaseConnection& m_connection;
    int m_timeout;
};
