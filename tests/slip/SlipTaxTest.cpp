#include "SlipTestSupport.h"
#include "print/SlipPrint.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>

namespace {

using slip_testing::SlipScreenTest;

// A slip with standard and reduced-rate lines, typed and clicked as a user does.
class SlipTax : public SlipScreenTest {
protected:
    void prepare(db::Database& data) override
    {
        data.execute(QStringLiteral("delete * from 自社情報"));
        data.execute(QStringLiteral("insert into 自社情報 (税区分, 税端数, 行端数, 小数) values ('外税', "
                                    "'四捨五入', '四捨五入', '使用しない')"));
        data.execute(
            QStringLiteral("insert into 商品マスタ (品名, 単位, 単価, 非課税, ふりがな, 軽減税率) values "
                           "('牛乳', '本', 200, 0, 'ｷﾞｭｳﾆｭｳ', 1), ('洗剤', '個', 300, 0, 'ｾﾝｻﾞｲ', 0)"));
    }

    void SetUp() override
    {
        SlipScreenTest::SetUp();
        QApplication::setActiveWindow(screen.get());
    }

    // Types a product and its quantity into a line; unit, price and flags come from the master.
    void typeLine(int row, const QString& product, const QString& quantity)
    {
        grid().setFocus();
        grid().setCurrentCell(row, slip::Zaziz::Col品名);
        typeCell(product);
        typeCell(quantity);
    }

    void typeDate(const QString& date)
    {
        screen->dt日付->setFocus();
        screen->dt日付->selectAll();
        QTest::keyClicks(screen->dt日付, date);
        screen->txtメモ->setFocus();
    }

    void clickCell(int row, int column)
    {
        const QRect cell = grid().visualRect(grid().model()->index(row, column));
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, cell.center());
    }
};

TEST_F(SlipTax, ReducedLinesAreTaxedPerRateAndTheDateDecidesTheRates)
{
    screen->cmb顧客名->setEditText(QStringLiteral("山田商会"));
    typeDate(QStringLiteral("2019/10/01"));
    typeLine(0, QStringLiteral("牛乳"), QStringLiteral("10")); // 2,000 at the reduced rate
    typeLine(1, QStringLiteral("洗剤"), QStringLiteral("4")); // 1,200 at the standard rate
    EXPECT_TRUE(grid().value(0, QStringLiteral("軽減税率")).toBool());
    EXPECT_FALSE(grid().value(1, QStringLiteral("軽減税率")).toBool());
    EXPECT_EQ(screen->num消費税->text(), QStringLiteral("280")); // 120 + 160
    EXPECT_EQ(screen->num合計->text(), QStringLiteral("3,480"));
    EXPECT_EQ(
        screen->lbl税率別->text(), QStringLiteral("10%対象 1,200 消費税 120 / 8%※対象 2,000 消費税 160"));

    // The day before the reduced rate: everything at the standard 8 %, and no split without reduced rate.
    typeDate(QStringLiteral("2019/09/30"));
    EXPECT_EQ(screen->num消費税->text(), QStringLiteral("256"));
    EXPECT_TRUE(screen->lbl税率別->text().isEmpty());
    // A slip of the 5 % years.
    typeDate(QStringLiteral("2004/04/10"));
    EXPECT_EQ(screen->num消費税->text(), QStringLiteral("160"));
    typeDate(QStringLiteral("2019/10/01"));

    // The user takes the flag off the milk with the mouse: all at 10 %.
    clickCell(0, slip::Zaziz::Col軽減);
    EXPECT_FALSE(grid().value(0, QStringLiteral("軽減税率")).toBool());
    EXPECT_EQ(screen->num消費税->text(), QStringLiteral("320"));
    clickCell(0, slip::Zaziz::Col軽減);
    EXPECT_EQ(screen->num消費税->text(), QStringLiteral("280"));

    registerSlip();
    expectHeaderAddsUp(1);
    auto header = data().openRecordset(QStringLiteral("select * from 顧客元帳ヘッダ where 伝票番号 = 1"));
    ASSERT_EQ(header->recordCount(), 1);
    header->moveFirst();
    EXPECT_DOUBLE_EQ(header->number(QStringLiteral("標準税率")), 0.10);
    EXPECT_EQ(header->number(QStringLiteral("標準対象額")), 1200);
    EXPECT_EQ(header->number(QStringLiteral("標準消費税")), 120);
    EXPECT_DOUBLE_EQ(header->number(QStringLiteral("軽減税率")), 0.08);
    EXPECT_EQ(header->number(QStringLiteral("軽減対象額")), 2000);
    EXPECT_EQ(header->number(QStringLiteral("軽減消費税")), 160);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from 顧客元帳 where 伝票番号 = 1 and 軽減税率 = True")), 1);

    // Read back: the flag returns to its line.
    screen->txtNo->setFocus();
    screen->txtNo->selectAll();
    QTest::keyClicks(screen->txtNo, QStringLiteral("1"));
    screen->txtメモ->setFocus();
    EXPECT_TRUE(grid().value(0, QStringLiteral("軽減税率")).toBool());
    EXPECT_EQ(screen->num消費税->text(), QStringLiteral("280"));
}

// Picking from the product list brings the flag along: 牛乳 (ｷﾞｭｳﾆｭｳ) is the first product by reading.
TEST_F(SlipTax, PickingAReducedRateProductFromTheListMarksTheLine)
{
    typeDate(QStringLiteral("2024/05/01"));
    grid().setFocus();
    grid().setCurrentCell(0, slip::Zaziz::Col品名);
    press(Qt::Key_F2);
    auto* list = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(list, nullptr);
    QTest::keyClick(list, Qt::Key_F4);
    QTest::keyClick(list->view(), Qt::Key_Return);
    EXPECT_EQ(grid().value(0, QStringLiteral("品名")), QVariant(QStringLiteral("牛乳")));
    EXPECT_TRUE(grid().value(0, QStringLiteral("軽減税率")).toBool());
}

// The split belongs to the slip on screen: the next empty slip shows none.
TEST_F(SlipTax, TheNextSlipStartsWithoutTheSplitOfTheOneRegistered)
{
    typeDate(QStringLiteral("2024/05/01"));
    typeLine(0, QStringLiteral("牛乳"), QStringLiteral("10"));
    ASSERT_FALSE(screen->lbl税率別->text().isEmpty());
    fillHeader(QStringLiteral("山田商会"), QDate(2024, 5, 1));
    registerSlip();
    ASSERT_EQ(count(QStringLiteral("select count(*) from 顧客元帳ヘッダ")), 1);
    EXPECT_EQ(screen->lbl税率別->text(), QString());
    EXPECT_EQ(screen->lbl税率別->toolTip(), QString());
}

// Preview and print refuse what registration refuses, so that printed figures are the printed lines'.
TEST_F(SlipTax, PrintingRefusesALineRegistrationWouldRefuse)
{
    typeDate(QStringLiteral("2024/05/01"));
    typeLine(0, QStringLiteral("洗剤"), QStringLiteral("4"));
    grid().setCurrentCell(1, slip::Zaziz::Col金額);
    typeCell(QStringLiteral("1050"));
    for (QPushButton* command : { screen->cmdプレビュー, screen->cmd印刷 }) {
        presenter->messages.clear();
        screen->cmd登録->click();
        command->click();
        EXPECT_TRUE(presenter->previews.empty());
        EXPECT_TRUE(presenter->printerRequests.empty());
        ASSERT_EQ(presenter->texts().size(), 1);
        EXPECT_TRUE(presenter->texts()[0].startsWith(QStringLiteral("2 行目に品名がありません。")))
            << presenter->texts()[0].toStdString();
    }
}

TEST_F(SlipTax, TheSplitShowsWithARegistrationNumberAlone)
{
    core::app().settings.登録番号 = QStringLiteral("T7123456789012");
    typeDate(QStringLiteral("2024/05/01"));
    typeLine(0, QStringLiteral("洗剤"), QStringLiteral("4"));
    EXPECT_EQ(screen->lbl税率別->text(), QStringLiteral("10%対象 1,200 消費税 120"));
    const std::optional<print::SlipOnScreen> printed = screen->PrintSource(false);
    ASSERT_TRUE(printed);
    EXPECT_EQ(printed->登録番号, QStringLiteral("T7123456789012"));
    EXPECT_EQ(printed->税率別,
        (std::vector<core::RateTotal> { { 0.10, false, db::Money::whole(1200), db::Money::whole(120) } }));
}

// A data file of the release before, without the rate table: the start adds it, and the slip is taxed.
class SlipTaxOnAnOlderFile : public SlipTax {
protected:
    void prepare(db::Database& data) override
    {
        SlipTax::prepare(data);
        data.execute(QStringLiteral("drop table 税率"));
    }
};

TEST_F(SlipTaxOnAnOlderFile, TheStartAddsTheRatesAndTheSlipIsTaxed)
{
    EXPECT_EQ(count(QStringLiteral("select count(*) from 税率")), 4);
    typeDate(QStringLiteral("2024/05/01"));
    typeLine(0, QStringLiteral("洗剤"), QStringLiteral("4"));
    EXPECT_EQ(screen->num消費税->text(), QStringLiteral("120"));
}

} // namespace
