/*
 * Tests reading stored slips into the slip screen by number, then stepping, refusing bad numbers
 * and deleting. prepare stores two slips. Slip 7 has a header and two lines, inserted with 行番号 1
 * before 0. Slip 3 has only a customer and 35 lines. The counter 最大売伝番号 is set to 7. Each test
 * puts a number into txtNo and runs the leave handler, or presses Enter. It then checks the
 * screen's controls, the work table w明細 that reading fills, and the messages the scripted
 * presenter recorded.
 */
#include "SlipTestSupport.h"

#include <QApplication>
#include <QTest>

namespace {

using slip_testing::SlipScreenTest;

class Reading : public SlipScreenTest {
protected:
    void prepare(db::Database& data) override
    {
        data.execute(QStringLiteral("delete * from 自社情報")); // this row in place of the shipped one
        data.execute(QStringLiteral(
            "insert into 自社情報 (最大売伝番号, 税区分, 税端数) values (7, '外税', '四捨五入')"));
        data.execute(QStringLiteral(
            "insert into 顧客元帳ヘッダ (伝票番号, 日付, 顧客名, 住所, 敬称, 担当, 税抜計, 消費税, 合計) "
            "values "
            "(7, '2004-04-10 00:00:00', '山田商会', '大阪市北区', '御中', '田中', 1050, 53, 1103)"));
        // 行番号 1 is inserted before 0, so reading must order by 行番号, not by insertion.
        data.execute(QStringLiteral(
            "insert into 顧客元帳 (伝票番号, 伝票区分, 行番号, 品名, 数量, 単価, 金額, 非課税) values "
            "(7, 1, 1, '二行目', 1, 50, 50, 0), (7, 1, 0, '一行目', 2, 500, 1000, 0)"));
        data.execute(QStringLiteral("insert into 顧客元帳ヘッダ (伝票番号, 日付, 顧客名) values (3, "
                                    "'2004-05-01 00:00:00', '長い伝票')"));
        // 35 lines, 行番号 0 to 34, named p0 to p34, each with an amount of 1.
        for (int line = 0; line < 35; ++line)
            data.execute(QStringLiteral(
                "insert into 顧客元帳 (伝票番号, 伝票区分, 行番号, 品名, 金額) values (3, 1, %1, 'p%1', 1)")
                             .arg(line));
    }

    QStringList workProducts()
    {
        QStringList products;
        // Rows with no 品名 are skipped; only filled lines are returned, in 行番号 order.
        auto rs = work().openRecordset(
            QStringLiteral("select * from w明細 where 品名 is not null order by 行番号"));
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            products << rs->text(QStringLiteral("品名"));
        return products;
    }

    void readNumber(const QString& number)
    {
        // Sets the text and then calls the leave handler directly, with no focus or key events
        // needed.
        screen->txtNo->setText(number);
        screen->txtNo_Leave();
    }
};

TEST_F(Reading, ReadsHeaderAndLinesInOrderAndRecomputesTheFigures)
{
    // The figures below come out as 1,000 + 50 = 1,050: recomputed from the lines, not the stored
    // 1050/53/1103. 50 is 5% of 1,000.
    core::app().settings.税区分 = QStringLiteral("内税"); // changed since the slip was registered
    readNumber(QStringLiteral("7"));
    EXPECT_EQ(screen->cmb顧客名->currentText(), QStringLiteral("山田商会"));
    EXPECT_EQ(screen->lbl顧客名->text(), QStringLiteral("山田商会"));
    EXPECT_EQ(screen->txt顧客住所->text(), QStringLiteral("大阪市北区"));
    EXPECT_EQ(screen->cmb敬称->currentText(), QStringLiteral("御中"));
    EXPECT_EQ(screen->cmb担当->currentText(), QStringLiteral("田中"));
    EXPECT_EQ(screen->dt日付->date(), QDate(2004, 4, 10));
    EXPECT_EQ(workProducts(), (QStringList { QStringLiteral("一行目"), QStringLiteral("二行目") }));
    EXPECT_EQ(screen->num税抜計->text(), QStringLiteral("1,000"));
    EXPECT_EQ(screen->num消費税->text(), QStringLiteral("50"));
    EXPECT_EQ(screen->num合計->text(), QStringLiteral("1,050"));
    EXPECT_TRUE(presenter->messages.empty());
    EXPECT_FALSE(screen->CnEntryMsg->isVisible());
}

TEST_F(Reading, TypingANumberAndPressingEnterReadsTheSlipAndGoesToTheStaff)
{
    // Key events only move focus when the screen is the active window.
    QApplication::setActiveWindow(screen.get());
    screen->txtNo->setFocus();
    screen->txtNo->selectAll();
    QTest::keyClicks(screen->txtNo, QStringLiteral("7"));
    QTest::keyClick(screen->txtNo, Qt::Key_Return);
    QWidget* focus = QApplication::focusWidget();
    // Focus may land on a child of the combo box, such as its line edit, so a descendant also
    // passes.
    EXPECT_TRUE(focus == screen->cmb担当 || screen->cmb担当->isAncestorOf(focus))
        << (focus ? focus->objectName().toStdString() : "none");
    EXPECT_EQ(screen->cmb顧客名->currentText(), QStringLiteral("山田商会"));
    EXPECT_EQ(workProducts().size(), 2);
}

// Such a slip comes from merging old data: the user is told, and registering it again, which would cut
// its last lines, is refused.
TEST_F(Reading, ASlipOfMoreThanThirtyLinesShowsItsFirstThirtyAndIsNeverCutByRegistering)
{
    readNumber(QStringLiteral("3"));
    const QStringList products = workProducts();
    // Only lines p0 to p29 of the 35 reach the work table.
    ASSERT_EQ(products.size(), 30);
    EXPECT_EQ(products.first(), QStringLiteral("p0"));
    EXPECT_EQ(products.last(), QStringLiteral("p29"));
    EXPECT_EQ(presenter->texts(),
        QStringList {
            QStringLiteral("伝票 3 には明細が 35 行あります。画面には最初の 30 行だけを表示しています。\n"
                           "残りの明細が失われないように、この伝票は登録し直せません。") });

    presenter->messages.clear();
    screen->cmd登録->click();
    screen->cmd登録サブ->click();
    EXPECT_EQ(presenter->texts(),
        QStringList {
            QStringLiteral("伝票 3 には明細が 35 行あります。画面には 30 行までしか表示できないため、"
                           "登録し直すと 31 行目からの明細が失われます。\nこの伝票は登録できません。") });
    // The refused registration leaves all 35 stored lines in place.
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客元帳 where 伝票番号 = 3")), 35);
}

TEST_F(Reading, UnknownNumberShowsAnEmptySlipUnderIt)
{
    readNumber(QStringLiteral("7"));
    // 1234 has no slip: the screen is cleared but keeps the typed number, and no message is shown.
    readNumber(QStringLiteral("1234"));
    EXPECT_EQ(screen->txtNo->text(), QStringLiteral("1234"));
    EXPECT_EQ(screen->cmb顧客名->currentText(), QString());
    EXPECT_TRUE(workProducts().isEmpty());
    EXPECT_TRUE(presenter->messages.empty());
}

TEST_F(Reading, NumberFieldRefusesWhatIsNotAWholeNumber)
{
    readNumber(QStringLiteral("7"));
    for (const QString& typed :
        { QStringLiteral("12a"), QStringLiteral("-3"), QStringLiteral("99999999999") }) {
        presenter->messages.clear();
        readNumber(typed);
        EXPECT_EQ(presenter->texts(), QStringList { QStringLiteral("伝票番号には数字以外使用できません") })
            << typed.toStdString();
        EXPECT_EQ(presenter->messages[0].request.icon, core::MsgIcon::Exclamation);
        // Only the number field is emptied; the rest of the screen still shows slip 7.
        EXPECT_EQ(screen->txtNo->text(), QString());
        EXPECT_EQ(screen->cmb顧客名->currentText(), QStringLiteral("山田商会"))
            << "the rest of the screen stays";
    }
    presenter->messages.clear();
    // An empty number is not an error.
    readNumber(QString());
    EXPECT_TRUE(presenter->messages.empty());
}

TEST_F(Reading, PreviousAndNextStepByOne)
{
    screen->txtNo->setText(QStringLiteral("1"));
    // Previous from 1 stays at 1.
    screen->cmd前伝票->click();
    EXPECT_EQ(screen->txtNo->text(), QStringLiteral("1"));
    screen->txtNo->setText(QStringLiteral("6"));
    screen->cmd次伝票->click();
    EXPECT_EQ(screen->txtNo->text(), QStringLiteral("7"));
    EXPECT_EQ(screen->cmb顧客名->currentText(), QStringLiteral("山田商会"));
    // 8 lies past the counter of 7; next still steps there and shows an empty slip.
    screen->cmd次伝票->click();
    EXPECT_EQ(screen->txtNo->text(), QStringLiteral("8"));
    EXPECT_EQ(screen->cmb顧客名->currentText(), QString());
}

TEST_F(Reading, DeletingAsksRemovesAndNeverLowersTheCounter)
{
    readNumber(QStringLiteral("7"));
    // The first answer is No: the question defaults to No, and both lines of slip 7 stay.
    presenter->answers.push_back(core::MsgAnswer::No);
    screen->cmd削除->click();
    EXPECT_EQ(presenter->texts(), QStringList { QStringLiteral("伝票 7 を削除します。よろしいですか") });
    EXPECT_EQ(presenter->messages[0].request.defaultButton, core::MsgAnswer::No);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客元帳 where 伝票番号 = 7")), 2);

    presenter->answers.push_back(core::MsgAnswer::Yes);
    screen->cmd削除->click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客元帳ヘッダ where 伝票番号 = 7")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客元帳 where 伝票番号 = 7")), 0);
    // Deleting slip 7 leaves slip 3's 35 lines alone.
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客元帳 where 伝票番号 = 3")), 35);
    // The counter stays at 7, so the next number proposed is 8.
    EXPECT_EQ(screen->txtNo->text(), QStringLiteral("8")) << "the deleted number is not proposed again";
}

} // namespace
