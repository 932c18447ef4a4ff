#include "SlipTestSupport.h"

#include <QDateTime>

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
        data.execute(QStringLiteral("insert into 顧客マスタ (顧客名, 住所, 電話番号, ふりがな, 敬称) values "
                                    "('O''Hara', '旧住所', '06-0000', 'ｵﾊﾗ', '殿')"));
        data.execute(
            QStringLiteral("update コードマスタ set sname = '個' where kcode = '単位' and code = '01'"));
    }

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
    EXPECT_EQ(header->field(QStringLiteral("日付")).toDateTime().date(), QDate(2004, 4, 10));
    EXPECT_EQ(header->text(QStringLiteral("顧客名")), QStringLiteral("O'Hara"));
    EXPECT_EQ(header->text(QStringLiteral("郵便番号")), QStringLiteral("530-0001"));
    EXPECT_EQ(header->text(QStringLiteral("担当")), QStringLiteral("田中"));
    EXPECT_EQ(header->text(QStringLiteral("メモ")), QStringLiteral("毎度ありがとうございます"));
    EXPECT_EQ(header->text(QStringLiteral("通信欄")), QStringLiteral("4月分"));
    EXPECT_EQ(header->number(QStringLiteral("税抜計")), 1445) << "every work line counts in the figures";
    EXPECT_EQ(header->number(QStringLiteral("消費税")), 30);
    EXPECT_EQ(header->number(QStringLiteral("合計")), 1475);

    EXPECT_EQ(ledgerProducts(1), (QStringList { QStringLiteral("Bob's 茶"), QStringLiteral("切手") }));
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from 顧客元帳 where 伝票番号 = 1 and 伝票区分 = 1 and 行番号 in (0, 1)")),
        2);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from 顧客元帳 where 品名 = '切手' and 非課税 = True")), 1);

    auto customer = data().openRecordset(QStringLiteral("select * from 顧客マスタ where 顧客名 = 'O''Hara'"));
    ASSERT_EQ(customer->recordCount(), 1);
    EXPECT_EQ(customer->text(QStringLiteral("住所")), QStringLiteral("旧住所"))
        << "an empty slip field keeps the master's";
    EXPECT_EQ(customer->text(QStringLiteral("郵便番号")), QStringLiteral("530-0001"));
    EXPECT_EQ(customer->text(QStringLiteral("敬称")), QStringLiteral("様"));
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from 商品マスタ where 品名 in ('Bob''s 茶', '切手', '三行目の後')")),
        3);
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
    screen->txtNo->setText(QStringLiteral("5"));
    screen->txtNo_Leave();
    ASSERT_EQ(screen->cmb顧客名->currentText(), QStringLiteral("O'Hara"));
    setLines({ { QStringLiteral("a2"), 1, QString(), 1, 1 }, { QString() } });
    registerSlip();
    EXPECT_EQ(ledgerProducts(5), QStringList { QStringLiteral("a2") });
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客元帳ヘッダ where 伝票番号 = 5")), 1);
}

TEST_F(Registration, AFirstLineWithoutProductStoresAHeaderAndNoLines)
{
    fillHeader(QStringLiteral("O'Hara"));
    setLines({ { QString() }, { QStringLiteral("後ろの行"), 1, QString(), 1, 1 } });
    registerSlip();
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客元帳ヘッダ")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客元帳")), 0);
}

TEST_F(Registration, RequiredFieldsAndNumbersAreCheckedBeforeAnything)
{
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
        screen->dt日付->setDate(c.date);
        screen->cmb顧客名->setEditText(c.customer);
        setLines({ { QStringLiteral("a"), 1, QString(), 1, 1 } });
        screen->cmd登録->click();
        screen->cmd登録サブ->click();
        EXPECT_EQ(presenter->texts(), QStringList { QString::fromUtf8(c.notice) }) << c.name;
        EXPECT_TRUE(screen->Cn登録選択->isVisibleTo(screen.get())) << c.name;
        screen->cmd登録閉じる->click();
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客元帳ヘッダ")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客マスタ")), 1);
}

TEST_F(Registration, AnsweringNoStoresNothingAndKeepsThePanelOpen)
{
    fillHeader(QStringLiteral("新規客"));
    setLines({ { QStringLiteral("a"), 1, QString(), 1, 1 } });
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
    registerSlip();

    ASSERT_EQ(presenter->messages.size(), 2u);
    EXPECT_EQ(presenter->messages[1].request.icon, core::MsgIcon::Exclamation);
    EXPECT_TRUE(presenter->messages[1].request.text.contains(QStringLiteral("伝票 9 を登録できませんでした")))
        << presenter->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ledgerProducts(9), QStringList { QStringLiteral("元の品") });
    EXPECT_EQ(
        data().scalar(QStringLiteral("select 顧客名 from 顧客元帳ヘッダ where 伝票番号 = 9")).toString(),
        QStringLiteral("O'Hara"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客マスタ where 顧客名 = '新しい客'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 商品マスタ where 品名 = '新しい品'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from コードマスタ where sname = '新単位'")), 0);
    EXPECT_EQ(screen->txtNo->text(), QStringLiteral("9")) << "the slip stays on screen";
    EXPECT_EQ(screen->cmb顧客名->currentText(), QStringLiteral("新しい客"));
}

TEST_F(Registration, AFullUnitListStillRegistersTheSlip)
{
    data().execute(QStringLiteral("update コードマスタ set sname = 'u' || code where kcode = '単位'"));
    fillHeader(QStringLiteral("O'Hara"));
    setLines({ { QStringLiteral("a"), 1, QStringLiteral("新単位"), 1, 1 } });
    registerSlip();
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客元帳ヘッダ")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from コードマスタ where sname = '新単位'")), 0);
}

} // namespace
