/*
 * Drives the settings window's backup page through the main screen, as a user would, with the
 * presenter fixture recording each message and handing out queued answers and folders. openPage
 * opens the window and switches to the page, choose clicks a copy in the list, and addSlip and
 * slips write and count header rows in the data file. The tests take a copy and restore it, then
 * keep the replaced data as its own copy. They also check that an unreadable file is never listed
 * and that the same-disk notice clears once copies go to another device.
 */
#include "SlipTestSupport.h"

#include "core/Backup.h"
#include "settings/BackupPage.h"
#include "settings/CompanySettings.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStorageInfo>
#include <QTest>

namespace {

using slip_testing::SlipScreenTest;

class BackupScreen : public SlipScreenTest {
protected:
    // Each call clicks the main screen's button again and fetches the shown window anew, so the
    // returned page belongs to a live window even after a restore has closed the earlier one.
    settings::BackupPage& openPage()
    {
        QTest::mouseClick(screen->cmd自社, Qt::LeftButton);
        settingsScreen = testing_support::ShownWindow<settings::Frm自社情報>();
        settingsScreen->tabs->setCurrentWidget(settingsScreen->page3);
        return *settingsScreen->page3;
    }

    void addSlip(int number)
    {
        data().execute(
            QStringLiteral("insert into 顧客元帳ヘッダ (伝票番号, 顧客名) values (%1, 'A')").arg(number));
    }

    int slips() { return count(QStringLiteral("select count(*) from 顧客元帳ヘッダ")); }

    // Clicks the row of the list that describes a copy with this many slips.
    bool choose(settings::BackupPage& page, const QString& described)
    {
        // Matches on how the row text ends, e.g. "伝票 1 件", and returns false when no row matches
        // so the caller can ASSERT on it.
        for (int row = 0; row < page.lstバックアップ->count(); ++row) {
            QListWidgetItem* item = page.lstバックアップ->item(row);
            if (item->text().endsWith(described)) {
                QTest::mouseClick(page.lstバックアップ->viewport(), Qt::LeftButton, {},
                    page.lstバックアップ->visualItemRect(item).center());
                return true;
            }
        }
        return false;
    }

    QString backupFolder() const { return folder.dataFolder() + QStringLiteral("backup"); }

    // A QPointer lets the test see the window go away: it turns null once the restore deletes the
    // window.
    QPointer<settings::Frm自社情報> settingsScreen;
};

TEST_F(BackupScreen, ABackupTakenNowCanBeRestoredAndTheReplacedDataIsKept)
{
    addSlip(1);
    settings::BackupPage& page = openPage();
    EXPECT_TRUE(page.lblデータの場所->text().contains(QStringLiteral("data")));
    QTest::mouseClick(page.cmdバックアップ, Qt::LeftButton);
    ASSERT_EQ(presenter->texts().size(), 1);
    EXPECT_TRUE(presenter->texts()[0].startsWith(QStringLiteral("バックアップを取りました。")));
    addSlip(2);

    // Cleared so that the texts checked below come from the restore alone.
    presenter->messages.clear();
    ASSERT_TRUE(choose(page, QStringLiteral("伝票 1 件")));
    // The queued Yes answers the confirmation the restore asks for; qWait then gives queued events
    // time to run.
    presenter->answers = { core::MsgAnswer::Yes };
    QTest::mouseClick(page.cmd復元, Qt::LeftButton);
    QTest::qWait(20);

    EXPECT_EQ(slips(), 1);
    EXPECT_TRUE(settingsScreen.isNull()) << "every other screen closes and shows the restored data anew";
    EXPECT_TRUE(screen->isVisible());
    EXPECT_TRUE(QFile::exists(folder.dataDb() + QStringLiteral(".running"))) << "the run goes on";
    ASSERT_EQ(presenter->texts().size(), 2);
    EXPECT_TRUE(presenter->texts()[1].startsWith(QStringLiteral("データを")));
    // Looks among the copies on disk for the one taken before the restore, known by its kind and
    // its 2 slips; empty when there is none.
    const auto keptBeforeRestore = [this] {
        for (const core::BackupCopy& copy : core::ListBackups(backupFolder()))
            if (copy.kind == core::CopyKind::BeforeRestore && copy.slips == 2)
                return copy.path;
        return QString();
    };
    const QString kept = keptBeforeRestore();
    ASSERT_FALSE(kept.isEmpty()) << "the data replaced stays as a copy of its own";
    EXPECT_TRUE(presenter->texts()[1].contains(QFileInfo(kept).fileName()));
    // The slip screen works on the restored file.
    fillHeader(QStringLiteral("O'Hara"));
    setLines({ { QStringLiteral("りんご"), 1, QString(), 100, 100 } });
    registerSlip();
    EXPECT_EQ(slips(), 2);

    // Copies taken later, one kept at a time, never prune the copy from before the restore.
    settings::BackupPage& again = openPage();
    // Keeping one copy makes the next backups prune older regular copies, and the copy from before
    // the restore must outlive that.
    again.numバックアップ数->setValue(1);
    for (int copy = 0; copy < 2; ++copy)
        QTest::mouseClick(again.cmdバックアップ, Qt::LeftButton);
    EXPECT_EQ(keptBeforeRestore(), kept);
    EXPECT_EQ(again.lstバックアップ->count(), 2);
}

TEST_F(BackupScreen, ACopyThatCannotBeReadIsNeverOffered)
{
    addSlip(1);
    ASSERT_TRUE(QDir().mkpath(backupFolder()));
    QFile damaged(backupFolder() + QStringLiteral("/ZazizData2K-20200101-000000.mdb"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // A file named like a copy that starts like a database file, with filler after it, so it
    // cannot be read as one.
    damaged.write(QByteArray("SQLite format 3") + QByteArray(8192, '\x5a'));
    damaged.close();

    settings::BackupPage& page = openPage();
    presenter->messages.clear();
    EXPECT_EQ(page.lstバックアップ->count(), 0);
    // With no row to choose, the restore only asks for a choice and leaves the data as it was.
    QTest::mouseClick(page.cmd復元, Qt::LeftButton);
    EXPECT_EQ(
        presenter->texts(), QStringList { QStringLiteral("戻すバックアップを一覧から選んでください。") });
    EXPECT_EQ(slips(), 1);
}

TEST_F(BackupScreen, TheScreenSaysPlainlyWhileTheCopiesSitOnTheDiskOfTheData)
{
    settings::BackupPage& page = openPage();
    EXPECT_FALSE(page.lbl同じディスク->text().isEmpty());
    const QString elsewhere = QStringLiteral("/dev/shm");
    // The notice can only clear when there is another device, so the test skips when /dev/shm is
    // on the data's device.
    if (QStorageInfo(elsewhere).device() == QStorageInfo(folder.dataFolder()).device())
        GTEST_SKIP() << "no second disk on this machine";
    QTemporaryDir other(elsewhere + QStringLiteral("/zaziz-XXXXXX"));
    // The queued folder is what the chooser returns when the destination button is clicked.
    presenter->folders.push_back(other.path());
    QTest::mouseClick(page.cmdバックアップ先, Qt::LeftButton);
    EXPECT_TRUE(page.lbl同じディスク->text().isEmpty());
    QTest::mouseClick(page.cmdバックアップ, Qt::LeftButton);
    EXPECT_EQ(core::ListBackups(other.path()).size(), 1u);
}

} // namespace
