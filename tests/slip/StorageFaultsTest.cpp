#include "SlipTestSupport.h"

#include "support/KillingVfs.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTest>
#include <functional>
#include <iostream>
#include <sqlite3.h>

namespace {

using slip_testing::Line;
using slip_testing::SlipScreenTest;

QString T(const char* text)
{
    return QString::fromUtf8(text);
}

// Slip 5 stored, the slip screen in front.
class StorageFaults : public SlipScreenTest {
protected:
    void prepare(db::Database& data) override
    {
        data.execute(
            T("insert into 顧客元帳ヘッダ (伝票番号, 日付, 顧客名) values (5, #2026/12/01#, '元の客')"));
        data.execute(T(
            "insert into 顧客元帳 (伝票番号, 伝票区分, 行番号, 品名, 金額) values (5, 1, 0, '元の品', 100)"));
    }

    void SetUp() override
    {
        // Before the screen's connections open: a full disk is made in the engine's file system.
        testing_support::InstallKillingVfs();
        SlipScreenTest::SetUp();
        QApplication::setActiveWindow(screen.get());
        // The day's backup, started once the screen is up, is not part of these faults.
        QCoreApplication::processEvents();
        screen->FinishBackgroundWork();
    }

    // Types a number into the slip number field and leaves it, as the user does.
    void typeNumber(const QString& number)
    {
        screen->txtNo->setFocus();
        screen->txtNo->selectAll();
        QTest::keyClicks(screen->txtNo, number);
        press(Qt::Key_Tab);
    }

    void fillSlip(const QString& customer)
    {
        fillHeader(customer, QDate(2026, 12, 2));
        setLines({ { T("新しい品"), 1, QString(), 300, 300 } });
    }

    // Changes the file under the screen's feet, beside the program's own statements (the screen's
    // connection knows the collation the tables are declared with).
    void behindTheScreen(const char* sql)
    {
        ASSERT_EQ(sqlite3_exec(data().handle(), sql, nullptr, nullptr, nullptr), SQLITE_OK);
    }

    QString storedCustomer(int slip)
    {
        return data().scalar(T("select 顧客名 from 顧客元帳ヘッダ where 伝票番号 = %1").arg(slip)).toString();
    }
};

// A slip that cannot be read is never shown as a number without a slip: the screen says so, keeps the
// number, and registers nothing under it until typing the number again reads it.
TEST_F(StorageFaults, ASlipThatCannotBeReadIsToldAndNothingIsRegisteredUnderItsNumber)
{
    behindTheScreen("alter table 顧客元帳 rename to 顧客元帳_退避");
    typeNumber(T("5"));
    ASSERT_EQ(presenter->messages.size(), 1u) << presenter->texts().join(u'|').toStdString();
    const core::MessageBoxRequest& told = presenter->messages[0].request;
    EXPECT_TRUE(told.text.startsWith(T("伝票 5 を読み込めませんでした。"))) << told.text.toStdString();
    EXPECT_TRUE(told.text.contains(T("原因: "))) << told.text.toStdString();
    EXPECT_EQ(screen->txtNo->text(), T("5"));

    fillSlip(T("上書きする客"));
    presenter->messages.clear();
    registerSlip();
    ASSERT_FALSE(presenter->texts().isEmpty());
    EXPECT_TRUE(
        presenter->texts()[0].startsWith(T("伝票 5 を読み込めなかったため、この番号では登録できません。")))
        << presenter->texts().join(u'|').toStdString();
    screen->cmd登録閉じる->click();
    EXPECT_EQ(storedCustomer(5), T("元の客"));

    behindTheScreen("alter table 顧客元帳_退避 rename to 顧客元帳");
    presenter->messages.clear();
    presenter->answers = { core::MsgAnswer::Yes }; // the typed slip is given up for the stored one
    typeNumber(T("5"));
    EXPECT_EQ(screen->cmb顧客名->text(), T("元の客"));
    EXPECT_EQ(grid().value(0, T("品名")).toString(), T("元の品"));
}

// Lines that cannot be summed show no total rather than 0: the user is told once, not at every change,
// and the slip is not registered while its sum is unknown.
TEST_F(StorageFaults, LinesThatCannotBeSummedShowNoTotalAndAreNotRegistered)
{
    fillSlip(T("山田商会"));
    ASSERT_EQ(screen->num合計->value(), std::optional<double>(330));
    work().execute(T("alter table w明細 rename to w明細_退避"));
    for (const char* date : { "2026/12/03", "2026/12/04" }) {
        screen->dt日付->setFocus();
        screen->dt日付->selectAll();
        QTest::keyClicks(screen->dt日付, T(date));
        press(Qt::Key_Tab);
    }
    ASSERT_EQ(presenter->messages.size(), 1u) << presenter->texts().join(u'|').toStdString();
    EXPECT_TRUE(presenter->texts()[0].startsWith(T("明細の金額を合計できませんでした。")));
    EXPECT_TRUE(presenter->texts()[0].contains(T("原因: ")));
    EXPECT_FALSE(screen->num合計->value().has_value());

    presenter->messages.clear();
    registerSlip();
    EXPECT_FALSE(presenter->texts().isEmpty()) << "the refusal says why";
    screen->cmd登録閉じる->click();
    EXPECT_EQ(count(T("select count(*) from 顧客元帳ヘッダ where 顧客名 = '山田商会'")), 0);

    work().execute(T("alter table w明細_退避 rename to w明細"));
    screen->dt日付->setFocus();
    screen->dt日付->selectAll();
    QTest::keyClicks(screen->dt日付, T("2026/12/05"));
    press(Qt::Key_Tab);
    EXPECT_EQ(screen->num合計->value(), std::optional<double>(330));
}

struct Fault {
    const char* name;
    // Makes the fault; false where this machine cannot.
    std::function<bool(const testing_support::ProgramFolder&, db::Database&)> make;
    std::function<void(const testing_support::ProgramFolder&, db::Database&)> undo;
    const char* cause;
};

bool Chattr(const QString& flag, const QString& path)
{
    return QProcess::execute(T("chattr"), { flag, path }) == 0;
}

// Every fault of the data file at registration names its cause in plain words, and the slip stays.
TEST_F(StorageFaults, EachFaultOfTheDataFileAtRegistrationNamesItsCause)
{
    sqlite3* holder = nullptr;
    const Fault faults[] = {
        { "locked by another program on this PC",
            [&](const testing_support::ProgramFolder& f, db::Database&) {
                return sqlite3_open(f.dataDb().toUtf8().constData(), &holder) == SQLITE_OK
                    && sqlite3_exec(holder, "begin exclusive", nullptr, nullptr, nullptr) == SQLITE_OK;
            },
            [&](const testing_support::ProgramFolder&, db::Database&) { sqlite3_close(holder); },
            "このパソコンのほかのプログラムがファイルを使用中です。" },
        { "immutable file",
            [](const testing_support::ProgramFolder& f, db::Database&) {
                return Chattr(T("+i"), f.dataDb());
            },
            [](const testing_support::ProgramFolder& f, db::Database&) { Chattr(T("-i"), f.dataDb()); },
            "書き込みが禁止されています" },
        { "folder gone",
            [](const testing_support::ProgramFolder& f, db::Database&) {
                return QDir().rename(f.dataFolder(), f.path() + T("/moved"));
            },
            [](const testing_support::ProgramFolder& f, db::Database&) {
                QDir().rename(f.path() + T("/moved"), f.dataFolder());
            },
            "ファイルかフォルダが見つかりません" },
        { "full disk",
            [](const testing_support::ProgramFolder&, db::Database&) {
                testing_support::FailWritesWith(SQLITE_FULL);
                return true;
            },
            [](const testing_support::ProgramFolder&, db::Database&) { testing_support::FailWritesWith(0); },
            "ディスクがいっぱいです。" },
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        fillSlip(T("新しい客"));
        if (!fault.make(folder, data())) {
            std::cout << "skipped here: " << fault.name << "\n";
            continue;
        }
        presenter->messages.clear();
        registerSlip();
        fault.undo(folder, data());
        // The copy kept of the slip being typed may meet the same fault and say so once; the registration's
        // own message is the last.
        ASSERT_GE(presenter->messages.size(), 2u) << presenter->texts().join(u'|').toStdString();
        const QString told = presenter->messages.back().request.text;
        EXPECT_TRUE(told.contains(T("登録できませんでした"))) << told.toStdString();
        EXPECT_TRUE(told.contains(T(fault.cause))) << told.toStdString();
        EXPECT_EQ(screen->cmb顧客名->text(), T("新しい客")) << "the slip stays on screen";
        EXPECT_EQ(count(T("select count(*) from 顧客元帳ヘッダ where 顧客名 = '新しい客'")), 0);
        screen->cmd登録閉じる->click();
    }
}

} // namespace
