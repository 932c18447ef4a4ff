/*
 * Starts a copy of the program in its own process as the unprivileged user nobody, on a program
 * folder handed to nobody and then made unwritable in one way per case. The tests check that
 * start-up exits with code 1, shows exactly one message naming the file and the cause, and leaves
 * the data folder as it was. FindNobody decides whether a test can run at all. NobodysFolder
 * prepares the folder and clears any immutable flag when it goes. StartAsNobody runs setpriv,
 * optionally behind a wrapper such as unshare, and returns the probe's exit code and standard
 * output.
 */
#include "support/Fixtures.h"
#include "support/KillingVfs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <grp.h>
#include <gtest/gtest.h>
#include <iostream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing_support::fileState;
using testing_support::FileState;
using testing_support::ProgramFolder;

// Root writes through permission bits, so these starts run as the unprivileged user nobody.
struct Nobody {
    uid_t uid = 0;
    gid_t gid = 0;
};

std::optional<Nobody> FindNobody()
{
    // Without effective root, setpriv cannot switch users and chown cannot hand files over, so the
    // tests skip. The group looked up is nogroup, the same one StartAsNobody passes to --regid.
    const passwd* user = getpwnam("nobody");
    const group* users = getgrnam("nogroup");
    if (geteuid() != 0 || !user || !users)
        return std::nullopt;
    return Nobody { user->pw_uid, users->gr_gid };
}

struct Started {
    // Stays -1 when the start timed out or did not end normally, so a crash is never read as the
    // expected exit code 1.
    int exitCode = -1;
    QString shown; // every message, as the probe reports them
};

// Begins with a slash so that it appends straight to a folder path.
const QString ProbeName = QStringLiteral("/zaziz_startup_probe");

// Starts the program's copy in folder as nobody; wrapper runs first (as root), given the remaining
// arguments.
Started StartAsNobody(const QString& folder, const QStringList& wrapper = {})
{
    // The wrapper's words come first. With { unshare, -m, sh, -c, script, sh } the command becomes
    // unshare -m sh -c script sh setpriv ... probe folder, so inside the script "$@" is the
    // setpriv command.
    QStringList arguments = wrapper;
    arguments << QStringLiteral("setpriv") << QStringLiteral("--reuid=nobody")
              << QStringLiteral("--regid=nogroup") << QStringLiteral("--clear-groups") << folder + ProbeName
              << folder;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the probe build its windows without a display; HOME points at
    // the folder rather than at nobody's home directory.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), folder);
    process.setProcessEnvironment(environment);
    // The first word is the program to run: setpriv when there is no wrapper, otherwise the
    // wrapper's first word.
    process.start(arguments.takeFirst(), arguments);
    // After 60 seconds an empty Started is returned; QProcess's destructor then kills the child.
    if (!process.waitForFinished(60000))
        return {};
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardOutput()) };
}

// A program folder that nobody can use: the program's copy, data/ and both databases belong to nobody
// (the build folder may be closed to other users).
class NobodysFolder {
public:
    explicit NobodysFolder(const Nobody& user)
        : user_(user)
    {
        // Everyone may read and enter the folder, so nobody can reach the files inside; the folder
        // itself stays with its creator.
        chmod(QFile::encodeName(folder.path()).constData(), 0755);
        // ZAZIZ_STARTUP_PROBE is a path fixed at build time. A failed copy is recorded, and the
        // constructor goes on.
        if (!QFile::copy(QStringLiteral(ZAZIZ_STARTUP_PROBE), folder.path() + ProbeName))
            ADD_FAILURE() << "cannot copy the program into its folder";
        // Only these four paths change owner. A file the test process makes later, such as a
        // journal, must be handed over with own().
        for (const QString& path :
            { folder.path() + ProbeName, folder.dataFolder(), folder.dataDb(), folder.workDb() })
            own(path);
    }
    // Runs for both databases whether or not a case set the flag; a failing chattr is ignored.
    ~NobodysFolder()
    {
        // An immutable file would outlive the test's folder.
        QProcess::execute(
            QStringLiteral("chattr"), { QStringLiteral("-i"), folder.dataDb(), folder.workDb() });
    }
    void own(const QString& path) const
    {
        if (chown(QFile::encodeName(path).constData(), user_.uid, user_.gid) != 0)
            ADD_FAILURE() << "cannot hand " << path.toStdString() << " to nobody";
    }
    // Returns false when chmod fails, and the cases' lockIt passes that on as a case this file
    // system cannot do.
    static bool setMode(const QString& path, mode_t mode)
    {
        return chmod(QFile::encodeName(path).constData(), mode) == 0;
    }

    // As a member, it is destroyed after this destructor's body has run, so the immutable flag is
    // already gone when the folder is removed.
    ProgramFolder folder;

private:
    Nobody user_;
};

struct Case {
    const char* name;
    std::function<bool(NobodysFolder&)> lockIt; // false: the file system here cannot do it
    // Applied as (folder.*c.file)() to get the full path the message must contain.
    QString (ProgramFolder::*file)() const; // the file the message names
    const char* cause;
};

TEST(UnwritableStartupProcess, ADatabaseThatCannotBeWrittenStopsStartUpAndStaysAsItWas)
{
    const std::optional<Nobody> nobody = FindNobody();
    if (!nobody)
        GTEST_SKIP() << "needs root and the user nobody to start the program as another user";
    {
        NobodysFolder usable(*nobody);
        const Started run = StartAsNobody(usable.folder.path());
        ASSERT_EQ(run.exitCode, 0) << "nobody can start on its own files: " << run.shown.toStdString();
        EXPECT_TRUE(run.shown.isEmpty()) << run.shown.toStdString();
    }
    const Case cases[] = {
        { "data file read-only", [](NobodysFolder& f) { return f.setMode(f.folder.dataDb(), 0444); },
            &ProgramFolder::dataDb, "読み取り専用になっている" },
        { "work file read-only", [](NobodysFolder& f) { return f.setMode(f.folder.workDb(), 0444); },
            &ProgramFolder::workDb, "読み取り専用になっている" },
        // The engine's journal lies beside the file: a folder that takes no new files stops writing too.
        { "data folder read-only", [](NobodysFolder& f) { return f.setMode(f.folder.dataFolder(), 0555); },
            &ProgramFolder::dataDb, "フォルダ" },
        { "work file immutable",
            [](NobodysFolder& f) {
                // chattr +i blocks writes even for root. A file system without the flag makes
                // chattr exit nonzero, and the case is skipped.
                return QProcess::execute(
                           QStringLiteral("chattr"), { QStringLiteral("+i"), f.folder.workDb() })
                    == 0;
            },
            &ProgramFolder::workDb, "書き込みが禁止されています" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, so one case's lock never carries into the next.
        NobodysFolder locked(*nobody);
        if (!c.lockIt(locked)) {
            std::cout << "skipped here: " << c.name << "\n";
            continue;
        }
        const ProgramFolder& folder = locked.folder;
        // Records the names in data/, so a journal or copy left behind by the start shows up as a
        // difference.
        const QStringList filesBefore = QDir(folder.dataFolder()).entryList(QDir::Files);
        const FileState dataBefore = fileState(folder.dataDb());
        const FileState workBefore = fileState(folder.workDb());

        const Started run = StartAsNobody(folder.path());

        EXPECT_EQ(run.exitCode, 1) << run.shown.toStdString();
        // The probe prints "title: " once for each message, so a count of 1 means exactly one
        // message was shown.
        EXPECT_EQ(run.shown.count(QStringLiteral("title: ")), 1) << run.shown.toStdString();
        EXPECT_TRUE(run.shown.contains((folder.*c.file)())) << run.shown.toStdString();
        EXPECT_TRUE(run.shown.contains(QString::fromUtf8(c.cause))) << run.shown.toStdString();
        EXPECT_EQ(QDir(folder.dataFolder()).entryList(QDir::Files), filesBefore);
        EXPECT_EQ(fileState(folder.dataDb()), dataBefore);
        EXPECT_EQ(fileState(folder.workDb()), workBefore);
    }
}

TEST(UnwritableStartupProcess, ADataFolderOnAReadOnlyMountStopsStartUp)
{
    const std::optional<Nobody> nobody = FindNobody();
    if (!nobody)
        GTEST_SKIP() << "needs root and the user nobody to start the program as another user";
    NobodysFolder locked(*nobody);
    const ProgramFolder& folder = locked.folder;
    // The mount lives in a namespace of the start's own and ends with it.
    const QString data = folder.dataFolder();
    // Bind-mounts the data folder onto itself, makes that bind read-only, then execs "$@" (the
    // setpriv command) inside the same mount namespace.
    const QString mountAndStart
        = QStringLiteral("mount --bind '%1' '%1' && mount -o remount,bind,ro '%1' && exec \"$@\"").arg(data);
    // Checks first that this host allows a private mount namespace at all.
    if (QProcess::execute(QStringLiteral("unshare"), { QStringLiteral("-m"), QStringLiteral("true") }) != 0)
        GTEST_SKIP() << "no mount namespace here";
    const FileState dataBefore = fileState(folder.dataDb());
    const Started run = StartAsNobody(folder.path(),
        { QStringLiteral("unshare"), QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
            mountAndStart, QStringLiteral("sh") });
    // Empty output with a failing exit is taken as the wrapper failing before the probe could show
    // anything.
    if (run.shown.isEmpty() && run.exitCode != 0)
        GTEST_SKIP() << "read-only mounts cannot be made here";
    EXPECT_EQ(run.exitCode, 1) << run.shown.toStdString();
    EXPECT_TRUE(run.shown.contains(folder.dataDb())) << run.shown.toStdString();
    EXPECT_TRUE(run.shown.contains(QStringLiteral("読み取り専用のドライブ"))) << run.shown.toStdString();
    EXPECT_EQ(fileState(folder.dataDb()), dataBefore);
}

// After a run that went down mid-registration, the engine must undo the unfinished change before the
// file can be judged; when the file or its folder takes no writes, the start says so and touches nothing.
TEST(UnwritableStartupProcess, AnUnfinishedChangeThatCannotBeUndoneStopsStartUpWithoutAnOffer)
{
    const std::optional<Nobody> nobody = FindNobody();
    if (!nobody)
        GTEST_SKIP() << "needs root and the user nobody to start the program as another user";
    const Case cases[] = {
        { "data file read-only", [](NobodysFolder& f) { return f.setMode(f.folder.dataDb(), 0444); },
            &ProgramFolder::dataDb, "読み取り専用になっている" },
        { "data folder read-only", [](NobodysFolder& f) { return f.setMode(f.folder.dataFolder(), 0555); },
            &ProgramFolder::dataDb, "フォルダ" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NobodysFolder locked(*nobody);
        const ProgramFolder& folder = locked.folder;
        // The engine's journal lies beside the data file under its name plus "-journal".
        const QString journal = folder.dataDb() + QStringLiteral("-journal");
        ASSERT_TRUE(testing_support::LeaveHotJournal(folder.dataDb()));
        // The journal was made by the test process, so it is handed to nobody like the files
        // NobodysFolder prepared.
        locked.own(journal);
        // The QFile temporary is opened and closed at once, leaving an empty .running file beside
        // the data file.
        QFile(folder.dataDb() + QStringLiteral(".running")).open(QIODevice::WriteOnly);
        // Asserted here, unlike in the first test: both locks are chmod calls, which root can
        // always make.
        ASSERT_TRUE(c.lockIt(locked));
        const FileState dataBefore = fileState(folder.dataDb());
        const FileState journalBefore = fileState(journal);

        const Started run = StartAsNobody(folder.path());

        EXPECT_EQ(run.exitCode, 1) << run.shown.toStdString();
        // A second title would be a further message after the first, such as an offer of a backup.
        EXPECT_EQ(run.shown.count(QStringLiteral("title: ")), 1) << "no backup is offered";
        EXPECT_TRUE(run.shown.contains(QStringLiteral("書きかけの変更を取り消す")))
            << run.shown.toStdString();
        EXPECT_TRUE(run.shown.contains(QString::fromUtf8(c.cause))) << run.shown.toStdString();
        EXPECT_EQ(fileState(folder.dataDb()), dataBefore);
        EXPECT_EQ(fileState(journal), journalBefore);
        // Opens the data folder again before the NobodysFolder for this case is destroyed.
        NobodysFolder::setMode(folder.dataFolder(), 0755);
    }
}

} // namespace
