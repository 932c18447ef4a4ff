/*
 * Exercises the backup routines on a throwaway program folder. Each test fills the data database
 * through addSlips, takes copies with TakeBackup or KeepBeforeRestore, and then inspects them with
 * ListBackups, BackupDue and CheckBackupCopy. One test writes from a second connection while a
 * copy runs, to show that a copy holds one committed state. Another test kills the copying process
 * at each successive write in turn. It then checks that nothing left behind is listed, and that
 * the next daily copy replaces it.
 */
#include "core/Backup.h"
#include "core/ModZaziz.h"
#include "support/Fixtures.h"
#include "support/KillingVfs.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <iostream>
#include <thread>

namespace {

using testing_support::ProgramFolder;

class Backups : public ::testing::Test {
protected:
    // The ProgramFolder member is built before SetUp runs, so the connection opens on a fresh
    // folder and stays open for the whole test.
    void SetUp() override { data = db::Database::open(folder.dataDb()); }

    // A slip is a header and its line, stored together.
    static void addSlips(db::Database& database, int from, int count)
    {
        // Both inserts of every slip share one transaction, so a reader sees all count slips of a
        // call or none of them; the copying test counts slips in pairs because of this.
        db::Transaction transaction(database);
        auto header
            = database.prepare(QStringLiteral("insert into 顧客元帳ヘッダ (伝票番号, 顧客名) values (?, ?)"));
        auto line = database.prepare(
            QStringLiteral("insert into 顧客元帳 (伝票番号, 伝票区分, 行番号, 品名) values (?, 0, 1, ?)"));
        // Each slip number gets one header row and one line row under the same 伝票番号, so the two
        // counts stay equal; from 1 with count 3 gives slips 1, 2 and 3.
        for (int slip = from; slip < from + count; ++slip) {
            header.bind(1, slip);
            // Repeating the text twenty times makes each row a few hundred characters, so many
            // slips spread over many database pages.
            header.bind(2, QStringLiteral("顧客%1 ").arg(slip).repeated(20));
            header.step();
            // Resetting after each step lets the same prepared statement be bound and run again
            // for the next slip.
            header.reset();
            line.bind(1, slip);
            line.bind(2, QStringLiteral("品名%1 ").arg(slip).repeated(20));
            line.step();
            line.reset();
        }
        transaction.commit();
    }

    // The folder where these tests take their copies; TakeBackup has to create it.
    QString backupFolder() const { return folder.dataFolder() + QStringLiteral("backup"); }

    ProgramFolder folder;
    std::unique_ptr<db::Database> data;
};

TEST_F(Backups, ACopyTakenWhileAnotherConnectionWritesHoldsOneCommittedState)
{
    addSlips(*data, 1, 20000);
    std::atomic<bool> stop = false;
    std::atomic<int> written = 0;
    std::thread writer([&] {
        auto other = db::Database::open(folder.dataDb());
        // Numbers start far above the first 20000 slips and step by two, because each round adds
        // two slips, so no slip number is ever reused.
        for (int slip = 100000; !stop; slip += 2) {
            try {
                addSlips(*other, slip, 2);
                ++written;
            } catch (const db::Error&) {
                // Kept waiting past the busy time by the copy: the next round tries again.
            }
        }
    });
    // The copy starts only after the writer has committed five rounds, so writing is already under
    // way.
    while (written < 5)
        std::this_thread::yield();
    const QString copy = core::TakeBackup(*data, backupFolder(), 10, QDateTime({ 2026, 12, 12 }, { 9, 0 }));
    // Five more committed rounds after the copy returns show that the other connection can still
    // write once the copy is done.
    const int writtenAfterCopy = written + 5;
    while (written < writtenAfterCopy)
        std::this_thread::yield();
    stop = true;
    writer.join();

    auto copied = db::Database::openReadOnly(copy);
    EXPECT_TRUE(copied->integrityProblems(false).isEmpty());
    const int headers = copied->scalar(QStringLiteral("select count(*) from 顧客元帳ヘッダ")).toInt();
    EXPECT_GE(headers, 20000);
    EXPECT_EQ(copied->scalar(QStringLiteral("select count(*) from 顧客元帳")).toInt(), headers);
    // An odd count would mean the copy caught half of a two-slip transaction, which is a state
    // that was never committed.
    EXPECT_EQ(headers % 2, 0) << "slips are written two at a time";
    EXPECT_EQ(core::CheckBackupCopy(copy), QString());
}

TEST_F(Backups, TheNewestCopiesAreKeptAndListedWithTheirSlips)
{
    addSlips(*data, 1, 3);
    const QDateTime first({ 2026, 12, 10 }, { 18, 0 });
    // With no copies in the folder, a copy is due on any day.
    EXPECT_TRUE(core::BackupDue(backupFolder(), first.date()));
    for (int day = 0; day < 3; ++day) {
        addSlips(*data, 10 + day, 1);
        // With a limit of 2, the third copy pushes out the first; each copy holds one more slip
        // than the one before.
        core::TakeBackup(*data, backupFolder(), 2, first.addDays(day));
    }
    const std::vector<core::BackupCopy> copies = core::ListBackups(backupFolder());
    ASSERT_EQ(copies.size(), 2u);
    // Newest first; the name carries the time the copy was taken: 2026-12-10 18:00 plus two days
    // gives 20261212-180000.
    EXPECT_EQ(QFileInfo(copies[0].path).fileName(), QStringLiteral("ZazizData2K-20261212-180000.mdb"));
    EXPECT_EQ(copies[0].taken, first.addDays(2));
    // Three starting slips plus one per day: the newest copy has 6 slips and the one before it has
    // 5.
    EXPECT_EQ(copies[0].slips, 6);
    EXPECT_EQ(copies[1].slips, 5);
    // A copy taken on the 12th settles that day; the 13th is due again.
    EXPECT_FALSE(core::BackupDue(backupFolder(), QDate(2026, 12, 12)));
    EXPECT_TRUE(core::BackupDue(backupFolder(), QDate(2026, 12, 13)));
}

TEST_F(Backups, OnlyAnIntactCopyOfThisProgramsDataMayBeRestored)
{
    const QString good = core::TakeBackup(*data, backupFolder(), 10, QDateTime({ 2026, 12, 12 }, { 9, 0 }));
    const QString damaged = backupFolder() + QStringLiteral("/damaged.mdb");
    ASSERT_TRUE(QFile::copy(good, damaged));
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Scramble the pages after the first, where the tables live.
        file.seek(4096);
        file.write(QByteArray(file.size() - 4096, '\x5a'));
    }
    const QString foreign = backupFolder() + QStringLiteral("/foreign.mdb");
    // A sound database that lacks this program's tables must get its own message, distinct from
    // damage.
    db::Database::create(foreign)->execute(QStringLiteral("create table t (x)"));

    EXPECT_EQ(core::CheckBackupCopy(good), QString());
    EXPECT_FALSE(core::CheckBackupCopy(damaged).isEmpty());
    EXPECT_EQ(core::CheckBackupCopy(foreign), QStringLiteral("このプログラムのデータではありません。"));
}

TEST_F(Backups, AFolderThatCannotBeMadeIsToldAndLeavesNoCopy)
{
    // A plain file named blocker stands where a folder would have to be made, so no path under it
    // can be created.
    QFile blocker(folder.dataFolder() + QStringLiteral("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString inside = blocker.fileName() + QStringLiteral("/backup");
    EXPECT_THROW(core::TakeBackup(*data, inside, 10, QDateTime::currentDateTime()), db::Error);
    EXPECT_FALSE(QFileInfo::exists(inside));
}

// Copies a release cut short left under a copy's own name: empty, or the first pages only.
void LeaveCutCopies(const QString& folder, const QStringList& names)
{
    // Names ending in 1.mdb get 4096 bytes: the 15-character header text plus 4081 zero bytes; all
    // other names are left empty.
    for (const QString& name : names) {
        QFile cut(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        if (name.endsWith(QStringLiteral("1.mdb")))
            cut.write(QByteArray("SQLite format 3") + QByteArray(4081, '\0'));
    }
}

TEST_F(Backups, PruningKeepsTheCopyFromBeforeARestoreAndOnlyWholeCopiesCount)
{
    addSlips(*data, 1, 3);
    const QDateTime first({ 2026, 12, 1 }, { 9, 0 });
    core::TakeBackup(*data, backupFolder(), 2, first);
    // The before-restore copy has its own marker in its name and the time first plus 60 seconds,
    // 090100.
    const QString before = core::KeepBeforeRestore(*data, backupFolder(), first.addSecs(60));
    EXPECT_EQ(QFileInfo(before).fileName(), QStringLiteral("ZazizData2K-before-restore-20261201-090100.mdb"));
    LeaveCutCopies(backupFolder(),
        { QStringLiteral("ZazizData2K-20261230-000000.mdb"),
            QStringLiteral("ZazizData2K-20261230-000001.mdb") });
    // The cut files are dated the 30th, yet that day is still due, so cut files are not counted as
    // copies.
    EXPECT_TRUE(core::BackupDue(backupFolder(), QDate(2026, 12, 30))) << "a cut copy is no copy";

    // With a limit of one, each daily copy drops the older dailies; the before-restore copy is
    // outside that limit and survives.
    for (int day = 1; day <= 3; ++day)
        core::TakeBackup(*data, backupFolder(), 1, first.addDays(day));

    const std::vector<core::BackupCopy> copies = core::ListBackups(backupFolder());
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].taken, first.addDays(3));
    EXPECT_EQ(copies[0].kind, core::CopyKind::Daily);
    EXPECT_EQ(copies[1].path, before);
    EXPECT_EQ(copies[1].kind, core::CopyKind::BeforeRestore);
    EXPECT_EQ(copies[1].slips, 3);
    // Only the newest daily and the before-restore copy remain on disk, so pruning also deleted
    // the cut files.
    EXPECT_EQ(QDir(backupFolder()).entryList(QDir::Files).size(), 2) << "the cut copies are gone";
}

// The day's copy killed at each write of the copy or its journal: nothing it leaves counts as a copy,
// and the next start's copy is whole and clears what was left.
TEST_F(Backups, ABackupKilledAtEachWriteLeavesNoCopyAndTheNextStartTakesAWholeOne)
{
    // The fast style forks and runs the statement directly in the child, which inherits the
    // fixture's folder and data.
    GTEST_FLAG_SET(death_test_style, "fast");
    addSlips(*data, 1, 300);
    const core::DataLocations paths = core::DecideLocations(folder.path(), false);
    const QString copies = core::BackupFolder(paths, core::ReadBackupSettings(paths));
    const QString done = folder.path() + QStringLiteral("/backup-done");
    const QDate today = QDate::currentDate();
    // Runs in the child. It arms the kill at write n and takes a copy. If the copy ends in fewer
    // than n writes, it drops the marker so the parent stops. It ends with SIGKILL either way, so
    // every child dies the same way.
    const auto backupKilledAt = [&](int n) {
        testing_support::InstallKillingVfs();
        auto source = db::Database::openReadOnly(folder.dataDb());
        testing_support::KillAtWrite(n);
        core::TakeBackup(*source, copies, 10, QDateTime::currentDateTime());
        if (testing_support::WritesCounted() < n) {
            QFile mark(done);
            mark.open(QIODevice::WriteOnly);
        }
        raise(SIGKILL);
    };
    int points = 0;
    // n grows from 1 until some child finishes its copy before write n, so every write of the copy
    // is tried as a kill point.
    for (int n = 1; !QFile::exists(done); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EXIT(backupKilledAt(n), ::testing::KilledBySignal(SIGKILL), "");
        if (QFile::exists(done))
            break;
        ++points;
        // Back in the parent after the kill: whatever the child left must not be listed, and the
        // day must still be due.
        EXPECT_TRUE(core::ListBackups(copies).empty());
        EXPECT_TRUE(core::BackupDue(copies, today));

        // No value is expected back from the daily copy; it must then yield one whole copy with
        // all 300 slips.
        EXPECT_FALSE(core::TakeDailyBackup(paths, today).has_value());
        const std::vector<core::BackupCopy> taken = core::ListBackups(copies);
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken[0].slips, 300);
        // The folder holds only that one file, so the daily copy also cleared the killed copy's
        // leftovers, journal included.
        EXPECT_EQ(QDir(copies).entryList(QDir::Files), QStringList { QFileInfo(taken[0].path).fileName() });
        // Removed so that the next round starts again from an empty folder.
        QFile::remove(taken[0].path);
        ASSERT_LT(n, 500) << "the copy never ended";
    }
    std::cout << "backup killed at " << points << " writes\n";
    // More than five kill points shows that the copy was cut at a real spread of writes.
    EXPECT_GT(points, 5);
    // The last child's copy ran to its end before SIGKILL, so it stays listed.
    EXPECT_EQ(core::ListBackups(copies).size(), 1u) << "the copy that ran to its end counts";
}

} // namespace
