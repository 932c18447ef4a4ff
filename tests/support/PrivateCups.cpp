/*
 * Runs a throwaway CUPS scheduler inside a temporary folder so printing tests can capture the
 * exact PDF a program sends. start() writes the configuration and points CUPS_SERVER and libcups
 * at the folder's socket. It then launches cupsd in the foreground, polls until the socket
 * accepts, and adds a queue whose pass-through filter and file: device write to output().
 * waitForJobs() polls lpstat until the queue is empty, and the destructor stops cupsd and restores
 * the previous CUPS_SERVER.
 */
#include "support/PrivateCups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace testing_support {

namespace {

// Seconds allowed for cupsd to start and then to accept connections, and for jobs and each lp tool
// to finish.
constexpr int StartSeconds = 10;
constexpr int JobSeconds = 20;

// The queue passes the program's document on as it came: the file then holds what the program printed.
const char* const Filter = R"(#!/bin/sh
exec cat "${6:--}"
)";

// arg() replaces every %1 with the default paper name, which must match one of the A4, B5 or
// Letter entries listed here.
const char* const Ppd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "ZAZIZ.PPD"
*Manufacturer: "Zaziz"
*Product: "(Zaziz test printer)"
*ModelName: "Zaziz test printer"
*ShortNickName: "Zaziz test printer"
*NickName: "Zaziz test printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*TTRasterizer: Type42
*cupsVersion: 2.4
*cupsFilter: "application/pdf 0 zaziz-passthrough"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: %1
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageSize B5/JIS B5: "<</PageSize[516 729]>>setpagedevice"
*PageSize Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: %1
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageRegion B5/JIS B5: "<</PageSize[516 729]>>setpagedevice"
*PageRegion Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: %1
*ImageableArea A4/A4: "0 0 595 842"
*ImageableArea B5/JIS B5: "0 0 516 729"
*ImageableArea Letter/US Letter: "0 0 612 792"
*DefaultPaperDimension: %1
*PaperDimension A4/A4: "595 842"
*PaperDimension B5/JIS B5: "516 729"
*PaperDimension Letter/US Letter: "612 792"
)ppd";

// Anyone may do anything: the scheduler listens on the test's own socket only.
const char* const SchedulerConf = R"(Listen %1
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
Order allow,deny
Allow all
</Location>
<Policy default>
<Limit All>
Order deny,allow
</Limit>
</Policy>
)";

// cupsd refuses to run its filters as root; as root it runs them as lp and checks that they and their
// folder belong to root and are not writable by others.
const char* const FilesConf = R"(%1FileDevice Yes
ServerRoot %2
ServerBin %2/bin
DataDir /usr/share/cups
StateDir %2/state
CacheDir %2/cache
RequestRoot %2/spool
TempDir %2/tmp
AccessLog %2/log/access_log
ErrorLog %2/log/error_log
PageLog %2/log/page_log
)";

// ASSERT_TRUE returns only from this helper on an open failure, and the caller carries on without
// the file.
void WriteFile(const QString& path, const QString& text, QFile::Permissions permissions)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text.toUtf8());
    file.close();
    file.setPermissions(permissions);
}

// Owner read/write, everyone else read; Runnable adds execute for all, which lp needs to enter
// folders and run the filter.
constexpr QFile::Permissions Readable
    = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions Runnable = Readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

// libcups reads CUPS_SERVER once per process and keeps it: it is told the new server directly.
void TellLibcups(const char* server)
{
    // A missing library or symbol makes this a no-op. cupsSetServer(nullptr) returns libcups to
    // its default server lookup.
    void* library = dlopen("libcups.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!library)
        return;
    using SetServer = void (*)(const char*);
    if (auto setServer = reinterpret_cast<SetServer>(dlsym(library, "cupsSetServer")))
        setServer(server);
}

// The socket file appears before the scheduler listens on it.
bool Accepts(const QString& socket)
{
    QLocalSocket connection;
    connection.connectToServer(socket);
    return connection.waitForConnected(100);
}

QString Cupsd()
{
    return QStandardPaths::findExecutable(QStringLiteral("cupsd"),
        { QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin") });
}

} // namespace

PrivateCups::PrivateCups()
{
    // The filters run as lp must reach the spool inside.
    QFile::setPermissions(dir_.path(), Runnable);
}

PrivateCups::~PrivateCups()
{
    // terminate() lets cupsd shut down; after 5 s it is killed, and the second wait reaps it.
    if (cupsd_.state() != QProcess::NotRunning) {
        cupsd_.terminate();
        if (!cupsd_.waitForFinished(5000))
            cupsd_.kill();
        cupsd_.waitForFinished(5000);
    }
    // Restored only if start() changed the environment. A null previousServer_ is what qgetenv
    // returns when the variable was unset, so the variable is removed again.
    if (serverSet_) {
        if (previousServer_.isNull())
            qunsetenv("CUPS_SERVER");
        else
            qputenv("CUPS_SERVER", previousServer_);
        TellLibcups(nullptr);
    }
}

void PrivateCups::writeConfiguration(const QString& defaultPaper) const
{
    const QDir root(dir_.path());
    for (const char* folder : { "bin/filter", "state", "cache", "spool", "tmp", "log", "out" })
        root.mkpath(QString::fromLatin1(folder));
    for (const char* folder : { "bin", "bin/filter" })
        QFile::setPermissions(root.filePath(QString::fromLatin1(folder)), Runnable);
    // Writable by everyone so cupsd and filters running as lp can write spooled jobs, temporary
    // files and the printed PDF.
    for (const char* folder : { "spool", "tmp", "out" })
        QFile::setPermissions(
            root.filePath(QString::fromLatin1(folder)), Runnable | QFile::WriteGroup | QFile::WriteOther);
    // cupsd starts every filter through its own helper in ServerBin.
    QFile::link(QStringLiteral("/usr/lib/cups/daemon"), root.filePath(QStringLiteral("bin/daemon")));
    WriteFile(
        root.filePath(QStringLiteral("bin/filter/zaziz-passthrough")), QString::fromLatin1(Filter), Runnable);
    WriteFile(
        root.filePath(QStringLiteral("zaziz.ppd")), QString::fromLatin1(Ppd).arg(defaultPaper), Readable);
    WriteFile(root.filePath(QStringLiteral("cupsd.conf")), QString::fromLatin1(SchedulerConf).arg(socket()),
        Readable);
    // Only a root cupsd is told to drop to lp. FilesConf's %1 receives these lines or nothing, and
    // %2 receives the temporary folder.
    const QString user = geteuid() == 0 ? QStringLiteral("User lp\nGroup lp\n") : QString();
    WriteFile(root.filePath(QStringLiteral("cups-files.conf")),
        QString::fromLatin1(FilesConf).arg(user, dir_.path()), Readable);
}

QString PrivateCups::start(const QString& defaultPaper)
{
    const QString program = Cupsd();
    // Returning a reason instead of failing lets the caller skip on machines without cupsd or its
    // cups-exec helper.
    if (program.isEmpty() || !QFile::exists(QStringLiteral("/usr/lib/cups/daemon/cups-exec")))
        return QStringLiteral(
            "cupsd is not installed (scripts/setup.sh installs cups-daemon and cups-client)");
    writeConfiguration(defaultPaper);
    // serverSet_ is set only after both changes, so the destructor undoes exactly what was done.
    previousServer_ = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", socket().toLocal8Bit());
    TellLibcups(socket().toLocal8Bit().constData());
    serverSet_ = true;

    // Merged channels put everything cupsd prints into the reason below. -f keeps cupsd in the
    // foreground so this QProcess owns it.
    cupsd_.setProcessChannelMode(QProcess::MergedChannels);
    cupsd_.start(program,
        { QStringLiteral("-f"), QStringLiteral("-c"), dir_.filePath(QStringLiteral("cupsd.conf")),
            QStringLiteral("-s"), dir_.filePath(QStringLiteral("cups-files.conf")) });
    if (!cupsd_.waitForStarted(StartSeconds * 1000))
        return QStringLiteral("cupsd cannot be started: ") + cupsd_.errorString();
    // Polls every 20 ms. If cupsd exits or 10 s pass, its output and error_log become the returned
    // reason.
    const QDeadlineTimer deadline(StartSeconds * 1000);
    while (!Accepts(socket())) {
        if (cupsd_.state() == QProcess::NotRunning || deadline.hasExpired()) {
            QFile log(dir_.filePath(QStringLiteral("log/error_log")));
            log.open(QIODevice::ReadOnly);
            return QStringLiteral("cupsd does not run here: ") + QString::fromLocal8Bit(cupsd_.readAll())
                + QString::fromLocal8Bit(log.readAll());
        }
        QThread::msleep(20);
    }
    // -E enables the queue. The file: device is allowed only because FileDevice Yes is in
    // cups-files.conf. Failures here are recorded by run(), not returned.
    run(QStringLiteral("lpadmin"),
        { QStringLiteral("-p"), queue(), QStringLiteral("-E"), QStringLiteral("-v"),
            QStringLiteral("file:") + output(), QStringLiteral("-P"),
            dir_.filePath(QStringLiteral("zaziz.ppd")) });
    run(QStringLiteral("lpadmin"), { QStringLiteral("-d"), queue() });
    return QString();
}

int PrivateCups::waitForJobs()
{
    const QDeadlineTimer deadline(JobSeconds * 1000);
    // lpstat -o lists unfinished jobs, so empty output means none remain. After 20 s a failure is
    // recorded and counting proceeds anyway.
    while (!run(QStringLiteral("lpstat"), { QStringLiteral("-o"), queue() }).trimmed().isEmpty()) {
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "the queue has not finished its jobs";
            break;
        }
        QThread::msleep(50);
    }
    const QString completed = run(QStringLiteral("lpstat"),
        { QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"), queue() });
    // One line per completed job, e.g. two lines give 2. The count covers every job this queue has
    // completed, not only those since the last call.
    return completed.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size();
}

// Unlike RunTool, the limit is 20 s, a crash also counts as failure, and stdout is returned even
// after a failure.
QString PrivateCups::run(const QString& program, const QStringList& arguments) const
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(JobSeconds * 1000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        ADD_FAILURE() << program.toStdString() << ' ' << arguments.join(QLatin1Char(' ')).toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

} // namespace testing_support
