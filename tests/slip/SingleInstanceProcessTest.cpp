#include "core/ModZaziz.h"
#include "core/SingleInstance.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {

bool waitForListener(const QString& key, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        QLocalSocket probe;
        probe.connectToServer(key);
        if (probe.waitForConnected(200))
            return true;
        QThread::msleep(100);
    }
    return false;
}

QProcessEnvironment Offscreen()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// The real program, copied into a program folder of its own.
QString CopyProgramInto(const testing_support::ProgramFolder& folder)
{
    const QString program = folder.path() + QStringLiteral("/PrjZaziz");
    EXPECT_TRUE(QFile::copy(QStringLiteral(ZAZIZ_PROGRAM_DIR "/PrjZaziz"), program));
    return program;
}

// Starts the program as the running instance of its data folder and waits until it listens.
void StartRunningInstance(
    const QString& program, const testing_support::ProgramFolder& folder, QProcess& first)
{
    first.setProcessEnvironment(Offscreen());
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(waitForListener(
        core::SingleInstance::keyFor(core::DecideLocations(folder.path(), false).dataFolder), 20000));
}

// The real program, copied into a program folder of its own: a second start must hand over to the
// first and end without touching the databases. The data folder is taken away before the second
// start, so a second start that opened databases would stop on its error message instead of ending.
TEST(SingleInstanceProcess, SecondStartEndsAtOnceWithoutOpeningDatabases)
{
    testing_support::ProgramFolder folder;
    const QString program = CopyProgramInto(folder);
    QProcess first;
    StartRunningInstance(program, folder, first);
    if (HasFatalFailure())
        return;

    ASSERT_TRUE(QDir(folder.path()).rename(QStringLiteral("data"), QStringLiteral("data-away")));
    QProcess second;
    second.setProcessEnvironment(Offscreen());
    second.start(program, {});
    EXPECT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    second.kill();
    first.kill();
    first.waitForFinished();
}

// --help runs from a console on a PC without a desktop, and while the program runs on the same data it
// answers itself instead of handing over to the running instance.
TEST(SingleInstanceProcess, HelpNeedsNoDisplayAndNeverHandsOver)
{
    testing_support::ProgramFolder folder;
    const QString program = CopyProgramInto(folder);
    QProcess first;
    StartRunningInstance(program, folder, first);
    if (HasFatalFailure())
        return;

    struct Case {
        QStringList arguments;
        int exitCode;
        QString says;
    };
    const Case cases[] = {
        { { QStringLiteral("--help") }, 0, QStringLiteral("--copy-to-server URL") },
        { { QStringLiteral("--no-such-option") }, 2,
            QStringLiteral("--no-such-option というオプションはありません。") },
    };
    for (const Case& c : cases) {
        const testing_support::ConsoleRun run
            = testing_support::RunWithoutDisplay(program, c.arguments, 10000);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.said.contains(c.says)) << run.said.toStdString();
    }
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}

} // namespace
