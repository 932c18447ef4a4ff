/*
 * Tests registering slips from the slip screen. Each registration writes to the ledger header
 * 顧客元帳ヘッダ, the ledger lines 顧客元帳, the customer, product and unit masters, and the counter 最大売伝番号
 * in 自社情報. prepare sets the counter to NULL, stores customer O'Hara with an old address, and names
 * unit code 01 個. Tests fill the screen, register through registerSlip, which answers the
 * confirmation (Yes unless told otherwise), and query the data database. Several tests make SQLite
 * fail through triggers, or kill the process partway, to show that a registration is stored whole
 * or not at all. FirstUse runs without prepare's rows and covers the account number and the money
 * limit.
 */
#include "SlipTestSupport.h"

#include "settings/CompanySettings.h"

#include <QApplication>
#include <QDateTime>
#include <QTest>
#include <csignal>
#include <sqlite3.h>

namespace {

using slip_testing::Line;
using slip_testing::SlipScreenTest;

class Registration : public SlipScreenTest {
protected:
    void prepare(db::Database& data) override
    {
        data.execute(QStringLiteral("delete * from 自社情報")); // this row in place of the shipped one
        data.execute(QStringLiteral("insert into 自社情報 (最大売伝番号, 税区分, 税端数, 口座番号) values "
                                    "(null, '外税', '四捨五入', '0012340000567')"));
        // The quote in O'Hara must survive registration; the queries below look it up as
        // 'O''Hara'.
        data.execute(QStringLiteral("insert into 顧客マスタ (顧客名, 住所, 電話番号, ふりがな, 敬称) values "
                                    "('O''Hara', '旧住所', '06-0000', 'ｵﾊﾗ', '殿')"));
        data.execute(
            QStringLiteral("update コードマスタ set sname = '個' where kcode = '単位' and code = '01'"));
    }

    // A slip's product names, in 伝票区分 and then 行番号 order.
    QStringList ledgerProducts(int slip)
    {
        QStringList products;
        auto rs = data().openRecordset(
            QStringLiteral("SELECT * FROM 顧客元帳 WHERE 伝票番号 = %1 ORDER BY 伝票番号,伝票区分,行番号;")
                .arg(slip));
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            products << rs->text(QStringLiteral("品名"));
        return products;
    }
};

TEST_F(Registration, StoresHeaderLinesMastersAndCounterThenStartsTheNextSlip)
{
    ASSERT_EQ(screen->txtNo->text(), QStringLiteral("1"));
    fillHeader(QStringLiteral("O'Hara"));
    screen->txt郵便番号->setText(QStringLiteral("530-0001"));
    screen->cmb敬称->setEditText(QStringLiteral("様"));
    screen->cmb担当->setEditText(QStringLiteral("田中"));
    screen->txtメモ->setPlainText(QStringLiteral("毎度ありがとうございます"));
    screen->txt通信欄->setPlainText(QStringLiteral("4月分"));
    // The product's surrounding spaces are trimmed, the empty third row is dropped, and 切手 is 非課税.
    // 税抜計 is 600 + 840 + 5 = 1,445. Only 605 is taxed: 605 × 0.05 = 30.25, rounded (四捨五入) to 30,
    // giving a total of 1,475.
    setLines({
        { QStringLiteral(" Bob's 茶 "), 2, QStringLiteral("袋"), 300, 600 },
        { QStringLiteral("切手"), 10, QStringLiteral("個"), 84, 840, true },
        { QString() },
        { QStringLiteral("三行目の後"), 1, QString(), 5, 5 },
    });
    registerSlip();

    ASSERT_EQ(presenter->texts(),
        (QStringList { QStringLiteral("O'Hara  を登録します。よろしいですか"),
            QStringLiteral("O'Hara  を登録しました。") }));
    auto header = data().openRecordset(QStringLiteral("select * from 顧客元帳ヘッダ where 伝票番号 = 1"));
    ASSERT_EQ(header->recordCount(), 1);
    // The date comes from fillHeader's default.
    EXPECT_EQ(header->field(QStringLiteral("日付")).toDateTime().date(), QDate(2004, 4, 10));
    EXPECT_EQ(header->text(QStringLiteral("顧客名")), QStringLiteral("O'Hara"));
    EXPECT_EQ(header->text(QStringLiteral("郵便番号")), QStringLiteral("530-0001"));
    EXPECT_EQ(header->text(QStringLiteral("担当")), QStringLiteral("田中"));
    EXPECT_EQ(header->text(QStringLiteral("メモ")), QStringLiteral("毎度ありがとうございます"));
    EXPECT_EQ(header->text(QStringLiteral("通信欄")), QStringLiteral("4月分"));
    EXPECT_EQ(header->number(QStringLiteral("税抜計")), 1445);
    EXPECT_EQ(header->number(QStringLiteral("消費税")), 30);
    EXPECT_EQ(header->number(QStringLiteral("合計")), 1475);

    EXPECT_EQ(ledgerProducts(1),
        (QStringList { QStringLiteral("Bob's 茶"), QStringLiteral("切手"), QStringLiteral("三行目の後") }))
        << "a line after an empty one is stored too, the gap closed up";
    // The three stored lines take 行番号 0, 1 and 2, with no gap where the empty row was.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from 顧客元帳 where 伝票番号 = 1 and 伝票区分 = 1 and 行番号 "
                             "in (0, 1, 2)")),
        3);
    expectHeaderAddsUp(1);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from 顧客元帳 where 品名 = '切手' and 非課税 = True")), 1);

    auto customer = data().openRecordset(QStringLiteral("select * from 顧客マスタ where 顧客名 = 'O''Hara'"));
    ASSERT_EQ(customer->recordCount(), 1);
    EXPECT_EQ(customer->text(QStringLiteral("住所")), QStringLiteral("旧住所"))
        << "an empty slip field keeps the master's";
    EXPECT_EQ(customer->text(QStringLiteral("郵便番号")), QStringLiteral("530-0001"));
    EXPECT_EQ(customer->text(QStringLiteral("敬称")), QStringLiteral("様"));
    // All three products are added to the product master.
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from 商品マスタ where 品名 in ('Bob''s 茶', '切手', '三行目の後')")),
        3);
    // The new unit 袋 is found under code 02.
    EXPECT_EQ(
        data()
            .scalar(QStringLiteral("select sname from コードマスタ where kcode = '単位' and code = '02'"))
            .toString(),
        QStringLiteral("袋"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from コードマスタ where sname = '個'")), 1)
        << "a known unit is not added twice";
    EXPECT_EQ(data().scalar(QStringLiteral("select 口座番号 from 自社情報")).toString(),
        QStringLiteral("0012340000567"));
    EXPECT_EQ(data().scalar(QStringLiteral("select 最大売伝番号 from 自社情報")).toInt(), 1)
        << "a NULL counter becomes 1";

    // After registering, the screen proposes 2, clears the slip and closes the panel.
    EXPECT_EQ(screen->txtNo->text(), QStringLiteral("2"));
    EXPECT_EQ(screen->cmb顧客名->currentText(), QString());
    EXPECT_FALSE(screen->Cn登録選択->isVisible());
    EXPECT_TRUE(screen->cmd登録->isEnabled());
}

TEST_F(Registration, ReplacingASlipDropsTheLinesItNoLongerHas)
{
    screen->txtNo->setText(QStringLiteral("5"));
    fillHeader(QStringLiteral("O'Hara"));
    setLines({ { QStringLiteral("a"), 1, QString(), 1, 1 }, { QStringLiteral("b"), 1, QString(), 1, 1 },
        { QStringLiteral("c"), 1, QString(), 1, 1 } });
    registerSlip();
    // Re-reads slip 5 under its own number, so the second registration replaces it without asking.
    screen->txtNo->setText(QStringLiteral("5"));
    screen->txtNo_Leave();
    ASSERT_EQ(screen->cmb顧客名->currentText(), QStringLiteral("O'Hara"));
    setLines({ { QStringLiteral("a2"), 1, QString(), 1, 1 }, { QString() }, { QString() } });
    registerSlip();
    // Lines b and c are deleted, not left behind the new first line.
    EXPECT_EQ(ledgerProducts(5), QStringList { QStringLiteral("a2") });
    expectHeaderAddsUp(5);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客元帳ヘッダ where 伝票番号 = 5")), 1);
}

TEST_F(Registration, AFirstLineWithoutProductIsClosedUp)
{
    fillHeader(QStringLiteral("O'Hara"));
    setLines({ { QString() }, { QStringLiteral("後ろの行"), 1, QString(), 1, 1 } });
    registerSlip();
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客元帳ヘッダ")), 1);
    // The only product moves up to 行番号 0.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from 顧客元帳 where 品名 = '後ろの行' and 行番号 = 0")), 1);
    expectHeaderAddsUp(1);
}

TEST_F(Registration, RequiredFieldsAndNumbersAreCheckedBeforeAnything)
{
    // Each case breaks one input; every case must give exactly one notice and keep the panel open.
    struct Case {
        const char* name;
        QString number;
        std::optional<QDate> date;
        QString customer;
        const char* notice;
    };
    const Case cases[] = {
        { "no number", QString(), QDate(2004, 4, 10), QStringLiteral("O'Hara"), "入力必須項目が空白です。" },
        { "no date", QStringLiteral("3"), std::nullopt, QStringLiteral("O'Hara"),
            "入力必須項目が空白です。" },
        { "no customer", QStringLiteral("3"), QDate(2004, 4, 10), QString(), "入力必須項目が空白です。" },
        { "too large", QStringLiteral("99999999999"), QDate(2004, 4, 10), QStringLiteral("O'Hara"),
            "伝票番号には数字以外使用できません" },
    };
    for (const Case& c : cases) {
        presenter->messages.clear();
        screen->txtNo->setText(c.number);
        // nullopt leaves the date box empty, for the "no date" case.
        screen->dt日付->setDate(c.date);
        screen->cmb顧客名->setEditText(c.customer);
        setLines({ { QStringLiteral("a"), 1, QString(), 1, 1 } });
        screen->cmd登録->click();
        screen->cmd登録サブ->click();
        EXPECT_EQ(presenter->texts(), QStringList { QString::fromUtf8(c.notice) }) << c.name;
        EXPECT_TRUE(screen->Cn登録選択->isVisibleTo(screen.get())) << c.name;
        // Closes the panel so the next case opens it afresh.
        screen->cmd登録閉じる->click();
    }
    // Nothing was registered, and the customer master still holds only O'Hara.
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客元帳ヘッダ")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客マスタ")), 1);
}

TEST_F(Registration, AnsweringNoStoresNothingAndKeepsThePanelOpen)
{
    fillHeader(QStringLiteral("新規客"));
    setLines({ { QStringLiteral("a"), 1, QString(), 1, 1 } });
    // With No, not even the new customer reaches the master; the panel stays open and cmd登録 stays
    // disabled.
    registerSlip(core::MsgAnswer::No);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客元帳ヘッダ")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客マスタ where 顧客名 = '新規客'")), 0);
    EXPECT_TRUE(screen->Cn登録選択->isVisibleTo(screen.get()));
    EXPECT_FALSE(screen->cmd登録->isEnabled());
}

TEST_F(Registration, AFailingStoreLeavesTheOldSlipAndTheMastersAsTheyWere)
{
    screen->txtNo->setText(QStringLiteral("9"));
    fillHeader(QStringLiteral("O'Hara"));
    setLines({ { QStringLiteral("元の品"), 1, QString(), 100, 100 } });
    registerSlip();
    ASSERT_EQ(ledgerProducts(9), QStringList { QStringLiteral("元の品") });
    // The disk fills up just when the new header is written, after every other statement has run.
    data().execute(QStringLiteral("create trigger full_disk before insert on 顧客元帳ヘッダ begin select "
                                  "raise(abort, 'database or disk is full'); end"));

    screen->txtNo->setText(QStringLiteral("9"));
    fillHeader(QStringLiteral("新しい客"));
    setLines({ { QStringLiteral("新しい品"), 2, QStringLiteral("新単位"), 50, 100 } });
    presenter->messages.clear();
    // The second registration expects three messages: the replace question, the registration
    // question and the failure notice.
    registerSlip(); // yes to replacing the stored slip 9, then the registration question's default

    ASSERT_EQ(presenter->messages.size(), 3u);
    EXPECT_EQ(presenter->messages[2].request.icon, core::MsgIcon::Exclamation);
    EXPECT_TRUE(presenter->messages[2].request.text.contains(QStringLiteral("伝票 9 を登録できませんでした")))
        << presenter->texts().join(QLatin1Char('|')).toStdString();
    // The old slip, its header and all three masters are untouched, so the earlier statements were
    // rolled back with the failed insert.
    EXPECT_EQ(ledgerProducts(9), QStringList { QStringLiteral("元の品") });
    EXPECT_EQ(
        data().scalar(QStringLiteral("select 顧客名 from 顧客元帳ヘッダ where 伝票番号 = 9")).toString(),
        QStringLiteral("O'Hara"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客マスタ where 顧客名 = '新しい客'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 商品マスタ where 品名 = '新しい品'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from コードマスタ where sname = '新単位'")), 0);
    // The typed slip stays on screen, so the user can try again.
    EXPECT_EQ(screen->txtNo->text(), QStringLiteral("9")) << "the slip stays on screen";
    EXPECT_EQ(screen->cmb顧客名->currentText(), QStringLiteral("新しい客"));
}

TEST_F(Registration, AFullUnitListStillRegistersTheSlip)
{
    // Names every 単位 row 'u' plus its code, so the unit list is full.
    data().execute(QStringLiteral("update コードマスタ set sname = 'u' || code where kcode = '単位'"));
    fillHeader(QStringLiteral("O'Hara"));
    setLines({ { QStringLiteral("a"), 1, QStringLiteral("新単位"), 1, 1 } });
    registerSlip();
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客元帳ヘッダ")), 1);
    // The slip is stored anyway; only the new unit is left out.
    EXPECT_EQ(count(QStringLiteral("select count(*) from コードマスタ where sname = '新単位'")), 0);
}

// Lines that would count in the figures but never reach the ledger are refused, naming the line.
TEST_F(Registration, ALineWithFiguresButNoProductIsRefusedNamingIt)
{
    QApplication::setActiveWindow(screen.get());
    // The third line carries figures but no product: only an amount, only a quantity, or blanks
    // with a price.
    const std::vector<Line> lines[] = {
        { { QStringLiteral("a"), 1, QString(), 1, 1 }, { QString() }, { QString(), {}, QString(), {}, 500 } },
        { { QStringLiteral("a"), 1, QString(), 1, 1 }, { QString() }, { QString(), 2, QString(), {}, {} } },
        { { QStringLiteral("a"), 1, QString(), 1, 1 }, { QString() },
            { QStringLiteral("  "), {}, QString(), 80 } },
    };
    for (const auto& slipLines : lines) {
        presenter->messages.clear();
        fillHeader(QStringLiteral("O'Hara"));
        setLines(slipLines);
        registerSlip();
        EXPECT_EQ(presenter->texts(),
            QStringList { QStringLiteral("3 "
                                         "行目に品名がありません。\n品名を入力するか、その行の数量・単価・金"
                                         "額を消してから登録してください。") });
        // The grid is left on row 2 (the third line, counted from zero), in the product column.
        EXPECT_EQ(screen->Grid明細->currentRow(), 2);
        EXPECT_EQ(screen->Grid明細->currentColumn(), slip::Zaziz::Col品名);
        EXPECT_TRUE(screen->Cn登録選択->isVisibleTo(screen.get()));
        screen->cmd登録閉じる->click();
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客元帳ヘッダ")), 0);
    // The refusal comes before any write: O'Hara keeps the old address.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from 顧客マスタ where 顧客名 = 'O''Hara' and 住所 = '旧住所'")),
        1);
}

// The header's figures are computed from the lines, never taken from the boxes' rounded display text,
// which visiting a box used to parse back.
TEST_F(Registration, StoredFiguresAreTheComputedOnesNotTheirDisplay)
{
    QApplication::setActiveWindow(screen.get());
    fillHeader(QStringLiteral("O'Hara"));
    // 1.5 × 100.7 = 151.05, which 税抜計 displays as 151.
    setLines({ { QStringLiteral("量り売り"), 1.5, QString(), 100.7, 151.05 } });
    ASSERT_EQ(screen->num税抜計->text(), QStringLiteral("151"));
    // Clicking into the figure boxes and out again must not turn the displayed text back into the
    // stored figure.
    QTest::mouseClick(screen->num税抜計, Qt::LeftButton);
    QTest::mouseClick(screen->num合計, Qt::LeftButton);
    QTest::mouseClick(screen->txtメモ, Qt::LeftButton);
    registerSlip();
    EXPECT_DOUBLE_EQ(data().scalar(QStringLiteral("select 税抜計 from 顧客元帳ヘッダ")).toDouble(), 151.05);
    // Tax is 151.05 × 0.05 = 7.5525, rounded to 8, so the total is 151.05 + 8 = 159.05.
    EXPECT_DOUBLE_EQ(data().scalar(QStringLiteral("select 合計 from 顧客元帳ヘッダ")).toDouble(), 159.05);
    expectHeaderAddsUp(1);
}

// A new slip under a typed number, or the copy of a linked program's slip, would silently replace the
// slip stored under that number.
TEST_F(Registration, ReplacingAStoredSlipThatWasNotReadAsksFirst)
{
    screen->txtNo->setText(QStringLiteral("9"));
    fillHeader(QStringLiteral("O'Hara"));
    setLines({ { QStringLiteral("元の品"), 1, QString(), 100, 100 } });
    registerSlip();
    ASSERT_EQ(ledgerProducts(9), QStringList { QStringLiteral("元の品") });
    const QString question
        = QStringLiteral("伝票番号 9 には、すでに「O'Hara」の伝票が登録されています。\n"
                         "画面の伝票で置き換えますか。置き換えると、登録済みの伝票は元に戻せません。");

    // No first, which must change nothing; then Yes, which replaces the slip.
    for (const core::MsgAnswer answer : { core::MsgAnswer::No, core::MsgAnswer::Yes }) {
        presenter->messages.clear();
        screen->txtNo->setText(QStringLiteral("9")); // typed over the proposed number, never left
        fillHeader(QStringLiteral("別の客"));
        setLines({ { QStringLiteral("新しい品"), 1, QString(), 5, 5 } });
        registerSlip(answer);
        ASSERT_FALSE(presenter->messages.empty());
        EXPECT_EQ(presenter->messages[0].request.text, question);
        // The replace question defaults to No.
        EXPECT_EQ(presenter->messages[0].request.defaultButton, core::MsgAnswer::No);
        if (answer == core::MsgAnswer::No) {
            EXPECT_EQ(presenter->messages.size(), 1u);
            EXPECT_EQ(ledgerProducts(9), QStringList { QStringLiteral("元の品") });
            EXPECT_TRUE(screen->Cn登録選択->isVisibleTo(screen.get()));
            screen->cmd登録閉じる->click();
        }
    }
    EXPECT_EQ(ledgerProducts(9), QStringList { QStringLiteral("新しい品") });

    // Read under its own number, the slip is registered again without that question.
    presenter->messages.clear();
    screen->txtNo->setText(QStringLiteral("9"));
    screen->txtNo_Leave();
    registerSlip();
    EXPECT_EQ(presenter->texts(),
        (QStringList { QStringLiteral("別の客  を登録します。よろしいですか"),
            QStringLiteral("別の客  を登録しました。") }));
}

// Whether the customer paid is kept with the slip, not on the screen: registering the read slip again must
// not lose it, while another slip typed over its number is a new sale.
TEST_F(Registration, ASlipReadAndRegisteredAgainStaysPaidAndANewSlipInItsPlaceStartsUnpaid)
{
    // Reads 入金済 straight from the stored header of slip 7.
    const auto paid = [this] {
        return data().scalar(QStringLiteral("select 入金済 from 顧客元帳ヘッダ where 伝票番号 = 7"));
    };
    screen->txtNo->setText(QStringLiteral("7"));
    fillHeader(QStringLiteral("O'Hara"));
    setLines({ { QStringLiteral("品"), 1, QString(), 100, 100 } });
    registerSlip();
    // Marks slip 7 paid in the database, as nothing on the screen does.
    data().execute(QStringLiteral("update 顧客元帳ヘッダ set 入金済 = true where 伝票番号 = 7"));

    screen->txtNo->setText(QStringLiteral("7"));
    screen->txtNo_Leave();
    ASSERT_EQ(screen->cmb顧客名->currentText(), QStringLiteral("O'Hara"));
    setLines({ { QStringLiteral("品"), 2, QString(), 100, 200 } });
    registerSlip();
    // Two at 100 is 200, plus 10 tax, giving 210.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from 顧客元帳ヘッダ where 伝票番号 = 7 and 合計 = 210")), 1);
    EXPECT_TRUE(paid().toBool());

    screen->txtNo->setText(QStringLiteral("7")); // typed over the proposed number, never left
    fillHeader(QStringLiteral("別の客"));
    setLines({ { QStringLiteral("新しい品"), 1, QString(), 5, 5 } });
    registerSlip();
    ASSERT_EQ(ledgerProducts(7), QStringList { QStringLiteral("新しい品") });
    // A different customer typed over number 7 is a new sale, so 入金済 is no longer true.
    EXPECT_FALSE(paid().toBool());
}

// The counter is part of the registration: when it cannot be stored, nothing of the slip is.
TEST_F(Registration, ACounterThatCannotBeStoredRollsTheRegistrationBack)
{
    // Any update of the counter aborts; with the counter NULL, the slip is number 1.
    data().execute(
        QStringLiteral("create trigger no_counter before update of 最大売伝番号 on 自社情報 begin select "
                       "raise(abort, 'attempt to write a readonly database'); end"));
    fillHeader(QStringLiteral("新しい客"));
    setLines({ { QStringLiteral("新しい品"), 1, QString(), 5, 5 } });
    registerSlip();
    // Two messages: the registration question, then the failure notice.
    ASSERT_EQ(presenter->messages.size(), 2u);
    EXPECT_TRUE(
        presenter->messages[1].request.text.contains(QStringLiteral("伝票 1 を登録できませんでした")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客元帳ヘッダ")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客元帳")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客マスタ where 顧客名 = '新しい客'")), 0);
    // The typed customer stays on screen.
    EXPECT_EQ(screen->cmb顧客名->currentText(), QStringLiteral("新しい客"));
}

// A registration killed at any moment leaves the slip as it was stored or as it was registered, never a
// mix; the next start finds a whole ledger.
TEST_F(Registration, AKilledRegistrationLeavesTheOldSlipOrTheNewOne)
{
    // Each try forks a child that registers and dies, while the parent inspects the database the
    // child left.
    GTEST_FLAG_SET(death_test_style, "fast");
    screen->txtNo->setText(QStringLiteral("9"));
    fillHeader(QStringLiteral("O'Hara"));
    setLines({ { QStringLiteral("元1"), 1, QString(), 100, 100 },
        { QStringLiteral("元2"), 1, QString(), 50, 50 } });
    registerSlip();
    const QStringList oldSlip { QStringLiteral("元1"), QStringLiteral("元2") };
    QStringList newSlip;
    for (int i = 1; i <= 12; ++i)
        newSlip << QStringLiteral("新%1").arg(i);

    // Killed after `step` times ten steps of the database engine (or at its end).
    const auto registerKilledAfter = [this](int step) {
        // Static because a captureless lambda, as a C callback, cannot capture step; every call to
        // the lambda resets it.
        static int left;
        left = step;
        // SQLite calls the handler every 10 virtual-machine steps, and the child kills itself when
        // the count reaches zero.
        sqlite3_progress_handler(
            data().handle(), 10,
            [](void*) -> int {
                if (--left == 0)
                    raise(SIGKILL);
                return 0;
            },
            nullptr);
        presenter->answers = { core::MsgAnswer::Yes, core::MsgAnswer::Yes };
        screen->cmd登録->click();
        screen->cmd登録サブ->click();
        // If the registration finished first, the child still dies by SIGKILL, as EXPECT_EXIT
        // requires.
        raise(SIGKILL);
    };
    bool sawOld = false;
    bool sawNew = false;
    int tries = 0;
    // step grows by a quarter, at least 1: 1, 2, … 8, 10, 12, 15, 18, 22, …. The loop stops once a
    // run left the whole new slip.
    for (int step = 1; step <= 1000000 && !sawNew; step += std::max(1, step / 4), ++tries) {
        // Re-reads slip 9 in the parent, whose screen no killed child changed.
        screen->txtNo->setText(QStringLiteral("9"));
        screen->txtNo_Leave();
        fillHeader(QStringLiteral("新しい客"));
        std::vector<Line> lines;
        for (const QString& product : newSlip)
            lines.push_back({ product, 1, QStringLiteral("新単位"), 10, 10 });
        setLines(lines);
        EXPECT_EXIT(registerKilledAfter(step), ::testing::KilledBySignal(SIGKILL), "");
        // Opens the data file afresh, as the next start of the program would.
        auto after = db::Database::open(folder.dataDb());
        QStringList stored;
        auto rs = after->openRecordset(
            QStringLiteral("select 品名 from 顧客元帳 where 伝票番号 = 9 order by 行番号"));
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            stored << rs->text(QStringLiteral("品名"));
        const QString customer
            = after->scalar(QStringLiteral("select 顧客名 from 顧客元帳ヘッダ where 伝票番号 = 9"))
                  .toString();
        const int products
            = after->scalar(QStringLiteral("select count(*) from 商品マスタ where 品名 like '新*'")).toInt();
        // Anything other than the old slip must be the whole new one: 12 lines, the new customer,
        // 12 new products and adding-up figures.
        if (stored == oldSlip) {
            sawOld = true;
            EXPECT_EQ(customer, QStringLiteral("O'Hara")) << "step " << step;
            EXPECT_EQ(products, 0) << "step " << step;
        } else {
            sawNew = true;
            EXPECT_EQ(stored, newSlip) << "step " << step;
            EXPECT_EQ(customer, QStringLiteral("新しい客")) << "step " << step;
            EXPECT_EQ(products, 12) << "step " << step;
            expectHeaderAddsUp(9);
        }
    }
    EXPECT_TRUE(sawOld);
    EXPECT_TRUE(sawNew) << "the registration ran to its end within the steps tried";
    // More than 20 tries, so the kills fall at many points in the registration.
    EXPECT_GT(tries, 20) << "killed at enough points along the way";
}

// Before any setup the account is empty, and registering leaves it so: the form must never print zeros
// nobody typed. Digits typed on the slip's page are stored, the blanks between them as zeros; the
// settings screen stores boxes left all empty as no number.
class FirstUse : public SlipScreenTest { };

TEST_F(FirstUse, AnAccountNeverTypedStaysEmptyAndATypedOneKeepsItsZeros)
{
    QApplication::setActiveWindow(screen.get());
    fillHeader(QStringLiteral("最初の客"));
    setLines({ { QStringLiteral("a"), 1, QString(), 1, 1 } });
    registerSlip();
    // No account was ever typed, so the column stays NULL instead of turning into zeros.
    EXPECT_TRUE(data().scalar(QStringLiteral("select 口座番号 from 自社情報")).isNull());

    screen->tab->setCurrentIndex(1);
    // Types digits into boxes 0, 5 and 12 only; the blanks between them are stored as zeros,
    // giving 1000070000009.
    for (const auto& [box, digit] : { std::pair { 0, "1" }, { 5, "7" }, { 12, "9" } })
        typeInto(screen->txt口座番号[box], QString::fromUtf8(digit));
    fillHeader(QStringLiteral("最初の客"));
    setLines({ { QStringLiteral("a"), 1, QString(), 1, 1 } });
    registerSlip();
    EXPECT_EQ(data().scalar(QStringLiteral("select 口座番号 from 自社情報")).toString(),
        QStringLiteral("1000070000009"));

    screen->cmd自社->click();
    auto* settingsScreen = testing_support::ShownWindow<settings::Frm自社情報>();
    ASSERT_TRUE(settingsScreen);
    // Emptying every box on the settings screen stores NULL and empties the slip screen's boxes
    // too.
    for (ui::TextBox* box : settingsScreen->txt口座番号)
        box->clear();
    presenter->answers = { core::MsgAnswer::Yes };
    settingsScreen->cmd設定登録->click();
    EXPECT_TRUE(data().scalar(QStringLiteral("select 口座番号 from 自社情報")).isNull());
    for (ui::TextBox* box : screen->txt口座番号)
        EXPECT_EQ(box->text(), QString());
}

// quantity × price beyond what money fields hold is taken back and told, never stored as another amount.
TEST_F(FirstUse, AnAmountBeyondTheMoneyLimitIsRefused)
{
    QApplication::setActiveWindow(screen.get());
    grid().setCurrentCell(0, slip::Zaziz::Col品名);
    typeCell(QStringLiteral("big"));
    // The quantity is 999,999; the price typed next is 99,999,999.
    typeCell(QStringLiteral("999999"));
    press(Qt::Key_Return);
    typeCell(QStringLiteral("99999999"));
    // 999,999 × 99,999,999 is about 10^14, far past 9,999,999,999.99, so the price is refused.
    EXPECT_EQ(presenter->texts(),
        QStringList {
            QStringLiteral("金額が大きすぎます。\n1 行の金額と伝票の合計は、それぞれ 9,999,999,999.99 "
                           "までにしてください。") });
    // Both the price and the amount are cleared, and the cursor goes back to the price.
    EXPECT_TRUE(grid().value(0, QStringLiteral("単価")).isNull());
    EXPECT_TRUE(grid().value(0, QStringLiteral("金額")).isNull());
    EXPECT_EQ(grid().currentColumn(), slip::Zaziz::Col単価);
    typeCell(QStringLiteral("9000")); // with the tax on top, just within
    // 999,999 × 9,000 = 8,999,991,000, which is accepted.
    EXPECT_EQ(grid().value(0, QStringLiteral("金額")).toDouble(), 999999.0 * 9000);
}

} // namespace
