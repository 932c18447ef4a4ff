/*
 * Checks that no caption or value is clipped on any screen of the program, using the program's
 * font and data as long as a business really has. prepare() fills the data file with a long
 * company, customer and product, and fillSlip() puts three lines and the widest date on the slip.
 * Each test opens the screens through their buttons, finds each new window with opened(), and
 * expectFits() fails with the list of texts that ClippedTexts reports.
 */
#include "SlipTestSupport.h"
#include "conversion/DataConversion.h"
#include "masters/CodeMaster.h"
#include "masters/CustomerMaster.h"
#include "masters/ProductMaster.h"
#include "saleslist/SalesList.h"
#include "settings/CompanySettings.h"
#include "support/TextFits.h"

#include <QApplication>
#include <QPushButton>

namespace {

using slip_testing::SlipScreenTest;
using testing_support::ClippedTexts;

template <typename Screen> Screen* opened()
{
    // Lets the window that a click opened appear before ShownWindow looks for it.
    QApplication::processEvents();
    return testing_support::ShownWindow<Screen>();
}

// Every screen with the program's font and the data a business really has: long names, a full address,
// a company text of two lines, the widest dates of both calendars.
class ScreensFit : public SlipScreenTest {
protected:
    void prepare(db::Database& data) override
    {
        // Replaces the existing company row so that only the long values below are shown.
        data.execute(QStringLiteral("delete * from 自社情報"));
        data.execute(QStringLiteral(
            "insert into 自社情報 (自社名, 自社情報, 口座番号, 加入者名, 地域, 税区分, 年号, 小数, 登録番号) "
            "values "
            "('株式会社 梅田文具店', '〒530-0001 大阪市北区梅田1-1-1 梅田ビル3階\nTEL 06-1234-5678  FAX "
            "06-1234-5679', '0012340000567', 'カ）ウメダブングテン', '大阪', '外税', '和暦', '使用する', "
            "'T7123456789012')"));
        data.execute(
            QStringLiteral("insert into 顧客マスタ (顧客名, 郵便番号, 住所, 電話番号, ふりがな, 敬称) values "
                           "('株式会社 山田商会', '530-0001', '大阪府大阪市北区梅田2-4-9', "
                           "'06-6341-0000', 'ﾔﾏﾀﾞｼｮｳｶｲ', '御中')"));
        data.execute(QStringLiteral("insert into 商品マスタ (品名, 単位, 単価, 非課税, ふりがな) values "
                                    "('ボールペン 黒 0.5mm', '本', 1234567, 0, 'ﾎﾞｰﾙﾍﾟﾝ')"));
        data.execute(QStringLiteral("insert into 顧客元帳ヘッダ (伝票番号, 日付, 顧客名, 合計) values "
                                    "(99999, '2026-12-12 00:00:00', '株式会社 山田商会', 1234567)"));
        // A name for staff code 01 gives the staff box a value to show.
        data.execute(
            QStringLiteral("update コードマスタ set sname = '田中' where kcode = '担当' and code = '01'"));
    }

    void fillSlip()
    {
        typeInto(screen->cmb顧客名, QStringLiteral("株式会社 山田商会"));
        // Return picks the typed customer, which fills the customer's details.
        press(Qt::Key_Return);
        screen->dt日付->setDate(QDate(2026, 12, 12));
        setLines({ { QStringLiteral("ボールペン 黒 0.5mm"), 240, QStringLiteral("本"), 1234.5, 296280 },
            { QStringLiteral("収入印紙 200円"), 1, QStringLiteral("枚"), 200, 200, true },
            { QStringLiteral("緑茶"), 24, QStringLiteral("本"), 125, 3000, false, true } });
        // The reading is written straight into the work table, so the grid is refreshed to show
        // it.
        work().execute(QStringLiteral("update w明細 set ふりがな = 'ｼｭｳﾆｭｳｲﾝｼ' where 行番号 = 2"));
        screen->Grid明細->refresh();
    }

    void expectFits(QWidget* window, const char* what)
    {
        ASSERT_NE(window, nullptr) << what;
        const QStringList clipped = ClippedTexts(window);
        // On failure the message names the screen and lists every clipped text.
        EXPECT_TRUE(clipped.isEmpty()) << what << ":\n" << clipped.join(QLatin1Char('\n')).toStdString();
    }

    // Declared before the screen starts, so that every control is made with it.
    testing_support::ProgramFont font;
};

TEST_F(ScreensFit, EveryCaptionAndValueFitsItsControlInBothCalendars)
{
    fillSlip();
    for (const char* era : { "和暦", "西暦" }) {
        SCOPED_TRACE(era);
        core::app().settings.年号 = QString::fromUtf8(era);
        // The date is set again after FormInit, so each calendar is checked with the same widest
        // date.
        screen->FormInit();
        screen->dt日付->setDate(QDate(2026, 12, 12));
        expectFits(screen.get(), "slip");
        // Index 1 shows the transfer form.
        screen->tab->setCurrentIndex(1);
        expectFits(screen.get(), "transfer form");
        screen->tab->setCurrentIndex(0);
        // The register panel opens over the slip and is closed before the sales list is opened.
        screen->cmd登録->click();
        expectFits(screen.get(), "register panel");
        screen->cmd登録閉じる->click();

        screen->cmd一覧->click();
        auto* list = opened<saleslist::Fr売上一覧>();
        expectFits(list, "sales list");
        list->close();
        // Deleting the closed list now makes the next era's loop open a new one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the next opening loads it afresh
    }
}

TEST_F(ScreensFit, EveryCaptionAndValueFitsItsControlOnTheMastersAndSettings)
{
    fillSlip();
    screen->cmdコード->click();
    // Each master screen is opened from its button on the slip screen.
    expectFits(opened<masters::CodeMaster>(), "code master");
    screen->cmd商品->click();
    expectFits(opened<masters::Frm商品情報>(), "product master");
    screen->cmd顧客->click();
    expectFits(opened<masters::顧客情報>(), "customer master");

    screen->cmd自社->click();
    auto* settings = opened<settings::Frm自社情報>();
    expectFits(settings, "settings, first page");
    // Every settings page is checked, one tab at a time.
    settings->tabs->setCurrentWidget(settings->page2);
    expectFits(settings, "settings, second page");
    settings->tabs->setCurrentWidget(settings->page3);
    expectFits(settings, "settings, data and backups");
    settings->tabs->setCurrentWidget(settings->page4);
    expectFits(settings, "settings, screen");
    settings->cmd情報->click();
    // The about box is looked up as a child of the settings screen by its object name.
    expectFits(settings->findChild<QWidget*>(QStringLiteral("AboutBox")), "about box");

    // Open returns the data conversion window it shows.
    expectFits(conversion::Frmデータ変換::Open(screen.get()), "data conversion");
}

} // namespace
