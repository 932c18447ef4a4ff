/*
 * Creates one PostgreSQL cluster per test program in a temporary folder and hands out fresh
 * databases on it. shared() builds and starts the server once, keeping the running instance or the
 * reason it failed in function-local statics. start() locates initdb and pg_ctl, gives the folder
 * to the postgres account when run as root, then initialises the cluster and starts it on a free
 * localhost port. freshDatabase() creates a new numbered database for each test. The destructor
 * stops the server, but only in the process that started it.
 */
#include "support/PrivatePostgres.h"

#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <algorithm>
#include <pwd.h>
#include <unistd.h>

namespace testing_support {

namespace {

constexpr int InitMs = 120000;
constexpr int StartMs = 60000;
constexpr const char* Owner = "postgres";

// Debian keeps initdb and pg_ctl off the PATH, under /usr/lib/postgresql/<version>/bin.
QString findBinaries()
{
    QProcess config;
    config.start(QStringLiteral("pg_config"), { QStringLiteral("--bindir") });
    if (config.waitForFinished(10000) && config.exitCode() == 0) {
        const QString folder = QString::fromLocal8Bit(config.readAllStandardOutput()).trimmed();
        if (QFile::exists(folder + QStringLiteral("/initdb")))
            return folder;
    }
    QStringList versions
        = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Sorts version folders by numeric value, highest first, so 16 is tried before 9; names that
    // are not numbers count as 0.
    std::sort(versions.begin(), versions.end(),
        [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& version : versions) {
        const QString folder = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(version);
        if (QFile::exists(folder + QStringLiteral("/initdb"))
            && QFile::exists(folder + QStringLiteral("/pg_ctl")))
            return folder;
    }
    return {};
}

int freePort()
{
    QTcpServer probe;
    // Listening on port 0 makes the system pick an unused port, which is read before the probe
    // closes; 0 if listening fails.
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

std::unique_ptr<PrivatePostgres>& sharedServer()
{
    static std::unique_ptr<PrivatePostgres> server;
    return server;
}

QString& sharedReason()
{
    static QString reason;
    return reason;
}

} // namespace

PrivatePostgres* PrivatePostgres::shared()
{
    // Only the first call tries; later calls return the same instance, or null with the same
    // reason, without retrying.
    static bool tried = false;
    if (!tried) {
        tried = true;
        std::unique_ptr<PrivatePostgres> server(new PrivatePostgres);
        sharedReason() = server->start();
        // A server that failed to start is destroyed here, and its destructor stops it only if
        // running_ was set.
        if (sharedReason().isEmpty())
            sharedServer() = std::move(server);
    }
    return sharedServer().get();
}

QString PrivatePostgres::unavailableReason()
{
    return sharedReason();
}

void PrivatePostgres::stopShared()
{
    sharedServer().reset();
}

QString PrivatePostgres::runAsOwner(const QString& program, const QStringList& arguments, int timeoutMs) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(dir_.path());
    // As root, the program runs through runuser as the postgres account; otherwise it runs as the
    // current user, who then owns the cluster.
    if (geteuid() == 0)
        process.start(QStringLiteral("runuser"),
            QStringList { QStringLiteral("-u"), QString::fromLatin1(Owner), QStringLiteral("--"), program }
                + arguments);
    else
        process.start(program, arguments);
    // Empty on success. Otherwise the program name and its merged output, which start() passes on
    // as the reason.
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(process.readAll()));
    return {};
}

QString PrivatePostgres::start()
{
    // Recorded first so the destructor can tell a forked copy from the starting process.
    starter_ = getpid();
    binaries_ = findBinaries();
    if (binaries_.isEmpty())
        return QStringLiteral("initdb and pg_ctl are not installed (scripts/setup.sh installs postgresql)");
    if (!dir_.isValid())
        return QStringLiteral("no temporary folder");
    if (geteuid() == 0) {
        const passwd* owner = getpwnam(Owner);
        if (!owner)
            return QStringLiteral("running as root, and there is no postgres account to run the server as");
        // initdb and the server, run as postgres, must be able to write inside this folder.
        if (chown(QFile::encodeName(dir_.path()).constData(), owner->pw_uid, owner->pw_gid) != 0)
            return QStringLiteral("the temporary folder cannot be given to the postgres account");
    }
    const QString data = dir_.filePath(QStringLiteral("data"));
    QString failure = runAsOwner(binaries_ + QStringLiteral("/initdb"),
        { QStringLiteral("-D"), data, QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-U"),
            QString::fromLatin1(Owner), QStringLiteral("-E"), QStringLiteral("UTF8"),
            QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync") },
        InitMs);
    if (!failure.isEmpty())
        return failure;
    // The options below put the Unix socket in the temporary folder with -k, which is the folder
    // socketFolder() reports.
    port_ = freePort();
    // Durability is not what these tests are about: without fsync the server starts and writes quickly.
    const QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off "
                                           "-c synchronous_commit=off -c full_page_writes=off")
                                .arg(port_)
                                .arg(dir_.path());
    // -w with -t 60 makes pg_ctl wait until the server accepts connections. On failure, the server
    // log is appended to the reason.
    failure = runAsOwner(binaries_ + QStringLiteral("/pg_ctl"),
        { QStringLiteral("-D"), data, QStringLiteral("-o"), options, QStringLiteral("-l"),
            dir_.filePath(QStringLiteral("server.log")), QStringLiteral("-w"), QStringLiteral("-t"),
            QStringLiteral("60"), QStringLiteral("start") },
        StartMs);
    if (!failure.isEmpty()) {
        QFile log(dir_.filePath(QStringLiteral("server.log")));
        log.open(QIODevice::ReadOnly);
        return failure + QString::fromLocal8Bit(log.readAll());
    }
    running_ = true;
    return {};
}

PrivatePostgres::~PrivatePostgres()
{
    // A child forked by a test ends with a copy of this object: the server and its folder are the parent's.
    if (getpid() != starter_) {
        dir_.setAutoRemove(false);
        return;
    }
    // Immediate shutdown skips a clean stop, since the data goes away with the folder.
    if (running_)
        runAsOwner(binaries_ + QStringLiteral("/pg_ctl"),
            { QStringLiteral("-D"), dir_.filePath(QStringLiteral("data")), QStringLiteral("-m"),
                QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop") },
            StartMs);
}

QString PrivatePostgres::url(const QString& database) const
{
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3")
        .arg(QString::fromLatin1(Owner))
        .arg(port_)
        .arg(database);
}

QString PrivatePostgres::freshDatabase()
{
    // Databases are numbered per server object; the third call creates the name ending in _3.
    const QString name = QStringLiteral("zaziz_test_%1").arg(++databases_);
    // CREATE DATABASE is issued from the built-in postgres database. template0 allows an empty
    // database with its own encoding and locale.
    auto server = db::Database::connect(url(QStringLiteral("postgres")));
    server->execute(
        QStringLiteral("create database %1 template template0 encoding 'UTF8' locale 'C.UTF-8'").arg(name));
    return url(name);
}

} // namespace testing_support
