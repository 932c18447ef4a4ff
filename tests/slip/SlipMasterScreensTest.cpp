#include "SlipTestSupport.h"
#include "masters/CodeMaster.h"
#include "masters/CustomerMaster.h"
#include "masters/ProductMaster.h"
#include "saleslist/SalesList.h"
#include "settings/CompanySettings.h"

#include <QTest>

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
        data.execute(QStringLiteral(
            "insert into 顧客元帳ヘッダ (伝票番号, 日付, 顧客名, 合計) values "
            "(7, '2004-04-30 00:00:00', 'O''Hara', 1050), (8, '2004-05-01 00:00:00', 'O''Hara', 20)"));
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

TEST_F(MasterScreens, TheSalesListOpensOnTheSlipsMonthAndHandsAListedSlipBack)
{
    screen->cmb顧客名->setText(QStringLiteral("O'Hara"));
    screen->dt日付->setDate(QDate(2004, 4, 10));
    screen->cmd一覧->click();
    saleslist::Fr売上一覧* list = openScreens<saleslist::Fr売上一覧>().at(0);
    EXPECT_EQ(list->txt開始->date(), QDate(2004, 4, 1));
    EXPECT_EQ(list->txt終了->date(), QDate(2004, 4, 30));
    ASSERT_EQ(list->Grid売上一覧->rowCount(), 1);
    list->Grid売上一覧->setCurrentCell(0, saleslist::Fr売上一覧::Col伝票番号);
    presenter->answers.push_back(core::MsgAnswer::Yes); // the customer and date typed are given up
    list->cmd伝票リンク->click();
    EXPECT_EQ(screen->txtNo->text(), QStringLiteral("7"));
    EXPECT_EQ(screen->dt日付->date(), QDate(2004, 4, 30)) << "the listed slip is read onto the slip screen";
}

TEST_F(MasterScreens, CompanyLabelsOpenTheSettingsAtTheirBoxAndFollowWhatIsStored)
{
    QApplication::setActiveWindow(screen.get());
    QTest::mouseDClick(screen->lbl自社情報, Qt::LeftButton);
    const auto opened = openScreens<settings::Frm自社情報>();
    ASSERT_EQ(opened.size(), 1u);
    settings::Frm自社情報* settingsScreen = opened.at(0);
    EXPECT_EQ(settingsScreen->focusWidget(), settingsScreen->txt自社情報);

    screen->cmd自社->click();
    EXPECT_EQ(openScreens<settings::Frm自社情報>().size(), 1u) << "one settings screen at a time";
    settingsScreen->txt自社名->setText(QStringLiteral("新しい屋号"));
    settingsScreen->Entry設定(false);
    settingsScreen->Read設定();
    EXPECT_EQ(screen->lbl自社名->text(), QStringLiteral("新しい屋号"));
}

// The settings screen stores a new account: the slip's transfer-form page shows it at once, and the next
// registration, which the user made without touching the page, leaves it as stored.
TEST_F(MasterScreens, StoredSettingsReachTheTransferFormAndRegistrationKeepsThem)
{
    screen->cmd自社->click();
    settings::Frm自社情報* settingsScreen = openScreens<settings::Frm自社情報>().at(0);
    const QString account = QStringLiteral("0012340000567");
    for (int i = 0; i < 13; ++i)
        settingsScreen->txt口座番号[i]->setText(account.mid(i, 1));
    settingsScreen->txt加入者名->setText(QStringLiteral("新しい加入者"));
    presenter->answers = { core::MsgAnswer::Yes };
    settingsScreen->cmd設定登録->click();
    QString shown;
    for (ui::TextBox* box : screen->txt口座番号)
        shown += box->text();
    EXPECT_EQ(shown, QStringLiteral("001234567")) << "suppressed zeros are empty boxes";
    EXPECT_EQ(screen->lbl加入者名->text(), QStringLiteral("新しい加入者"));

    fillHeader(QStringLiteral("O'Hara"));
    setLines({ { QStringLiteral("a"), 1, QString(), 1, 1 } });
    registerSlip();
    EXPECT_EQ(data().scalar(QStringLiteral("select 口座番号 from 自社情報")).toString(), account);
    EXPECT_EQ(data().scalar(QStringLiteral("select 加入者名 from 自社情報")).toString(),
        QStringLiteral("新しい加入者"));
}

} // namespace
