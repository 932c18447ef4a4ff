/*
 * Tests the sales list screen: reading slips by customer and period, the total, the grid, the
 * layout and keyboard order, clearing, opening from a slip, and closing. The fixture stores slips
 * in 顧客元帳ヘッダ, and each read through the screen writes the listed slips to the work table w売上一覧,
 * which the tests count beside the grid. Ledger's numbers are stored out of date order, so that
 * only sorting can give the expected order, and slip 105 sits on the last second of April to test
 * the end of a period.
 */
#include "SalesListFixture.h"

#include "platform/ui/Fields.h"
#include "platform/ui/Twips.h"
#include "support/FocusWalk.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <sqlite3.h>

using namespace saleslist_testing;

namespace {

// Totals by case: all six make 3,000 + 1,000 + 250 + 1,234,567 − 500 + 0 = 1,238,317. Without 103
// they make 1,238,067, and without 101 they make 1,237,317.
const std::vector<Slip> Ledger = {
    { 105, At(2004, 4, 30, 23, 59, 59), T("山田商店"), 3000 },
    { 101, At(2004, 3, 31), T("山田商店"), 1000 },
    { 103, At(2004, 4, 1), T("O'Neil商会"), 250 },
    { 102, At(2004, 4, 1), T("山田商店"), 1234567 },
    { 104, At(2004, 4, 15), T("山田商店"), -500 },
    { 106, At(2004, 5, 1), T("山田商店"), 0 },
};

// Slips 102 and 103 share a date, so the number decides their order.
TEST_F(SalesListTest, ReadListsTheSlipsOfTheConditionsInDateAndNumberOrderWithTheirTotal)
{
    store(Ledger);
    const ListCase cases[] = {
        { "no condition", "", {}, {}, { "101", "102", "103", "104", "105", "106" }, "1,238,317" },
        { "customer only", "山田商店", {}, {}, { "101", "102", "104", "105", "106" }, "1,238,067" },
        { "quote in the name", "O'Neil商会", {}, {}, { "103" }, "250" },
        { "start only, from its first second", "", QDate(2004, 4, 1), {},
            { "102", "103", "104", "105", "106" }, "1,237,317" },
        { "end only, to its last second", "", {}, QDate(2004, 4, 30), { "101", "102", "103", "104", "105" },
            "1,238,317" },
        { "end day before the late slip", "", {}, QDate(2004, 4, 29), { "101", "102", "103", "104" },
            "1,235,317" },
        { "customer and one day", "山田商店", QDate(2004, 4, 1), QDate(2004, 4, 1), { "102" }, "1,234,567" },
        { "a month", "", QDate(2004, 4, 1), QDate(2004, 4, 30), { "102", "103", "104", "105" }, "1,237,317" },
        { "zero total slip alone", "", QDate(2004, 5, 1), {}, { "106" }, "0" },
        { "nothing matches", "田中", {}, {}, {}, "0" },
        { "start after end", "", QDate(2004, 5, 1), QDate(2004, 4, 1), {}, "0" },
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        read(T(c.customer), c.start, c.end);
        EXPECT_EQ(listedNumbers(), c.numbers);
        EXPECT_EQ(screen->txt売上合計->text(), T(c.total));
        // The work table holds exactly the listed rows after every read, never rows left from the
        // case before.
        EXPECT_EQ(work().scalar(T("select count(*) from w売上一覧")).toInt(), c.numbers.size());
    }
}

TEST_F(SalesListTest, GridShowsDatesInTheEraSettingsFormAndEveryAmountAsAFigure)
{
    store(Ledger);
    const struct {
        const char* era;
        const char* firstDate;
        const char* startBox;
    } cases[] = {
        { "西暦", "2004/03/31", "2004/04/01" },
        { "和暦", "H16/03/31", "平成 16年04月01日" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.era);
        core::app().settings.年号 = T(c.era);
        open();
        // Starting on March 31 lists all six, so rows 0, 3 and 5 are slips 101, 104 and 106.
        read(QString(), QDate(2004, 3, 31), {});
        // Setting the start box after reading shows the box's own form, which differs from the
        // grid's short form in 和暦.
        screen->txt開始->setDate(QDate(2004, 4, 1));
        EXPECT_EQ(shown(0, Screen::Col日付), T(c.firstDate));
        EXPECT_EQ(screen->txt開始->text(), T(c.startBox));
        EXPECT_EQ(shown(0, Screen::Col合計), T("1,000"));
        EXPECT_EQ(shown(3, Screen::Col合計), T("-500"));
        EXPECT_EQ(shown(5, Screen::Col合計), T("0"));
        EXPECT_EQ(grid().model()->headerData(Screen::Col伝票番号, Qt::Horizontal).toString(), T("伝票番号"));
    }
}

TEST_F(SalesListTest, PeriodBoxesAreLaidOutForTheLengthOfTheDateForm)
{
    const struct {
        const char* era;
        int startWidth;
        int separatorLeft;
        int endLeft;
    } cases[] = { { "西暦", 1700, 6195, 6540 }, { "和暦", 2370, 6870, 7200 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.era);
        core::app().settings.年号 = T(c.era);
        open();
        EXPECT_EQ(screen->txt開始->width(), ui::Twips(c.startWidth));
        EXPECT_EQ(screen->txt終了->width(), ui::Twips(c.startWidth));
        EXPECT_EQ(screen->lbl期間区切り->x(), ui::Twips(c.separatorLeft));
        EXPECT_EQ(screen->txt終了->x(), ui::Twips(c.endLeft));
        // The end box stays clear of the button column.
        EXPECT_LE(screen->txt終了->geometry().right(), screen->width());
    }
}

// Tab reads the conditions along the top (未入金のみ is one), the list, then the buttons at the right; the
// total is shown, not typed, and Tab passes it by. The list itself is no trap: Tab leaves it, Shift+Tab goes
// back.
TEST_F(SalesListTest, TabFollowsTheScreenAsItReads)
{
    store(Ledger);
    open();
    read(QString(), std::nullopt, std::nullopt);
    // The walk starts from the customer box; the reading has filled the list so that it takes part
    // in the order.
    screen->cmb顧客名->setFocus();
    const std::string chain = "顧客名 > 期間開始 > 期間終了 > 未入金のみ > 売上一覧 > 閉じる > 読込 > 印刷 > "
                              "伝票参照 > クリア > 伝票 > CSV出力";
    EXPECT_EQ(testing_support::TabWalk(), chain);
    // Shift+Tab must give the same chain reversed.
    EXPECT_EQ(testing_support::TabWalk(true), testing_support::Backwards(chain));
}

TEST_F(SalesListTest, TheCalendarsOfThePeriodNameTheirMonthInTheFormOfTheEraSetting)
{
    const struct {
        const char* era;
        const char* title;
    } cases[] = { { "西暦", "2004年 04月" }, { "和暦", "平成 16年 04月" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.era);
        core::app().settings.年号 = T(c.era);
        open();
        for (ui::DateBox* box : { screen->txt開始, screen->txt終了 }) {
            box->setDate(QDate(2004, 4, 10));
            box->setFocus();
            // F4 opens the calendar popup of the focused date box.
            QTest::keyClick(box, Qt::Key_F4);
            QWidget* popup = QApplication::activePopupWidget();
            ASSERT_NE(popup, nullptr);
            auto* title = popup->findChild<QLabel*>(T("calendarTitle"));
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(title->text(), T(c.title));
            popup->close();
        }
    }
}

TEST_F(SalesListTest, OpeningFromASlipListsTheMonthOfTheSlipForItsCustomer)
{
    store(Ledger);
    open();
    screen->OpenFor(T("山田商店"), QDate(2004, 4, 10));
    EXPECT_EQ(screen->txt開始->date(), QDate(2004, 4, 1));
    EXPECT_EQ(screen->txt終了->date(), QDate(2004, 4, 30));
    EXPECT_EQ(screen->cmb顧客名->text(), T("山田商店"));
    // April for 山田商店: 102, 104 and 105, 1,234,567 − 500 + 3,000 = 1,237,067.
    EXPECT_EQ(listedNumbers(), (QStringList { T("102"), T("104"), T("105") }));
    EXPECT_EQ(screen->txt売上合計->value(), 1237067.0);
    EXPECT_TRUE(screen->isVisible());
    EXPECT_TRUE(
        screen->cmb顧客名->hasFocus() || QApplication::focusWidget() == screen->cmb顧客名->lineEdit());
}

TEST_F(SalesListTest, OpeningFromAnEmptySlipKeepsTheConditionsAndListsEverySlip)
{
    store(Ledger);
    open();
    // With no customer and no date, both period boxes stay empty and all six slips are listed.
    screen->OpenFor(QString(), std::nullopt);
    EXPECT_FALSE(screen->txt開始->date());
    EXPECT_FALSE(screen->txt終了->date());
    EXPECT_EQ(listedNumbers().size(), 6);
}

TEST_F(SalesListTest, OpeningFromASlipOfFebruaryInALeapYearEndsOnThe29th)
{
    open();
    screen->OpenFor(QString(), QDate(2004, 2, 3));
    EXPECT_EQ(screen->txt開始->date(), QDate(2004, 2, 1));
    // February 2004 has 29 days, so the period ends on the 29th.
    EXPECT_EQ(screen->txt終了->date(), QDate(2004, 2, 29));
}

TEST_F(SalesListTest, AnEmptyListShowsATotalOfZero)
{
    open();
    screen->cmd読込->click();
    EXPECT_EQ(grid().rowCount(), 0);
    EXPECT_EQ(screen->txt売上合計->value(), 0.0);
    // An empty list shows the figure 0, unlike a list that cannot be read.
    EXPECT_EQ(screen->txt売上合計->text(), T("0"));
}

// A ledger that cannot be read is told, and shows no figures: an empty list with a total of 0 would say
// there were no sales.
TEST_F(SalesListTest, AListThatCannotBeReadIsToldAndShowsNoTotals)
{
    store({ { 1, At(2026, 12, 1), T("梅田商店"), 1000 } });
    open();
    // Renames the ledger through the raw SQLite handle after opening, so that the screen's read
    // fails.
    ASSERT_EQ(
        sqlite3_exec(data().handle(), "alter table 顧客元帳ヘッダ rename to 退避", nullptr, nullptr, nullptr),
        SQLITE_OK);
    screen->cmd読込->click();
    ASSERT_FALSE(presenter.texts().isEmpty());
    EXPECT_TRUE(presenter.texts()[0].startsWith(T("売上を読み込めませんでした。")))
        << presenter.texts()[0].toStdString();
    EXPECT_TRUE(presenter.texts()[0].contains(T("原因: ")));
    // Neither total holds a value, not even 0.
    EXPECT_EQ(screen->txt売上合計->value(), std::nullopt);
    EXPECT_EQ(screen->txt売掛残->value(), std::nullopt);
    EXPECT_TRUE(screen->txt売上合計->text().isEmpty());
}

TEST_F(SalesListTest, ClearEmptiesConditionsTotalAndListAndOffersTheCustomersByReading)
{
    store(Ledger);
    auto customers = data().openRecordset(T("顧客マスタ"));
    // The master row without a name gives no entry, and the readings order the others: ｱﾝﾄﾞｳ, ｶﾄｳ,
    // ﾔﾏﾀﾞ.
    for (const auto& [name, reading] : std::vector<std::pair<QVariant, const char*>> {
             { T("山田商店"), "ﾔﾏﾀﾞ" }, { T("安藤"), "ｱﾝﾄﾞｳ" }, { QVariant(), "ｲ" }, { T("加藤"), "ｶﾄｳ" } }) {
        customers->addNew();
        customers->setField(T("顧客名"), name);
        customers->setField(T("ふりがな"), T(reading));
        customers->update();
    }
    open();
    QStringList offered;
    for (int i = 0; i < screen->cmb顧客名->count(); ++i)
        offered << screen->cmb顧客名->itemText(i);
    EXPECT_EQ(offered, (QStringList { T("安藤"), T("加藤"), T("山田商店") }));

    read(T("山田商店"), QDate(2004, 4, 1), QDate(2004, 4, 30));
    ASSERT_GT(grid().rowCount(), 0);
    screen->cmdクリア->click();
    EXPECT_TRUE(screen->cmb顧客名->text().isEmpty());
    EXPECT_FALSE(screen->txt開始->date());
    EXPECT_FALSE(screen->txt終了->date());
    EXPECT_FALSE(screen->txt売上合計->value());
    EXPECT_EQ(grid().rowCount(), 0);
    EXPECT_EQ(work().scalar(T("select count(*) from w売上一覧")).toInt(), 0);
    // Clearing keeps the three offered names and adds none twice.
    EXPECT_EQ(screen->cmb顧客名->count(), 3);
    // Registered slips are never touched by the list.
    EXPECT_EQ(data().scalar(T("select count(*) from 顧客元帳ヘッダ")).toInt(), 6);
}

TEST_F(SalesListTest, AnEmptyCustomerMasterLeavesTheOfferedNamesAsTheyWere)
{
    open();
    screen->cmb顧客名->addItem(T("前の顧客"));
    // With no master rows, reloading leaves the item already in the box.
    screen->AddCmb顧客名();
    ASSERT_EQ(screen->cmb顧客名->count(), 1);
    EXPECT_EQ(screen->cmb顧客名->itemText(0), T("前の顧客"));
}

TEST_F(SalesListTest, TypedCustomerNameFiltersTheList)
{
    store(Ledger);
    open();
    screen->cmb顧客名->setFocus();
    // The name arrives as an input method commit, the way converted text reaches the box, rather
    // than as key clicks.
    QInputMethodEvent event;
    event.setCommitString(T("O'Neil商会"));
    QApplication::sendEvent(screen->cmb顧客名->lineEdit(), &event);
    screen->cmd読込->click();
    EXPECT_EQ(listedNumbers(), QStringList { T("103") });
}

TEST_F(SalesListTest, SlipButtonHandsTheCurrentRowsNumberToTheSlipScreen)
{
    store(Ledger);
    open();
    screen->cmd伝票リンク->click(); // no current row: only brings the slip screen up
    screen->cmd読込->click();
    // Row 2 in date and number order is slip 103.
    grid().setCurrentCell(2, Screen::Col顧客名);
    screen->cmd伝票リンク->click();
    EXPECT_EQ(opened, (QStringList { QString(), T("103") }));
}

TEST_F(SalesListTest, ClickInTheCheckColumnTogglesTheRowsCheck)
{
    store(Ledger);
    open();
    screen->cmd読込->click();
    // Clicks at the centre of the check cell of row 1.
    const QRect cell = grid().visualRect(grid().model()->index(1, Screen::Colチェック));
    const auto checked = [this] { return grid().value(1, T("チェック")).toBool(); };
    ASSERT_FALSE(checked());
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(checked());
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_FALSE(checked());
    // A click changes only its own row.
    EXPECT_FALSE(grid().value(0, T("チェック")).toBool());
}

TEST_F(SalesListTest, ListedSlipsCannotBeEditedInTheGrid)
{
    store(Ledger);
    open();
    screen->cmd読込->click();
    for (int column : { Screen::Col日付, Screen::Col伝票番号, Screen::Col顧客名, Screen::Col合計 })
        EXPECT_FALSE(grid().model()->flags(grid().model()->index(0, column)) & Qt::ItemIsEditable) << column;
}

TEST_F(SalesListTest, EveryControlCarriesAnAccessibleNameAndEveryButtonItsCaptionAndHint)
{
    open();
    EXPECT_EQ(screen->windowTitle(), T("売上一覧"));
    for (QWidget* widget : screen->findChildren<QWidget*>()) {
        const QString name = widget->objectName();
        // Skips unnamed widgets and the ones Qt creates inside its own controls.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        EXPECT_FALSE(widget->accessibleName().isEmpty()) << name.toStdString();
    }
    const std::pair<QPushButton*, const char*> buttons[] = { { screen->cmd閉じる, "閉じる" },
        { screen->cmd読込, "読込" }, { screen->cmd印刷, "印刷" }, { screen->cmdリンク参照, "伝票参照" },
        { screen->cmdクリア, "クリア" }, { screen->cmd伝票リンク, "伝票" } };
    for (const auto& [button, caption] : buttons) {
        EXPECT_EQ(button->text(), T(caption));
        EXPECT_EQ(button->accessibleName(), T(caption));
        EXPECT_FALSE(button->toolTip().isEmpty());
    }
    EXPECT_TRUE(screen->cmdリンク参照->isEnabled());
    EXPECT_EQ(screen->txt開始->accessibleName(), T("期間開始"));
}

TEST_F(SalesListTest, CloseUnloadsTheScreenAndTheListStaysInTheWorkTable)
{
    store(Ledger);
    open();
    screen->cmd読込->click();
    screen->cmd閉じる->click();
    // The close deletes the screen later; delivering the deferred deletes is what makes the
    // pointer null.
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(screen.isNull());
    // Closing leaves the six rows of the last read in the work table.
    EXPECT_EQ(work().scalar(T("select count(*) from w売上一覧")).toInt(), 6);
}

TEST_F(SalesListTest, OpeningAfreshClearsTheListOfTheLastOpening)
{
    store(Ledger);
    open();
    screen->cmd読込->click();
    // Opening again, without closing, empties both the grid and the work table.
    open();
    EXPECT_EQ(grid().rowCount(), 0);
    EXPECT_EQ(work().scalar(T("select count(*) from w売上一覧")).toInt(), 0);
}

} // namespace
