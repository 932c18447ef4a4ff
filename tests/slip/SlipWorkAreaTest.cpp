/*
 * Checks a freshly started slip screen over seeded masters. It covers the next slip number, the
 * empty 30-row work table and the reference lists, the account boxes of the transfer form,
 * clearing, totals derived from lines, and the postal lookup without its dictionary. NewSlip's
 * prepare replaces the company row and seeds products, codes and customers before the screen
 * loads, so every test starts from the same lists.
 */
#include "SlipTestSupport.h"

#include <QApplication>

namespace {

using slip_testing::SlipScreenTest;

class NewSlip : public SlipScreenTest {
protected:
    void prepare(db::Database& data) override
    {
        data.execute(QStringLiteral("delete * from 自社情報")); // this row in place of the shipped one
        // A stored maximum of 7 makes the new slip 8. In the 13-digit account 1234560000678 the
        // four zeros at positions 6-9 are suppressed: the labels read "123456    678" and the
        // boxes concatenate to "123456678".
        data.execute(
            QStringLiteral("insert into 自社情報 (自社名, 最大売伝番号, 口座番号, 加入者名, 地域) values "
                           "('梅田商店', 7, '1234560000678', 'ウメダ', '大阪')"));
        // '名無し' has no reading but is still expected among the three products. The doubled quote
        // stores the name O'Hara茶.
        data.execute(QStringLiteral(
            "insert into 商品マスタ (品名, 単位, 単価, ふりがな) values ('りんご', '個', 120, 'ﾘﾝｺﾞ'), "
            "('名無し', '箱', 50, null), ('O''Hara茶', '袋', 300, 'ｵﾊﾗ')"));
        // The tests expect ケース as the whole unit list and 田中 as the whole staff list.
        data.execute(
            QStringLiteral("update コードマスタ set sname = 'ケース' where kcode = '単位' and code = '03'"));
        data.execute(
            QStringLiteral("update コードマスタ set sname = '田中' where kcode = '担当' and code = '02'"));
        // The expected customer list drops the nameless row and puts 秋山 first, the order of the
        // readings ｱｷﾔﾏ and ﾔﾏﾀﾞ.
        data.execute(QStringLiteral("insert into 顧客マスタ (顧客名, ふりがな) values ('山田商会', 'ﾔﾏﾀﾞ'), "
                                    "('秋山', 'ｱｷﾔﾏ'), (null, 'ﾅｼ')"));
    }
};

TEST_F(NewSlip, StartsEmptyWithTheNextNumberAndFreshLists)
{
    EXPECT_EQ(screen->txtNo->text(), QStringLiteral("8"));
    EXPECT_EQ(screen->cmb敬称->currentText(), QStringLiteral("様"));
    EXPECT_FALSE(screen->dt日付->date().has_value());
    EXPECT_EQ(screen->lbl伝票タイトル->text(), QStringLiteral("納品書"));
    EXPECT_EQ(screen->lbl自社名->text(), QStringLiteral("梅田商店"));
    // A new slip holds 30 empty, taxable rows numbered 1 to 30, one per grid row.
    EXPECT_EQ(
        work().scalar(QStringLiteral("select count(*) from w明細 where 品名 is null and 非課税 = 0")).toInt(),
        30);
    EXPECT_EQ(work().scalar(QStringLiteral("select min(行番号) || '-' || max(行番号) from w明細")).toString(),
        QStringLiteral("1-30"));
    EXPECT_EQ(screen->Grid明細->model()->rowCount(), 30);

    EXPECT_EQ(work().scalar(QStringLiteral("select count(*) from w商品参照")).toInt(), 3)
        << "a product without reading is listed";
    EXPECT_EQ(work().scalar(QStringLiteral("select group_concat(sname) from w単位参照")).toString(),
        QStringLiteral("ケース"));
    QStringList staff;
    for (int i = 0; i < screen->cmb担当->count(); ++i)
        staff << screen->cmb担当->itemText(i);
    EXPECT_EQ(staff, QStringList { QStringLiteral("田中") });
    QStringList customers;
    for (int i = 0; i < screen->cmb顧客名->count(); ++i)
        customers << screen->cmb顧客名->itemText(i);
    EXPECT_EQ(customers, (QStringList { QStringLiteral("秋山"), QStringLiteral("山田商会") }));
}

TEST_F(NewSlip, TransferFormShowsTheAccountNumberWithSuppressedZeros)
{
    QString boxes;
    QString labels;
    for (int i = 0; i < 13; ++i) {
        boxes += screen->txt口座番号[i]->text();
        labels += screen->lbl口座番号[i]->text();
    }
    EXPECT_EQ(labels, QStringLiteral("123456    678"));
    EXPECT_EQ(boxes, QStringLiteral("123456678")) << "a suppressed zero is an empty box";
    EXPECT_EQ(screen->lbl加入者名->text(), QStringLiteral("ウメダ"));
    EXPECT_EQ(screen->txt地域->text(), QStringLiteral("大阪"));
}

TEST_F(NewSlip, ClearingForReadingKeepsTheNumberAndEmptiesTheRest)
{
    screen->txtNo->setText(QStringLiteral("42"));
    fillHeader(QStringLiteral("山田商会"));
    screen->txt顧客住所->setText(QStringLiteral("大阪市"));
    setLines({ { QStringLiteral("りんご"), 2, QStringLiteral("個"), 120, 240 } });
    // The false argument is the clear that keeps the typed slip number 42 while emptying header
    // and lines.
    screen->Clear売伝(false);
    EXPECT_EQ(screen->txtNo->text(), QStringLiteral("42"));
    EXPECT_EQ(screen->cmb顧客名->currentText(), QString());
    EXPECT_EQ(screen->txt顧客住所->text(), QString());
    EXPECT_EQ(work().scalar(QStringLiteral("select count(*) from w明細 where 品名 is not null")).toInt(), 0);
}

TEST_F(NewSlip, FiguresFollowTheLinesAndTheTaxSetting)
{
    screen->dt日付->setDate(QDate(2004, 4, 10)); // a slip of the 5 % years
    // Only 1234 is taxable and 切手 is exempt. The sum is 1234 + 500 = 1734, the tax is 5 % of 1234
    // = 61.7 shown as 62, and the total is 1734 + 62 = 1796.
    setLines({ { QStringLiteral("りんご"), 1, QString(), 1234, 1234 },
        { QStringLiteral("切手"), 1, QString(), 500, 500, true } });
    EXPECT_EQ(screen->num税抜計->text(), QStringLiteral("1,734"));
    EXPECT_EQ(screen->num消費税->text(), QStringLiteral("62"));
    EXPECT_EQ(screen->num合計->text(), QStringLiteral("1,796"));
    EXPECT_EQ(screen->lbl金額->text(), QStringLiteral("1,796"));
    EXPECT_EQ(screen->lbl金額1->text(), QStringLiteral("1,796"));

    setLines({ { QStringLiteral("りんご"), 1, QString(), 0, 0 }, { QString() } });
    EXPECT_EQ(screen->num税抜計->text(), QString()) << "a zero sum shows as empty with #,###";
    EXPECT_EQ(screen->num合計->text(), QString());
    EXPECT_EQ(screen->lbl金額->text(), QString()) << "the amount is this slip's: nothing to pay";
}

TEST_F(NewSlip, PostalSearchWithoutTheDictionaryTellsTheUserAndOpensNothing)
{
    // The program folder has no postal dictionary, so the lookup reports it with exactly one
    // message.
    screen->txt郵便番号->setText(QStringLiteral("530-0001"));
    screen->cmd郵便番号->click();
    EXPECT_EQ(
        presenter->texts(), QStringList { QStringLiteral("郵便番号辞書がありません。確認してください。") });
    // The typed code must stay as entered, and no window of that object name may become visible.
    EXPECT_EQ(screen->txt郵便番号->text(), QStringLiteral("530-0001"));
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible() && window->objectName() == QStringLiteral("FmZovazu"));
}

} // namespace
