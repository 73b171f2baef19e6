#pragma once

#include <QString>

// A PostgreSQL cluster of the test's own (scripts/pg-cluster.sh), for faults that would break the
// shared test cluster for every other test program: a server stopped or restarted as an
// administrator's "pg_ctl -m immediate" does it, without a word (no SQLSTATE) to its sessions.
// While it lives, PGHOST and PGPORT name it, so the fixtures made after it find it; they name the
// shared cluster again once it is gone.
class OwnCluster {
public:
    OwnCluster();
    ~OwnCluster();
    OwnCluster(const OwnCluster&) = delete;
    OwnCluster& operator=(const OwnCluster&) = delete;

    // Why the cluster did not start; "" when it runs.
    const QString& failure() const { return m_failure; }
    // "pg_ctl -m immediate" of each: the server ends at once, its sessions' units with it. What
    // was committed outlives it (a checkpoint first: the test cluster does not wait for its log).
    // Each returns pg_ctl's output when it failed, "" when it did what it says.
    QString stopImmediately();
    QString start();
    QString restartImmediately();

private:
    QString pgCtl(const QString& mode, const QStringList& options);

    QString m_failure;
    QString m_base;
    QString m_owner;
    QString m_sharedHost;
    QString m_sharedPort;
};
