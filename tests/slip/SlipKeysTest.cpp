// Keys and focus on the slip screen as a daily user types: where the focus starts, where Tab and Enter
// take it, and the account-number boxes of the transfer form.
#include "SlipTestSupport.h"
#include "support/FocusWalk.h"

#include <QApplication>
#include <QTest>
#include <algorithm>

namespace {

using slip_testing::SlipScreenTest;
using testing_support::Backwards;
using testing_support::TabWalk;

QString T(const char* text)
{
    return QString::fromUtf8(text);
}

QString FocusName()
{
    const QWidget* focus = QApplication::focusWidget();
    return focus ? focus->accessibleName() : QString();
}

class SlipKeys : public SlipScreenTest {
protected:
    void prepare(db::Database& data) override
    {
        data.execute(T("delete * from 自社情報"));
        data.execute(T("insert into 自社情報 (税区分, 税端数, 口座番号) values ('外税', '四捨五入', "
                       "'0012345678901')"));
    }

    void SetUp() override
    {
        SlipScreenTest::SetUp();
        QApplication::setActiveWindow(screen.get());
    }

    QString accountBoxes() const
    {
        QString digits;
        for (const ui::TextBox* box : screen->txt口座番号)
            digits += box->text().isEmpty() ? QStringLiteral("_") : box->text();
        return digits;
    }

    int focusedAccountBox() const
    {
        const auto& boxes = screen->txt口座番号;
        return static_cast<int>(
            std::find(boxes.begin(), boxes.end(), QApplication::focusWidget()) - boxes.begin());
    }
};

// The slip page starts in the date; Tab reads each page top to bottom and left to right, fields first
// and the command column after them, and Shift+Tab walks the same chain back.
TEST_F(SlipKeys, TabFollowsEachPageAsItReadsFromTheDateOn)
{
    ASSERT_EQ(QApplication::focusWidget(), screen->dt日付) << "the first field a user fills";
    const struct {
        int page;
        QWidget* start;
        std::string chain;
    } pages[] = {
        { 0, screen->dt日付,
            "日付 > 伝票番号 > 担当 > 郵便番号 > 住所 > 電話番号 > 顧客名 > 敬称 > 明細 > メモ > マニュアル "
            "> "
            "閉じる > 登録 > 削除 > クリア > 一覧 > 自社 > 顧客 > 商品 > コード > QTabBar > 前伝票 > 次伝票 "
            "> "
            "郵便番号検索" },
        { 1, screen->txt地域,
            "地域 > 口座番号1 > 口座番号2 > 口座番号3 > 口座番号4 > 口座番号5 > 口座番号6 > 口座番号7 > "
            "口座番号8 > 口座番号9 > 口座番号10 > 口座番号11 > 口座番号12 > 口座番号13 > 特殊取扱 > 通信欄 > "
            "私製承認番号 > クリア > QTabBar" },
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.page);
        screen->tab->setCurrentIndex(page.page);
        page.start->setFocus();
        EXPECT_EQ(TabWalk(), page.chain);
        EXPECT_EQ(TabWalk(true), Backwards(page.chain));
    }
}

// Enter moves on from every header field in the order the slip is filled in, and leaving by Enter takes
// what was typed, as leaving by Tab does.
TEST_F(SlipKeys, EnterMovesThroughTheHeaderToTheGridsProductColumn)
{
    QTest::keyClicks(screen->dt日付, QStringLiteral("2004/4/10"));
    for (const char* next : { "伝票番号", "担当", "郵便番号", "住所", "電話番号", "顧客名", "明細" }) {
        press(Qt::Key_Return);
        EXPECT_EQ(FocusName(), T(next));
    }
    EXPECT_EQ(screen->dt日付->date(), QDate(2004, 4, 10));
    EXPECT_EQ(grid().currentColumn(), slip::Zaziz::Col品名);
}

// Tab brings the user into the grid on the first line's product, not on the line number, which takes
// no typing; what is typed there is the line's product.
TEST_F(SlipKeys, TabIntoTheGridLandsOnTheProductReadyForTyping)
{
    screen->cmb敬称->setFocus();
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), &grid());
    EXPECT_EQ(grid().currentRow(), 0);
    EXPECT_EQ(grid().currentColumn(), slip::Zaziz::Col品名);
    QTest::keyClicks(&grid(), QStringLiteral("a"));
    press(Qt::Key_Return);
    EXPECT_EQ(work().scalar(T("select 品名 from w明細 where 行番号 = 1")).toString(), T("a"));
}

// Tab walks the cells that take typing, line by line, storing the cell typed in: a quantity typed after
// a product lands in the same line. Ctrl+Tab leaves the grid, and so does Tab past the last line's last
// cell (or Shift+Tab before the first line's first).
TEST_F(SlipKeys, TabWalksTheLinesCellsCtrlTabLeavesTheGrid)
{
    using Z = slip::Zaziz;
    const int last = Z::WorkLines - 1;
    const struct {
        int row;
        int column;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* focus;
        int toRow;
        int toColumn;
    } cases[] = {
        { 0, Z::Col品名, Qt::Key_Tab, Qt::NoModifier, "明細", 0, Z::Col数量 },
        { 0, Z::Col数量, Qt::Key_Tab, Qt::NoModifier, "明細", 0, Z::Col単位 },
        { 0, Z::Colふりがな, Qt::Key_Tab, Qt::NoModifier, "明細", 1, Z::Col品名 },
        { 1, Z::Col品名, Qt::Key_Backtab, Qt::ShiftModifier, "明細", 0, Z::Colふりがな },
        { 0, Z::Col数量, Qt::Key_Backtab, Qt::ShiftModifier, "明細", 0, Z::Col品名 },
        { 0, Z::Col品名, Qt::Key_Backtab, Qt::ShiftModifier, "敬称", 0, Z::Col品名 },
        { last, Z::Colふりがな, Qt::Key_Tab, Qt::NoModifier, "メモ", last, Z::Colふりがな },
        { 0, Z::Col数量, Qt::Key_Tab, Qt::ControlModifier, "メモ", 0, Z::Col数量 },
        { 0, Z::Col数量, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, "敬称", 0, Z::Col数量 },
    };
    int typed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "/" << c.column << " > " << c.focus);
        grid().setFocus();
        grid().setCurrentCell(c.row, c.column);
        const QString text = QString::number(++typed);
        QTest::keyClicks(&grid(), text);
        ASSERT_NE(QApplication::focusWidget(), &grid()) << "the cell's editor is open";
        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        EXPECT_EQ(FocusName(), T(c.focus));
        EXPECT_EQ(grid().currentRow(), c.toRow);
        EXPECT_EQ(grid().currentColumn(), c.toColumn);
        EXPECT_EQ(grid().value(c.row, c.column).toString(), text) << "the typed cell is stored";
    }
}

// Without an open editor Tab walks the same way: product, quantity, then on through the line.
TEST_F(SlipKeys, TabFromAProductTypedByEnterGoesToItsQuantity)
{
    grid().setFocus();
    grid().setCurrentCell(0, slip::Zaziz::Col品名);
    QTest::keyClicks(&grid(), QStringLiteral("a"));
    press(Qt::Key_Return);
    grid().setCurrentCell(0, slip::Zaziz::Col品名);
    press(Qt::Key_Tab);
    QTest::keyClicks(&grid(), QStringLiteral("4"));
    press(Qt::Key_Tab);
    EXPECT_EQ(work().scalar(T("select 数量 from w明細 where 行番号 = 1")).toInt(), 4);
    EXPECT_TRUE(screen->txtメモ->toPlainText().isEmpty());
    EXPECT_EQ(grid().currentColumn(), slip::Zaziz::Col単位);
}

// One digit per box: a typed digit moves on to the next box (over the digit there), Backspace in an
// empty box goes back and takes the digit before.
TEST_F(SlipKeys, AccountBoxesMoveOnAfterEachDigitAndBackOnBackspace)
{
    const struct {
        const char* name;
        int start;
        const char* keys; // \b is Backspace
        const char* boxes; // _ is an empty box
        int focus;
    } cases[] = {
        { "the whole number over the stored one", 0, "9876543210987", "9876543210987", 12 },
        { "the last box's digit, then two back", 12, "\b\b\b", "0012345678___", 10 },
        { "back one and type again", 12, "\b\b5", "001234567895_", 12 },
        { "a digit in the middle", 4, "7", "0012745678901", 5 },
    };
    screen->tab->setCurrentIndex(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen->Clear払込取扱票();
        screen->txt口座番号[c.start]->setFocus();
        for (const char* key = c.keys; *key; ++key) {
            if (*key == '\b')
                press(Qt::Key_Backspace);
            else
                QTest::keyClicks(QApplication::focusWidget(), QString(QLatin1Char(*key)));
        }
        EXPECT_EQ(accountBoxes(), T(c.boxes));
        EXPECT_EQ(focusedAccountBox(), c.focus);
    }
}

// Going back by Backspace is the user's change of the account: registration stores it.
TEST_F(SlipKeys, AnAccountChangedByBackspaceAloneIsStoredAtRegistration)
{
    screen->tab->setCurrentIndex(1);
    screen->txt口座番号[12]->setFocus();
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    ASSERT_EQ(accountBoxes(), T("00123456789__"));
    fillHeader(T("山田商会"));
    setLines({ { T("りんご"), 1, QString(), 100, 100 } });
    registerSlip();
    EXPECT_EQ(data().scalar(T("select 口座番号 from 自社情報")).toString(), T("0012345678900"));
}

} // namespace
