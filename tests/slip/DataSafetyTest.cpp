/*
 * Tests that starting and closing the slip screen keep the data file safe: one backup a day, a
 * failed backup that is reported while work goes on, a damaged file after a broken run that is
 * replaced only when the user agrees, the question about a missing company name, and an intact
 * file after a broken run. The DataSafety fixture gives each test its own program folder and a
 * scripted presenter, which supplies the answers to message boxes and records every message shown.
 * Tests call start() and stop() in pairs; stop() destroys the screen so that the next start()
 * builds a new one.
 */
#include "core/Backup.h"
#include "core/ModZaziz.h"
#include "core/ScreenParts.h"
#include "slip/Zaziz.h"
#include "support/Fixtures.h"
#include "support/ScriptedPresenter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testing_support::fileState;
using testing_support::ProgramFolder;

// Starts and stops of the slip screen on one program folder, with scripted answers.
class DataSafety : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A stored company name keeps the start-up question about a missing one out of every test
        // but the one that clears it.
        db::Database::open(folder.dataDb())
            ->execute(QStringLiteral("update 自社情報 set 自社名 = 'テスト商店'"));
    }

    // Builds a new screen on the folder and returns what Load reports, which is false when the
    // start is stopped.
    bool start()
    {
        screen = std::make_unique<slip::Zaziz>();
        const bool started = screen->Load({ folder.path(), false });
        QTest::qWait(50); // the daily backup runs once the screen is up
        return started;
    }

    void stop()
    {
        // Queues a Yes for a question the close may ask, so that closing never waits on the
        // presenter.
        presenter.answers = { core::MsgAnswer::Yes };
        screen->close();
        screen.reset();
    }

    int slips()
    {
        return core::DataDb().scalar(QStringLiteral("select count(*) from 顧客元帳ヘッダ")).toInt();
    }

    void addSlip(int number)
    {
        // The doubled quote is the SQL escape, so the name stored is O'Hara.
        core::DataDb().execute(
            QStringLiteral("insert into 顧客元帳ヘッダ (伝票番号, 顧客名) values (%1, 'O''Hara')")
                .arg(number));
    }

    // dataFolder() is joined here without a separator, as it is for the blocker and the kept file
    // below, so it must already end in one.
    QString backupFolder() const { return folder.dataFolder() + QStringLiteral("backup"); }

    // Scrambles the pages after the first: the file opens, its tables do not read.
    void damageData()
    {
        QFile file(folder.dataDb());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The first 4096 bytes are left as they were and everything after them is overwritten up
        // to the end of the file.
        file.seek(4096);
        file.write(QByteArray(file.size() - 4096, '\x5a'));
    }

    // What a run that went down leaves behind: its mark.
    void leaveRunningMark()
    {
        QFile mark(folder.dataDb() + QStringLiteral(".running"));
        // Only the existence of the mark matters: opening it for writing creates it empty.
        ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    }

    ProgramFolder folder;
    test::ScriptedPresenter presenter;
    std::unique_ptr<slip::Zaziz> screen;
};

TEST_F(DataSafety, OneBackupADayIsTakenOnceTheScreenIsReady)
{
    ASSERT_TRUE(start());
    addSlip(1);
    stop();
    ASSERT_TRUE(start());
    stop();
    // Two starts on the same day, with a slip added between them, are expected to leave a single
    // copy dated today.
    const std::vector<core::BackupCopy> copies = core::ListBackups(backupFolder());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].taken.date(), QDate::currentDate());
    EXPECT_TRUE(presenter.messages.empty());
}

TEST_F(DataSafety, ABackupThatCannotBeTakenIsToldAndTheProgramGoesOn)
{
    // A plain file stands where a folder is needed, so the backup path below it cannot be created.
    QFile blocker(folder.dataFolder() + QStringLiteral("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    core::DataLocations paths = core::DecideLocations(folder.path(), false);
    core::StoreBackupSettings(paths, { blocker.fileName() + QStringLiteral("/copies"), 10 });

    ASSERT_TRUE(start());
    // The failed backup is the only message.
    ASSERT_EQ(presenter.texts().size(), 1);
    EXPECT_TRUE(presenter.texts()[0].startsWith(QStringLiteral("今日のバックアップを取れませんでした。")));
    addSlip(1);
    // The slip is stored even though today's backup failed.
    EXPECT_EQ(slips(), 1);
    stop();
}

TEST_F(DataSafety, ADamagedFileAfterABrokenRunIsReplacedByTheNewestGoodBackupOnlyWhenTheUserSaysSo)
{
    ASSERT_TRUE(start());
    addSlip(1);
    addSlip(2);
    // Stamped one minute ahead, this copy is newer than the one the start took, so it is the
    // newest good backup.
    core::TakeBackup(core::DataDb(), backupFolder(), 10, QDateTime::currentDateTime().addSecs(60));
    stop();
    damageData();
    leaveRunningMark();
    // A snapshot taken so that the refused recovery can be shown to leave the file untouched.
    const testing_support::FileState damaged = fileState(folder.dataDb());

    presenter.answers = { core::MsgAnswer::No };
    EXPECT_FALSE(start());
    // Load failed, so the screen is discarded without stop().
    screen.reset();
    EXPECT_EQ(fileState(folder.dataDb()), damaged) << "the damaged file is never written";
    ASSERT_GE(presenter.texts().size(), 2) << presenter.texts().join(QStringLiteral(" / ")).toStdString();
    // The offer names the backup's slip count: the two slips added before it was taken.
    EXPECT_TRUE(presenter.texts()[0].contains(QStringLiteral("(伝票 2 件)")));
    EXPECT_TRUE(presenter.texts()[0].contains(QStringLiteral("壊れたファイルの伝票は読めません。")));
    // Pressing Enter on the offer keeps the damaged file.
    EXPECT_EQ(presenter.messages[0].request.defaultButton, core::MsgAnswer::No);
    EXPECT_TRUE(presenter.texts()[1].contains(QStringLiteral("壊れている")));

    presenter.messages.clear();
    presenter.answers = { core::MsgAnswer::Yes };
    ASSERT_TRUE(start());
    EXPECT_EQ(slips(), 2);
    // The damaged file is set aside under a new name instead of being deleted; its size proves it
    // is the same file.
    const QStringList kept
        = QDir(folder.dataFolder()).entryList({ QStringLiteral("ZazizData2K-damaged-*.mdb") }, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(fileState(folder.dataFolder() + kept[0]).bytes, damaged.bytes);
    stop();
}

TEST_F(DataSafety, UntilACompanyNameIsStoredEachStartOffersTheSettingsScreen)
{
    db::Database::open(folder.dataDb())->execute(QStringLiteral("update 自社情報 set 自社名 = null"));
    // The Yes accepts the offer to open the settings screen.
    presenter.answers = { core::MsgAnswer::Yes };
    ASSERT_TRUE(start());
    ASSERT_EQ(presenter.texts().size(), 1);
    EXPECT_TRUE(presenter.texts()[0].contains(QStringLiteral("自社情報画面を開きますか")));
    QWidget* settings = nullptr;
    // The settings screen is found among the visible top-level windows by its title.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowTitle() == QStringLiteral("自社情報"))
            settings = widget;
    ASSERT_NE(settings, nullptr);
    stop();

    // Once a name is stored, the next start shows no message at all.
    db::Database::open(folder.dataDb())->execute(QStringLiteral("update 自社情報 set 自社名 = '梅田文具店'"));
    presenter.messages.clear();
    ASSERT_TRUE(start());
    EXPECT_TRUE(presenter.messages.empty());
    stop();
}

TEST_F(DataSafety, AnIntactFileAfterABrokenRunStartsWithoutAQuestion)
{
    leaveRunningMark();
    ASSERT_TRUE(start());
    EXPECT_TRUE(presenter.messages.empty());
    stop();
    // A normal stop removes the mark that the earlier broken run left behind.
    EXPECT_FALSE(QFile::exists(folder.dataDb() + QStringLiteral(".running")));
}

} // namespace
