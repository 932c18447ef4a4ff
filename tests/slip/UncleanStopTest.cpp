#include "SlipTestSupport.h"

#include "support/KillingVfs.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QTimerEvent>
#include <csignal>
#include <iostream>

namespace {

using slip_testing::Line;
using slip_testing::SlipScreenTest;

// Runs of the slip screen killed in the middle of a registration, each followed by the next start.
class UncleanStop : public SlipScreenTest {
protected:
    void SetUp() override
    {
        // Before any connection opens: each keeps the file system it was opened with.
        testing_support::InstallKillingVfs();
        SlipScreenTest::SetUp();
        settle();
    }

    void prepare(db::Database& data) override
    {
        data.execute(QStringLiteral("delete * from 自社情報"));
        data.execute(QStringLiteral("insert into 自社情報 (最大売伝番号, 税区分, 税端数, 自社名) values "
                                    "(9, '外税', '四捨五入', 'テスト商店')"));
        for (int slip : { 1, 2, 3, 9 }) {
            data.execute(QStringLiteral("insert into 顧客元帳ヘッダ (伝票番号, 日付, 顧客名) values "
                                        "(%1, #2004/04/10#, '客%1')")
                             .arg(slip));
            data.execute(
                QStringLiteral("insert into 顧客元帳 (伝票番号, 伝票区分, 行番号, 品名, 金額) values "
                               "(%1, 1, 1, '品%1', 100)")
                    .arg(slip));
        }
    }

    // Lets the screen start what it runs once it is up, and waits for it: a process forked while
    // another thread is inside the engine could never use it.
    void settle()
    {
        QCoreApplication::processEvents();
        screen->FinishBackgroundWork();
    }

    // The slip stored under a number: its customer, then its products in order.
    QStringList stored(int slip)
    {
        QStringList values {
            data()
                .scalar(QStringLiteral("select 顧客名 from 顧客元帳ヘッダ where 伝票番号 = %1").arg(slip))
                .toString()
        };
        auto rs = data().openRecordset(
            QStringLiteral("select 品名 from 顧客元帳 where 伝票番号 = %1 order by 行番号").arg(slip));
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            values << rs->text(QStringLiteral("品名"));
        return values;
    }

    // Slip 9 as the round registers it: a customer and twelve lines of its own.
    QStringList roundSlip(int round)
    {
        QStringList values { QStringLiteral("客%1回目").arg(round) };
        for (int line = 1; line <= 12; ++line)
            values << QStringLiteral("%1回目の%2").arg(round).arg(line);
        return values;
    }

    void putOnScreen(const QStringList& slip)
    {
        screen->txtNo->setText(QStringLiteral("9"));
        screen->txtNo_Leave();
        fillHeader(slip[0]);
        std::vector<Line> lines;
        for (qsizetype i = 1; i < slip.size(); ++i)
            lines.push_back({ slip[i], 1, QString(), 10, 10 });
        setLines(lines);
        keepTypedSlip();
    }

    // The pause in typing that keeps a copy of the slip in the work file, as the event loop would deliver
    // it: every kill then finds a copy, also between storing the slip and letting its copy go.
    void keepTypedSlip()
    {
        auto* pause = screen->findChild<QTimer*>(QStringLiteral("keepTimer"));
        ASSERT_NE(pause, nullptr);
        pause->start();
        QTimerEvent event(pause->timerId());
        QCoreApplication::sendEvent(pause, &event);
    }

    // Registers the slip on screen and is killed at write n; past the last write, leaves `done` behind.
    void registerKilledAt(int n)
    {
        testing_support::KillAtWrite(n);
        presenter->answers = { core::MsgAnswer::Yes, core::MsgAnswer::Yes };
        screen->cmd登録->click();
        screen->cmd登録サブ->click();
        if (testing_support::WritesCounted() < n) {
            QFile done(doneMark());
            done.open(QIODevice::WriteOnly);
            done.write(QByteArray::number(testing_support::WritesCounted()));
        }
        raise(SIGKILL);
    }

    QString doneMark() const { return folder.path() + QStringLiteral("/registration-done"); }

    // The next start after the run that went down: its mark is still there, and so may be the engine's
    // journal of the registration it did not finish.
    void restart()
    {
        screen.reset();
        presenter->messages.clear();
        presenter->answers = { core::MsgAnswer::No };
        screen = std::make_unique<slip::Zaziz>();
        ASSERT_TRUE(screen->Load({ folder.path(), false }))
            << presenter->texts().join(QStringLiteral(" / ")).toStdString();
        settle();
    }

    bool journalLeft() const { return QFileInfo(folder.dataDb() + QStringLiteral("-journal")).size() > 0; }
};

TEST_F(UncleanStop, ARegistrationKilledAtEachWriteStartsAgainWithEveryConfirmedSlip)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    const QStringList confirmed[] = { stored(1), stored(2), stored(3) };
    QStringList slip9 = stored(9);
    int points = 0;
    int journals = 0;
    for (int n = 1; !QFile::exists(doneMark()); ++n) {
        const QStringList registering = roundSlip(n);
        putOnScreen(registering);
        EXPECT_EXIT(registerKilledAt(n), ::testing::KilledBySignal(SIGKILL), "");
        if (!QFile::exists(doneMark()))
            ++points;
        journals += journalLeft() ? 1 : 0;

        restart();
        if (HasFatalFailure())
            return;

        SCOPED_TRACE(n);
        const QStringList now = stored(9);
        // The slip being typed is offered back when it was not stored; nothing else is asked or told, least
        // of all that the file was damaged, and a slip that was stored is never offered as unregistered.
        for (const QString& told : presenter->texts())
            EXPECT_TRUE(told.contains(QStringLiteral("登録されていない伝票が残っています")))
                << told.toStdString();
        EXPECT_EQ(presenter->messages.empty(), now == registering);
        EXPECT_FALSE(journalLeft());
        EXPECT_TRUE(data().integrityProblems(false).isEmpty());
        for (int slip = 1; slip <= 3; ++slip)
            EXPECT_EQ(stored(slip), confirmed[slip - 1]);
        EXPECT_TRUE(now == slip9 || now == registering) << now.join(QLatin1Char(',')).toStdString();
        slip9 = now;
        ASSERT_LT(n, 500) << "the registration never ended";
    }
    std::cout << "killed at " << points << " writes, " << journals << " of them leaving a journal\n";
    EXPECT_EQ(slip9, roundSlip(points + 1)) << "the run past the last write registered its slip";
    EXPECT_GT(points, 10);
    EXPECT_GT(journals, 0) << "some kills left the engine's journal for the next start";
}

} // namespace
