#include "SlipTestSupport.h"

#include "platform/ui/DataGrid.h"
#include "saleslist/SalesList.h"

#include <QApplication>
#include <QLabel>

namespace {

using slip_testing::SlipScreenTest;

QString T(const char* text)
{
    return QString::fromUtf8(text);
}

const QString LinkedSales = QStringLiteral(ZAZIZ_FIXTURES_DIR "/jet/linked_sales.mdb");

// The slip screen with the sales program's ledger as its linked file.
class LinkedSlip : public SlipScreenTest {
protected:
    void SetUp() override
    {
        SlipScreenTest::SetUp();
        core::app().settings.税区分 = T("外税");
        core::app().settings.伝票リンクアプリ = T("Orbi販売管理");
        core::app().settings.伝票リンクパス = LinkedSales;
    }

    void readLinked(const QString& number)
    {
        screen->txtNo->setText(number);
        screen->Readリンク売伝();
    }

    // The filled work lines, each as product and amount.
    QStringList lines()
    {
        QStringList found;
        auto rs = work().openRecordset(T("select * from w明細 where 品名 is not null order by 行番号"));
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            found << rs->text(T("品名")) + T(":") + rs->text(T("金額"));
        return found;
    }

    // What the header fields and their transfer-form captions show.
    QStringList header() const
    {
        const slip::Zaziz& s = *screen;
        return { s.dt日付->date() ? s.dt日付->date()->toString(T("yyyy/MM/dd")) : QString(),
            s.cmb顧客名->currentText(), s.lbl顧客名->text(), s.lbl顧客名1->text(), s.txt顧客住所->text(),
            s.lbl顧客住所->text(), s.cmb敬称->currentText(), s.txt顧客電話番号->text(),
            s.lbl顧客電話番号->text(), s.txt郵便番号->text(), s.lbl顧客郵便番号->text(),
            s.cmb担当->currentText() };
    }
};

QStringList FirstThirty()
{
    QStringList expected;
    for (int n = 1; n <= 30; ++n)
        expected << QStringLiteral("商品%1:%2").arg(n, 2, 10, QLatin1Char('0')).arg(n * 100);
    return expected;
}

// A carry-over line sorts before the sales lines and discounts after them: neither fills nor counts.
TEST_F(LinkedSlip, EverySalesProgramCopiesTheSlipsHeaderAndItsFirstThirtySalesLines)
{
    const QStringList aoki = { T("2004/04/10"), T("青木商店"), T("青木商店"), T("青木商店"),
        T("大阪市北区梅田1-1"), T("大阪市北区梅田1-1"), T("御中"), T("06-1111-1111"), T("06-1111-1111"),
        T("530-0001"), T("530-0001"), T("佐藤") };
    for (const char* application :
        { "Orbi販売管理", "Pella販売管理", "Rinto販売管理", "Suvi販売仕入管理", "Tarn販売仕入在庫管理" }) {
        SCOPED_TRACE(application);
        core::app().settings.伝票リンクアプリ = T(application);
        screen->cmdクリア->click();
        readLinked(T("0501"));
        EXPECT_EQ(header(), aoki);
        EXPECT_EQ(lines(), FirstThirty());
        EXPECT_EQ(work().scalar(T("select count(*) from w明細")).toInt(), 30);
        // The figures are worked out from the copied lines, not taken from the other program.
        EXPECT_EQ(screen->num税抜計->text(), T("46,500"));
        EXPECT_EQ(screen->Grid明細->value(29, T("品名")).toString(), T("商品30"));
        EXPECT_TRUE(screen->CnEntryMsg->isHidden());
    }
    // The other program's slip has more sales lines than the screen holds: the user is told each time.
    EXPECT_EQ(presenter->texts(),
        QStringList(
            5, T("リンク先の伝票 501 には明細が 35 行あります。画面には最初の 30 行だけを読み込みました。")));
}

// The honorific box offers 様 on a cleared slip: a NULL one empties it.
TEST_F(LinkedSlip, NullFieldsOfTheLinkedSlipLeaveTheirBoxesEmpty)
{
    readLinked(T("502"));
    EXPECT_EQ(header(),
        (QStringList {
            T("2004/05/20"), T("井上工業"), T("井上工業"), T("井上工業"), {}, {}, {}, {}, {}, {}, {}, {} }));
    EXPECT_EQ(lines(), (QStringList { T("用紙:600"), T("収入印紙:200") }));
    EXPECT_EQ(work().scalar(T("select 非課税 from w明細 where 行番号 = 2")).toBool(), true);
    EXPECT_TRUE(work().scalar(T("select 単価 from w明細 where 行番号 = 2")).isNull());
}

TEST_F(LinkedSlip, ANumberTheLedgerLacksOrAnUnknownProgramReadsNothing)
{
    readLinked(T("501"));
    readLinked(T("999"));
    EXPECT_EQ(screen->cmb顧客名->currentText(), QString());
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(screen->txtNo->text(), T("999"));

    readLinked(T("501"));
    for (const char* application : { "", "Wexa顧客管理", "Zazu見積書" }) {
        SCOPED_TRACE(application);
        core::app().settings.伝票リンクアプリ = T(application);
        readLinked(T("502"));
        EXPECT_EQ(screen->cmb顧客名->currentText(), T("青木商店"));
        EXPECT_EQ(lines().size(), 30);
    }
    EXPECT_EQ(presenter->messages.size(), 2u) << "only the two reads of slip 501, with its 35 lines";
}

// Nothing of the slip on screen is given up for a file that cannot be read, its number included.
TEST_F(LinkedSlip, ADamagedLinkedFileIsToldAndLeavesTheSlipAsItWas)
{
    core::app().settings.伝票リンクパス = QStringLiteral(ZAZIZ_FIXTURES_DIR "/jet/truncated.mdb");
    const QString ownNumber = screen->txtNo->text();
    setLines({ { T("手入力"), 1, QString(), 10, 10 } });
    readLinked(T("501"));
    ASSERT_EQ(presenter->messages.size(), 1u);
    EXPECT_EQ(presenter->messages[0].request.title, T("エラー"));
    EXPECT_EQ(lines(), QStringList { T("手入力:10") });
    EXPECT_EQ(screen->txtNo->text(), ownNumber);
    EXPECT_TRUE(screen->CnEntryMsg->isHidden());
}

// From the sales list: 伝票参照 lists the linked ledger, and 伝票 on one of its rows copies that slip; 読込
// lists the program's own slips again, whose 伝票 reads the registered slip.
TEST_F(LinkedSlip, TheSalesListOpensALinkedRowAsTheLinkedSlipAndAnOwnRowAsTheRegisteredOne)
{
    data().execute(
        T("insert into 顧客元帳ヘッダ (伝票番号, 日付, 顧客名) values (501, '2004-04-10 00:00:00', "
          "'自社の伝票')"));
    screen->cmd一覧->click();
    saleslist::Fr売上一覧* list = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = dynamic_cast<saleslist::Fr売上一覧*>(widget))
            list = found;
    ASSERT_NE(list, nullptr);

    list->Clear売上一覧();
    list->cmdリンク参照->click();
    ASSERT_TRUE(list->g伝票リンク表示);
    list->Grid売上一覧->setCurrentCell(0, saleslist::Fr売上一覧::Col伝票番号);
    list->cmd伝票リンク->click();
    EXPECT_EQ(screen->txtNo->text(), T("501"));
    EXPECT_EQ(screen->cmb顧客名->currentText(), T("青木商店"));
    EXPECT_EQ(lines(), FirstThirty());

    list->cmd読込->click();
    ASSERT_FALSE(list->g伝票リンク表示);
    list->Grid売上一覧->setCurrentCell(0, saleslist::Fr売上一覧::Col伝票番号);
    list->cmd伝票リンク->click();
    EXPECT_EQ(screen->cmb顧客名->currentText(), T("自社の伝票"));
    EXPECT_TRUE(lines().isEmpty());
    list->close();
}

} // namespace
