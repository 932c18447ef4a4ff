#include "SlipTestSupport.h"
#include "masters/CodeMaster.h"
#include "masters/CustomerMaster.h"
#include "masters/ProductMaster.h"

#include <QApplication>

namespace {

using slip_testing::SlipScreenTest;

template <typename Screen> std::vector<Screen*> openScreens()
{
    std::vector<Screen*> screens;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* screen = dynamic_cast<Screen*>(window); screen && screen->isVisible())
            screens.push_back(screen);
    return screens;
}

class MasterScreens : public SlipScreenTest {
protected:
    void prepare(db::Database& data) override
    {
        data.execute(QStringLiteral("insert into 商品マスタ (品名, 単位, 単価, 非課税, ふりがな) values "
                                    "('切手', '枚', 84, 1, 'ｷｯﾃ')"));
        data.execute(
            QStringLiteral("insert into 顧客マスタ (顧客名, 郵便番号, 住所, 電話番号, ふりがな) values "
                           "('O''Hara', '590-0001', null, '072-000-0000', 'ｵﾊﾗ')"));
    }
};

TEST_F(MasterScreens, OpenOnceWithoutBlockingAndCloseWithTheMainScreen)
{
    screen->cmdコード->click();
    screen->cmdコード->click();
    EXPECT_EQ(openScreens<masters::CodeMaster>().size(), 1u)
        << "a second click brings the open one to the front";
    EXPECT_FALSE(QApplication::activeModalWidget()) << "the masters do not block the slip screen";
    screen->cmd商品->click();
    ASSERT_EQ(openScreens<masters::Frm商品情報>().size(), 1u);

    screen->close();
    EXPECT_TRUE(openScreens<masters::CodeMaster>().empty());
    EXPECT_TRUE(openScreens<masters::Frm商品情報>().empty());
}

TEST_F(MasterScreens, AProductChosenInTheMasterFillsTheCurrentSlipLine)
{
    screen->Grid明細->setCurrentCell(2, slip::Zaziz::Col品名);
    screen->cmd商品->click();
    masters::Frm商品情報* products = openScreens<masters::Frm商品情報>().at(0);
    products->Grid商品マスタ->setCurrentCell(0, products->Grid商品マスタ->columnOf(QStringLiteral("品名")));
    products->cmd選択->click();
    EXPECT_EQ(screen->Grid明細->value(2, QStringLiteral("品名")), QVariant(QStringLiteral("切手")));
    EXPECT_EQ(screen->Grid明細->value(2, QStringLiteral("単価")).toDouble(), 84);
    EXPECT_EQ(screen->Grid明細->currentColumn(), slip::Zaziz::Col数量);
    EXPECT_TRUE(products->isVisible()) << "the product master stays open for the next line";
}

TEST_F(MasterScreens, ACustomerChosenInTheMasterFillsTheHeaderAndTheMasterCloses)
{
    screen->txt顧客住所->setText(QStringLiteral("大阪府堺市"));
    screen->cmd顧客->click();
    masters::顧客情報* customers = openScreens<masters::顧客情報>().at(0);
    customers->Grid顧客マスタ->setCurrentCell(
        0, customers->Grid顧客マスタ->columnOf(QStringLiteral("顧客名")));
    customers->cmd選択->click();
    EXPECT_EQ(screen->cmb顧客名->currentText(), QStringLiteral("O'Hara"));
    EXPECT_EQ(screen->txt顧客住所->text(), QStringLiteral("大阪府堺市"))
        << "an empty address leaves the slip's";
    EXPECT_EQ(screen->txt郵便番号->text(), QStringLiteral("590-0001"));
    EXPECT_EQ(screen->txt顧客電話番号->text(), QStringLiteral("072-000-0000"));
    EXPECT_TRUE(openScreens<masters::顧客情報>().empty());
}

} // namespace
