#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testing_support {

// A PostgreSQL server of the test program's own: a cluster made by initdb in a temporary folder, started
// by pg_ctl on a free port of 127.0.0.1 (its socket in that folder, trust for local connections in this
// cluster only), stopped and removed when the test program ends. initdb refuses root: run as root, the
// cluster belongs to the `postgres` account and its programs run through runuser.
class PrivatePostgres {
public:
    // The test program's server, started on first use; null when this machine cannot run one, and
    // unavailableReason() then says why.
    static PrivatePostgres* shared();
    static QString unavailableReason();
    // Stops the shared server, if one was started (at the end of the test program).
    static void stopShared();

    ~PrivatePostgres();
    PrivatePostgres(const PrivatePostgres&) = delete;
    PrivatePostgres& operator=(const PrivatePostgres&) = delete;

    // A new, empty database on the server, for one test: its URL (postgresql://postgres@127.0.0.1:port/name).
    QString freshDatabase();
    QString url(const QString& database) const;
    int port() const { return port_; }
    // The folder of the server's Unix socket, for connections that do not go through TCP.
    QString socketFolder() const { return dir_.path(); }
    // The folder with the server's binaries (initdb, pg_ctl, psql, pg_dump).
    QString binaries() const { return binaries_; }

private:
    PrivatePostgres() = default;
    // Empty when the server runs; otherwise why not.
    QString start();
    QString runAsOwner(const QString& program, const QStringList& arguments, int timeoutMs) const;

    QTemporaryDir dir_;
    QString binaries_;
    int port_ = 0;
    int databases_ = 0;
    bool running_ = false;
    qint64 starter_ = 0; // the process that started the server
};

} // namespace testing_support

// Skips the current test, with the reason, when no private server can run here; otherwise gives it.
#define ZAZIZ_REQUIRE_POSTGRES(server)                                                                       \
    ::testing_support::PrivatePostgres* server = ::testing_support::PrivatePostgres::shared();               \
    if (!server)                                                                                             \
    GTEST_SKIP() << "no private PostgreSQL server: "                                                         \
                 << ::testing_support::PrivatePostgres::unavailableReason().toStdString()
