// The slip screen with its data on a PostgreSQL server: start-up, registration from several PCs,
// register-and-print, a lost connection and the settings page. Skipped where no private server can run.
#include "SlipTestSupport.h"

#include "core/ServerJobs.h"
#include "settings/BackupPage.h"
#include "settings/CompanySettings.h"
#include "support/PrivatePostgres.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <chrono>
#include <thread>

namespace {

using slip_testing::Line;
using slip_testing::SlipScreenTest;
using testing_support::PrivatePostgres;

// A server the screen cannot reach stops the start with the server's name and the cause, and no data file
// takes its place.
TEST(ServerStart, AnUnreachableServerStopsTheStartAndNoDataFileIsMade)
{
    testing_support::ProgramFolder folder;
    // The local data file is removed first, so that its absence at the end shows the failed start
    // made none.
    ASSERT_TRUE(QFile::remove(folder.dataDb()));
    test::ScriptedPresenter presenter;
    // An address where no server is expected to answer.
    const QString url = QStringLiteral("postgresql://zaziz@127.0.0.1:1/zaziz");
    {
        slip::Zaziz screen;
        // The third member of the load options is the server URL.
        EXPECT_FALSE(screen.Load({ folder.path(), false, url }));
        // The block ends here, so the screen is destroyed before the checks.
        screen.close();
    }
    ASSERT_EQ(presenter.texts().size(), 1);
    const QString told = presenter.texts()[0];
    EXPECT_TRUE(told.contains(url)) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("起動できません"))) << told.toStdString();
    EXPECT_FALSE(QFile::exists(folder.dataDb()));
    // No running mark is left either, since the start never got that far.
    EXPECT_FALSE(QFile::exists(folder.dataDb() + QStringLiteral(".running")));
}

class ServerSlip : public SlipScreenTest {
protected:
    void SetUp() override
    {
        ZAZIZ_REQUIRE_POSTGRES(server);
        // Each test gets an empty database of its own on the private server.
        serverUrl = server->freshDatabase();
        const core::JobReport made = core::CreateServer(serverUrl, false);
        // The tables are created on the server before the screen starts; on failure the job's text
        // says why.
        ASSERT_TRUE(made.done) << made.text.toStdString();
        localFile = testing_support::fileState(folder.dataDb());
        SlipScreenTest::SetUp();
    }
    void TearDown() override
    {
        if (screen)
            SlipScreenTest::TearDown();
    }

    // Another PC on the same server.
    std::unique_ptr<db::Database> otherPc() { return db::Database::connect(serverUrl); }

    void fillSlip(const QString& customer)
    {
        fillHeader(customer);
        // Two lines, 2 × 100 = 200 and 3 × 50 = 150, on one slip.
        setLines({ { QStringLiteral("りんご"), 2, QStringLiteral("個"), 100, 200 },
            { QStringLiteral("みかん"), 3, QStringLiteral("個"), 50, 150 } });
    }

    testing_support::FileState localFile;
};

TEST_F(ServerSlip, ARegisteredSlipLandsOnTheServerAndTheSettingsPageSaysSo)
{
    fillSlip(QStringLiteral("山田商会"));
    registerSlip();
    auto other = otherPc();
    // A second connection, like another PC, sees the header, both lines and the counter at 1.
    EXPECT_EQ(
        other->scalar(QStringLiteral("select 顧客名 from 顧客元帳ヘッダ where 伝票番号 = 1")).toString(),
        QStringLiteral("山田商会"));
    EXPECT_EQ(other->scalar(QStringLiteral("select count(*) from 顧客元帳 where 伝票番号 = 1")).toInt(), 2);
    EXPECT_EQ(other->scalar(QStringLiteral("select 最大売伝番号 from 自社情報")).toInt(), 1);
    // After registering, the screen proposes the next number, 2.
    EXPECT_EQ(screen->txtNo->text(), QStringLiteral("2"));
    // The next slip's lists come from the server.
    EXPECT_EQ(work().scalar(QStringLiteral("select count(*) from w商品参照")).toInt(), 2);
    EXPECT_EQ(work().scalar(QStringLiteral("select sname from w単位参照")).toString(), QStringLiteral("個"));
    EXPECT_EQ(testing_support::fileState(folder.dataDb()), localFile) << "the local data file is not used";

    QTest::mouseClick(screen->cmd自社, Qt::LeftButton);
    auto* settingsScreen = testing_support::ShownWindow<settings::Frm自社情報>();
    ASSERT_NE(settingsScreen, nullptr);
    settingsScreen->tabs->setCurrentWidget(settingsScreen->page3);
    const settings::BackupPage& page = *settingsScreen->page3;
    EXPECT_TRUE(page.lblデータベース->text().contains(QStringLiteral("PostgreSQL")));
    EXPECT_TRUE(page.lblデータベース->text().contains(serverUrl));
    EXPECT_TRUE(page.lbl同じディスク->text().contains(QStringLiteral("pg_dump")));
    // On a server, the backup and restore buttons are disabled and no local copies are listed; the
    // page points to pg_dump instead.
    EXPECT_FALSE(page.cmdバックアップ->isEnabled());
    EXPECT_FALSE(page.cmd復元->isEnabled());
    EXPECT_EQ(page.lstバックアップ->count(), 0);
}

// Both PCs were proposed number 1; the other one registered first. This slip takes 2, is printed as 2 and
// the notice says why.
TEST_F(ServerSlip, ANumberAnotherPcTookFirstIsNeverReusedAndThePrintShowsTheStoredOne)
{
    // The screen proposes 1 before the other PC takes it.
    ASSERT_EQ(screen->txtNo->text(), QStringLiteral("1"));
    {
        auto other = otherPc();
        // The other PC stores slip 1 and raises the counter in one transaction, while the screen
        // still shows 1.
        db::Transaction transaction(*other);
        other->execute(
            QStringLiteral("insert into 顧客元帳ヘッダ (伝票番号, 顧客名, 日付) values (1, '梅田文具店', "
                           "#2004/04/01#)"));
        other->execute(QStringLiteral("update 自社情報 set 最大売伝番号 = 1"));
        transaction.commit();
    }
    fillSlip(QStringLiteral("山田商会"));
    const QString pdf = folder.path() + QStringLiteral("/printed.pdf");
    // Printing goes to a PDF file, and the Yes answers the registration's confirmation.
    presenter->printers.push_back(pdf);
    presenter->answers.push_back(core::MsgAnswer::Yes);
    screen->cmd登録->click();
    screen->cmd登録印刷->click();

    // The other PC's slip 1 is untouched and this slip is stored as 2 with both of its lines.
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from 顧客元帳ヘッダ where 伝票番号 = 1 and 顧客名 = '梅田文具店'")),
        1);
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from 顧客元帳ヘッダ where 伝票番号 = 2 and 顧客名 = '山田商会'")),
        1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客元帳 where 伝票番号 = 2")), 2);
    EXPECT_TRUE(QFile::exists(pdf));
    ASSERT_EQ(presenter->printerRequests.size(), 1u);
    // The print job's title ends with the number that was actually stored, not the one first
    // proposed.
    EXPECT_TRUE(presenter->printerRequests[0].request.title.endsWith(QStringLiteral(" 2")))
        << "printed under the stored number: " << presenter->printerRequests[0].request.title.toStdString();
    ASSERT_FALSE(presenter->texts().isEmpty());
    // The last message explains why the number changed.
    EXPECT_TRUE(presenter->texts().last().contains(
        QStringLiteral("伝票番号 1 はほかのパソコンで先に使われたため、伝票番号 2 で登録しました")))
        << presenter->texts().last().toStdString();
    // The next proposal follows the stored number 2.
    EXPECT_EQ(screen->txtNo->text(), QStringLiteral("3"));
}

// The connection drops while the registration waits for the counter, which another PC holds: nothing is
// stored, the slip stays, and registering again reconnects.
TEST_F(ServerSlip, ALostConnectionStoresNothingKeepsTheSlipAndTheNextTryReconnects)
{
    fillSlip(QStringLiteral("山田商会"));
    auto other = otherPc();
    other->begin();
    // The other PC locks the counter row inside an open transaction, so the screen's registration
    // must wait for it.
    other->scalar(QStringLiteral("select 最大売伝番号 from 自社情報 for update"));
    // The lock holder's backend id is kept so that the dropper does not cut it off.
    const QString holder = other->scalar(QStringLiteral("select pg_backend_pid()")).toString();
    // A separate connection polls up to 100 times at 50 ms for a backend of this database waiting
    // on a lock, then ends every other backend but its own and the holder's, which cuts the
    // screen's connection during its wait.
    std::thread dropper([url = serverUrl, holder] {
        auto admin = db::Database::connect(url);
        // Until the screen's registration waits for the counter.
        for (int tries = 0; tries < 100; ++tries) {
            if (admin
                    ->scalar(QStringLiteral("select count(*) from pg_stat_activity where datname = "
                                            "current_database() and wait_event_type = 'Lock'"))
                    .toInt()
                > 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // count() folds the termination results into one row, so the call returns a single value.
        admin->scalar(
            QStringLiteral("select count(pg_terminate_backend(pid)) from pg_stat_activity where datname = "
                           "current_database() and pid <> pg_backend_pid() and pid <> %1")
                .arg(holder));
    });
    presenter->messages.clear();
    // The registration blocks until its connection is cut; the thread is joined only afterwards.
    registerSlip();
    dropper.join();
    // Rolling back releases the lock for the second try.
    other->rollback();
    ASSERT_EQ(presenter->texts().size(), 2) << "the confirmation, then the failure";
    EXPECT_TRUE(presenter->texts()[1].startsWith(
        QStringLiteral("サーバーとの接続が切れたため、伝票 1 を登録できませんでした。")))
        << presenter->texts()[1].toStdString();
    // The other PC sees no header, so nothing of the failed registration was stored.
    EXPECT_EQ(other->scalar(QStringLiteral("select count(*) from 顧客元帳ヘッダ")).toInt(), 0);
    EXPECT_EQ(screen->cmb顧客名->text(), QStringLiteral("山田商会"));
    // The slip stays on screen under its number 1.
    EXPECT_EQ(screen->txtNo->text(), QStringLiteral("1"));

    // This try must connect again and stores both lines under 1.
    registerSlip();
    EXPECT_EQ(other->scalar(QStringLiteral("select count(*) from 顧客元帳 where 伝票番号 = 1")).toInt(), 2);
    EXPECT_EQ(screen->txtNo->text(), QStringLiteral("2"));
}

// Another PC holds the counter past the wait's bound: the registration gives up after a few seconds with
// its cause, keeps the slip, and stores it when the user tries again after the other PC let go.
TEST_F(ServerSlip, AWaitForAnotherPcEndsAndTryingAgainRegistersTheSlip)
{
    fillSlip(QStringLiteral("山田商会"));
    auto other = otherPc();
    other->begin();
    other->scalar(QStringLiteral("select 最大売伝番号 from 自社情報 for update"));
    // Checks the message at the given index: Retry and Cancel buttons, and a text that says
    // another PC holds the data and the wait ran out.
    const auto waitFailure = [&](int message) {
        const core::MessageBoxRequest& told = presenter->messages.at(message).request;
        EXPECT_EQ(told.buttons, core::MsgButtons::RetryCancel);
        EXPECT_TRUE(told.text.startsWith(
            QStringLiteral("ほかのパソコンが同じデータを使っていて、伝票 1 を登録できませんでした。")))
            << told.text.toStdString();
        EXPECT_TRUE(told.text.contains(QStringLiteral("待ちきれませんでした"))) << told.text.toStdString();
    };
    bool cursorRestored = false;
    // whileShown runs while a message is up, so it sees whether the busy cursor was removed first.
    presenter->whileShown
        = [&](const core::MessageBoxRequest&) { cursorRestored = QApplication::overrideCursor() == nullptr; };

    presenter->messages.clear();
    QElapsedTimer waited;
    waited.start();
    // Yes confirms the registration and Cancel answers the failure.
    presenter->answers.push_back(core::MsgAnswer::Yes);
    presenter->answers.push_back(core::MsgAnswer::Cancel);
    screen->cmd登録->click();
    screen->cmd登録サブ->click();
    // The whole attempt, including the bounded wait, must end within 15 seconds.
    EXPECT_LT(waited.elapsed(), 15000);
    ASSERT_EQ(presenter->messages.size(), 2u) << "the confirmation, then the failure";
    waitFailure(1);
    EXPECT_TRUE(cursorRestored) << "the question is not asked under the busy cursor";
    EXPECT_EQ(screen->cmb顧客名->text(), QStringLiteral("山田商会"));
    EXPECT_EQ(screen->txtNo->text(), QStringLiteral("1"));

    presenter->messages.clear();
    // In the second round, the other PC lets go while the failure is shown, so Retry finds the
    // counter free.
    presenter->whileShown = [&](const core::MessageBoxRequest& request) {
        if (request.buttons == core::MsgButtons::RetryCancel)
            other->rollback();
    };
    presenter->answers.push_back(core::MsgAnswer::Yes);
    presenter->answers.push_back(core::MsgAnswer::Retry);
    screen->cmd登録->click();
    screen->cmd登録サブ->click();
    // The retry stores the slip and the next number, 2, is proposed.
    ASSERT_EQ(presenter->messages.size(), 3u) << "the confirmation, the failure, the completion";
    waitFailure(1);
    EXPECT_EQ(other->scalar(QStringLiteral("select count(*) from 顧客元帳 where 伝票番号 = 1")).toInt(), 2);
    EXPECT_EQ(screen->txtNo->text(), QStringLiteral("2"));
}

// One of two PCs registering at the same time: this test program started again by the test below, with
// the server's URL and the PC's name. Each slip carries its PC and count in the memo, its count as the
// lines' quantity, and 1 to 3 lines; customers and products are shared by both PCs.
const char* const PcServer = "ZAZIZ_TWO_PCS_SERVER";
const char* const PcName = "ZAZIZ_TWO_PCS_NAME";
// Each PC registers 200 slips, so both together must store 400.
constexpr int SlipsPerPc = 200;

int LinesOf(int slip)
{
    // Gives 1 to 3 lines: slip 1 has 2, slip 2 has 3, slip 3 has 1.
    return slip % 3 + 1;
}

class OneOfTwoPcs : public SlipScreenTest {
protected:
    void SetUp() override
    {
        serverUrl = qEnvironmentVariable(PcServer);
        // Only TwoPcs sets this variable, in the processes it starts.
        if (serverUrl.isEmpty())
            GTEST_SKIP()
                << "runs only as one of the PCs that TwoPcs.RegisterAtOnceWithoutSharingANumber starts";
        SlipScreenTest::SetUp();
    }
    void TearDown() override
    {
        if (screen)
            SlipScreenTest::TearDown();
    }
};

TEST_F(OneOfTwoPcs, RegistersItsSlips)
{
    const QString pc = qEnvironmentVariable(PcName);
    for (int slip = 1; slip <= SlipsPerPc; ++slip) {
        // slip % 10 gives the ten customers 顧客0 to 顧客9, which both PCs share.
        fillHeader(QStringLiteral("顧客%1").arg(slip % 10));
        // A memo such as "PC1-17" makes each slip identifiable across both PCs.
        screen->txtメモ->setPlainText(QStringLiteral("%1-%2").arg(pc).arg(slip));
        std::vector<Line> lines;
        for (int line = 1; line <= LinesOf(slip); ++line)
            lines.push_back({ QStringLiteral("品%1").arg(line), slip, QStringLiteral("個"), 10, slip * 10 });
        setLines(lines);
        registerSlip();
    }
    // No message may report a failed registration.
    for (const QString& told : presenter->texts())
        EXPECT_FALSE(told.contains(QStringLiteral("できませんでした"))) << told.toStdString();
}

TEST(TwoPcs, RegisterAtOnceWithoutSharingANumber)
{
    ZAZIZ_REQUIRE_POSTGRES(server);
    const QString url = server->freshDatabase();
    const core::JobReport made = core::CreateServer(url, false);
    ASSERT_TRUE(made.done) << made.text.toStdString();
    std::vector<std::unique_ptr<QProcess>> pcs;
    for (const QString& name : { QStringLiteral("PC1"), QStringLiteral("PC2") }) {
        auto pc = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QString::fromLatin1(PcServer), url);
        environment.insert(QString::fromLatin1(PcName), name);
        pc->setProcessEnvironment(environment);
        // Merged channels let the whole output be read at once and shown on failure.
        pc->setProcessChannelMode(QProcess::MergedChannels);
        // Each PC is this same test program, run with only OneOfTwoPcs.RegistersItsSlips selected.
        pc->start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_filter=OneOfTwoPcs.RegistersItsSlips") });
        ASSERT_TRUE(pc->waitForStarted());
        pcs.push_back(std::move(pc));
    }
    for (auto& pc : pcs) {
        // Each PC is given up to five minutes to finish.
        ASSERT_TRUE(pc->waitForFinished(300000));
        const QString output = QString::fromUtf8(pc->readAll());
        EXPECT_EQ(pc->exitCode(), 0) << output.toStdString();
        // The summary line shows that the test really ran and passed, and was not skipped.
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    }

    auto data = db::Database::connect(url);
    // 400 distinct numbers in 400 rows, none above 400, and the counter at 400: no number is
    // shared and none is skipped.
    EXPECT_EQ(data->scalar(QStringLiteral("select count(distinct 伝票番号) from 顧客元帳ヘッダ")).toInt(),
        2 * SlipsPerPc);
    EXPECT_EQ(data->scalar(QStringLiteral("select count(*) from 顧客元帳ヘッダ")).toInt(), 2 * SlipsPerPc);
    EXPECT_EQ(
        data->scalar(QStringLiteral("select max(伝票番号) from 顧客元帳ヘッダ")).toInt(), 2 * SlipsPerPc);
    EXPECT_EQ(data->scalar(QStringLiteral("select 最大売伝番号 from 自社情報")).toInt(), 2 * SlipsPerPc);
    QSet<QString> memos;
    auto headers = data->openRecordset(QStringLiteral("select 伝票番号, 顧客名, メモ from 顧客元帳ヘッダ"));
    for (headers->moveFirst(); !headers->eof(); headers->moveNext()) {
        const QString memo = headers->text(QStringLiteral("メモ"));
        memos.insert(memo);
        // The count after the dash, 17 in "PC2-17", tells how many lines the slip must have and
        // their quantity.
        const int slip = memo.section(QLatin1Char('-'), 1).toInt();
        auto lines
            = data->openRecordset(QStringLiteral("select 顧客名, 数量 from 顧客元帳 where 伝票番号 = %1")
                                      .arg(headers->text(QStringLiteral("伝票番号"))));
        ASSERT_EQ(lines->recordCount(), LinesOf(slip)) << memo.toStdString();
        for (lines->moveFirst(); !lines->eof(); lines->moveNext()) {
            // Every line carries its header's customer, so no line was stored under another PC's
            // slip.
            EXPECT_EQ(lines->text(QStringLiteral("顧客名")), headers->text(QStringLiteral("顧客名")))
                << memo.toStdString();
            EXPECT_EQ(lines->number(QStringLiteral("数量")), slip) << memo.toStdString();
        }
    }
    // 400 distinct memos show that each slip of both PCs is there exactly once.
    EXPECT_EQ(memos.size(), 2 * SlipsPerPc) << "every slip of both PCs is there once";
    // Customers and products created by both PCs are not duplicated: 10 customers and 3 products.
    EXPECT_EQ(data->scalar(QStringLiteral("select count(*) from 顧客マスタ")).toInt(), 10);
    EXPECT_EQ(data->scalar(QStringLiteral("select count(*) from 商品マスタ")).toInt(), 3);
}

} // namespace
