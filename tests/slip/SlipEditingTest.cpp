/*
 * Drives the slip entry screen by keyboard, mouse and direct calls, and checks what ends up in its
 * grid, header fields, totals, accessibility texts and the ledger tables. The Editing fixture
 * seeds the data database with a company row, two products, one customer and a staff name. It then
 * runs SlipScreenTest's setup and makes the screen the active window, so simulated keys reach its
 * widgets. The tests type with helpers such as typeCell, typeInto and press, answer message boxes
 * through the presenter's queued answers, and register with registerSlip or the two register
 * buttons. They read results back through cell, grid, data and work, and many loop over case
 * tables on a single screen, clearing it or moving to a fresh row between cases.
 */
#include "SlipTestSupport.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <algorithm>

namespace {

using slip_testing::Line;
using slip_testing::SlipScreenTest;

class Editing : public SlipScreenTest {
protected:
    void prepare(db::Database& data) override
    {
        // Adds the dictionary from which HeaderFieldsLookUpAndFollowTheUser fills an address for
        // code 5300001.
        folder.addDictionary();
        data.execute(QStringLiteral("delete * from 自社情報")); // this row in place of the shipped one
        // The 外税 tax setting and the 四捨五入 rounding settings are what the worked totals below
        // assume, for example 506 for a 460 subtotal.
        data.execute(
            QStringLiteral("insert into 自社情報 (税区分, 税端数, 行端数, 小数, 自社名, 自社情報, "
                           "加入者名, 口座番号) values ('外税', '四捨五入', '四捨五入', '使用する', "
                           "'梅田文具店', '大阪市北区梅田1-1', 'ウメダブングテン', '0012340000567')"));
        // The readings put 切手 (ｷｯﾃ) before りんご (ﾘﾝｺﾞ) in the product list, and 切手 is the only
        // non-taxable product, which CellsAreChecked checks through 非課税.
        data.execute(QStringLiteral("insert into 商品マスタ (品名, 単位, 単価, 非課税, ふりがな) values "
                                    "('りんご', '個', 120, 0, 'ﾘﾝｺﾞ'), ('切手', '枚', 84, 1, 'ｷｯﾃ')"));
        data.execute(QStringLiteral("insert into 顧客マスタ (顧客名, 住所, 電話番号, 郵便番号, 敬称) values "
                                    "('山田商会', '大阪市北区梅田', '06-1111-2222', '530-0001', '御中')"));
        // Staff code 01 gets the name that the staff box puts in when it is left empty.
        data.execute(
            QStringLiteral("update コードマスタ set sname = '佐藤' where kcode = '担当' and code = '01'"));
    }

    void SetUp() override
    {
        SlipScreenTest::SetUp();
        QApplication::setActiveWindow(screen.get());
    }

    // Reads the value stored for a row and field. A typed value that the work table refused
    // therefore reads as null here, even while the cell still shows it.
    QVariant cell(int row, const char* field) { return grid().value(row, QString::fromUtf8(field)); }
};

TEST_F(Editing, ATwoLineSlipTypedWithTheKeyboardIsRegistered)
{
    typeInto(screen->cmb顧客名, QStringLiteral("山田商会"));
    press(Qt::Key_Return); // to the product of the first line
    EXPECT_EQ(screen->txt顧客住所->text(), QStringLiteral("大阪市北区梅田"));
    EXPECT_EQ(grid().currentColumn(), slip::Zaziz::Col品名);

    // Each typeCell types and confirms one cell, so the cursor moves on to the next column of the
    // line.
    typeCell(QStringLiteral("りんご")); // unit and price come from the master
    typeCell(QStringLiteral("3"));
    press(Qt::Key_Return); // unit as filled
    press(Qt::Key_Return); // price as filled
    press(Qt::Key_Return); // amount as computed: on to the next line
    ASSERT_EQ(grid().currentRow(), 1);
    typeCell(QStringLiteral("手書きの品"));
    typeCell(QStringLiteral("2"));
    press(Qt::Key_Return);
    typeCell(QStringLiteral("50"));
    press(Qt::Key_Return);

    EXPECT_EQ(screen->num合計->text(),
        QStringLiteral("506")); // (360 + 100) + 10% of 460: today's rate while the date is empty
    presenter->answers.push_back(core::MsgAnswer::Yes);
    screen->dt日付->setFocus();
    screen->txtメモ->setFocus(); // leaving the empty date puts today in
    // Two clicks register: the main register button, then its sub button, as in the other tests.
    screen->cmd登録->click();
    screen->cmd登録サブ->click();

    // Lines are read back in line order, so the first record is the りんご line: 3 × 120 = 360.
    auto lines = data().openRecordset(
        QStringLiteral("SELECT * FROM 顧客元帳 WHERE 伝票番号 = 1 ORDER BY 伝票番号,伝票区分,行番号;"));
    ASSERT_EQ(lines->recordCount(), 2);
    lines->moveFirst();
    EXPECT_EQ(lines->text(QStringLiteral("品名")), QStringLiteral("りんご"));
    EXPECT_EQ(lines->number(QStringLiteral("数量")), 3);
    EXPECT_EQ(lines->text(QStringLiteral("単位")), QStringLiteral("個"));
    EXPECT_EQ(lines->number(QStringLiteral("金額")), 360);
    lines->moveNext();
    EXPECT_EQ(lines->text(QStringLiteral("品名")), QStringLiteral("手書きの品"));
    EXPECT_EQ(lines->number(QStringLiteral("金額")), 100);
    EXPECT_EQ(
        data().scalar(QStringLiteral("select 合計 from 顧客元帳ヘッダ where 伝票番号 = 1")).toInt(), 506);
    EXPECT_EQ(data()
                  .scalar(QStringLiteral("select 日付 from 顧客元帳ヘッダ where 伝票番号 = 1"))
                  .toDateTime()
                  .date(),
        QDate::currentDate());
}

TEST_F(Editing, CellsAreCheckedLimitedAndComputed)
{
    // Choosing a product fills its unit, price and reading from the master but leaves the amount
    // null, because the quantity is still empty.
    grid().setCurrentCell(0, slip::Zaziz::Col品名);
    typeCell(QStringLiteral("りんご"));
    EXPECT_EQ(cell(0, "単位"), QVariant(QStringLiteral("個")));
    EXPECT_EQ(cell(0, "単価").toDouble(), 120);
    EXPECT_EQ(cell(0, "ふりがな"), QVariant(QStringLiteral("ﾘﾝｺﾞ")));
    EXPECT_TRUE(cell(0, "金額").isNull()) << "choosing a product computes no amount";

    grid().setCurrentCell(0, slip::Zaziz::Col数量);
    // 1000000 is refused and leaves the quantity null, while 999999.99 is stored exactly.
    typeCell(QStringLiteral("1000000"));
    EXPECT_TRUE(cell(0, "数量").isNull());
    EXPECT_EQ(grid().currentColumn(), slip::Zaziz::Col数量) << "the cursor stays on the refused quantity";
    typeCell(QStringLiteral("999999.99"));
    EXPECT_DOUBLE_EQ(cell(0, "数量").toDouble(), 999999.99);

    grid().setCurrentCell(0, slip::Zaziz::Col単価);
    typeCell(QStringLiteral("abc"));
    EXPECT_EQ(grid().currentColumn(), slip::Zaziz::Col単価);
    EXPECT_EQ(cell(0, "単価").toDouble(), 120) << "letters are never stored";
    // Escape drops the letters still in the open price editor, so the stored 120 stays.
    press(Qt::Key_Escape);

    // With line rounding set to 切り上げ, 3 × 0.5 = 1.5 is stored as 2. Choosing 切手 afterwards takes
    // its price 84, giving 3 × 84 = 252.
    core::app().settings.行端数 = QStringLiteral("切り上げ");
    grid().setCurrentCell(1, slip::Zaziz::Col数量);
    typeCell(QStringLiteral("3"));
    grid().setCurrentCell(1, slip::Zaziz::Col単価);
    typeCell(QStringLiteral("0.5"));
    EXPECT_EQ(cell(1, "金額").toDouble(), 2);

    grid().setCurrentCell(1, slip::Zaziz::Col品名);
    typeCell(QStringLiteral("切手"));
    EXPECT_EQ(cell(1, "金額").toDouble(), 252) << "a new product's price works the amount out again";
    EXPECT_EQ(cell(1, "非課税"), QVariant(true));

    grid().setCurrentCell(1, slip::Zaziz::Col品名);
    // A name that is not in the master empties the unit and price that the earlier product gave.
    typeCell(QStringLiteral("マスタにない品"));
    EXPECT_TRUE(cell(1, "単位").isNull());
    EXPECT_TRUE(cell(1, "単価").isNull());
    EXPECT_TRUE(cell(1, "金額").isNull()) << "the amount the old price gave goes with it";

    // Thirty hiragana characters typed into the product cell keep only the first 20.
    const QString thirty = QString(30, QChar(0x3042));
    grid().setCurrentCell(2, slip::Zaziz::Col品名);
    typeCell(thirty);
    EXPECT_EQ(cell(2, "品名").toString(), thirty.left(20));
}

// Whatever order the line is typed in, its amount is what its quantity and price give once it has both;
// an amount typed afterwards stays until the quantity, the price or the product changes.
TEST_F(Editing, EveryLineAddsUpWhateverOrderItIsTypedIn)
{
    struct Step {
        int column;
        const char* text;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::optional<double> amount;
    };
    using Z = slip::Zaziz;
    // Worked amounts: 2 × 120 = 240 in any order, 1 × 120 = 120 once the name becomes a product,
    // and 3 × 120 = 360 when a new quantity replaces the typed 999.
    const Case cases[] = {
        { "product, then quantity", { { Z::Col品名, "りんご" }, { Z::Col数量, "2" } }, 240 },
        { "quantity, then product", { { Z::Col数量, "2" }, { Z::Col品名, "りんご" } }, 240 },
        { "a price replaced by the product's",
            { { Z::Col数量, "2" }, { Z::Col単価, "100" }, { Z::Col品名, "りんご" } }, 240 },
        { "a name corrected to a product",
            { { Z::Col品名, "配送" }, { Z::Col数量, "1" }, { Z::Col品名, "りんご" } }, 120 },
        { "a typed amount stays", { { Z::Col品名, "りんご" }, { Z::Col数量, "2" }, { Z::Col金額, "999" } },
            999 },
        { "until the quantity changes",
            { { Z::Col品名, "りんご" }, { Z::Col数量, "2" }, { Z::Col金額, "999" }, { Z::Col数量, "3" } },
            360 },
        { "a typed amount on a line without a price",
            { { Z::Col数量, "2" }, { Z::Col金額, "500" }, { Z::Col品名, "マスタにない品" } }, 500 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen->Clear売伝(true);
        for (const Step& step : c.steps) {
            // Focus goes back to the grid before every step, because typing a product can move the
            // cursor to another column.
            grid().setFocus();
            grid().setCurrentCell(0, step.column);
            typeCell(QString::fromUtf8(step.text));
        }
        const QVariant amount = cell(0, "金額");
        EXPECT_EQ(amount.isNull() ? std::nullopt : std::optional(amount.toDouble()), c.amount);
        ASSERT_TRUE(c.amount);
        EXPECT_EQ(screen->num税抜計->value(), c.amount) << "the totals follow the line";
    }
}

// A number cell emptied by the user stays empty when the cursor leaves it, whichever way it leaves.
// Emptying the quantity or the price takes away the amount they gave; an amount typed over them stays.
TEST_F(Editing, AnEmptiedNumberCellStaysEmpty)
{
    using Z = slip::Zaziz;
    const struct {
        const char* name;
        const char* amount; // typed over the computed one; nullptr keeps it computed
        int emptied;
        Qt::Key leave;
        bool quantity;
        bool price;
        double amountAfter; // 0: none
    } cases[] = {
        { "quantity, by Enter", nullptr, Z::Col数量, Qt::Key_Return, false, true, 0 },
        { "price, by Tab", nullptr, Z::Col単価, Qt::Key_Tab, true, false, 0 },
        { "price under a typed amount", "250", Z::Col単価, Qt::Key_Return, true, false, 250 },
        { "a typed amount, by Tab", "250", Z::Col金額, Qt::Key_Tab, true, true, 0 },
    };
    // Each case gets its own row, so the lines of earlier cases stay in the grid and do not
    // disturb the next one.
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A null amount is skipped, so the amount stays computed: 3 × 100 = 300, or the typed 250.
        const std::pair<int, const char*> typed[] = { { Z::Col品名, "手書きの品" }, { Z::Col数量, "3" },
            { Z::Col単価, "100" }, { Z::Col金額, c.amount } };
        for (const auto& [column, text] : typed) {
            if (!text)
                continue;
            grid().setCurrentCell(row, column);
            typeCell(QString::fromUtf8(text));
        }
        ASSERT_EQ(cell(row, "金額").toDouble(), c.amount ? 250 : 300);
        grid().setCurrentCell(row, c.emptied);
        // F2 opens the cell's editor, Ctrl+A selects its text and Backspace deletes it, so the
        // cell is left by an edit that empties it and not by a plain move.
        press(Qt::Key_F2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        press(Qt::Key_Backspace);
        press(c.leave);
        EXPECT_EQ(cell(row, "数量").isNull(), !c.quantity);
        EXPECT_EQ(cell(row, "単価").isNull(), !c.price);
        // Only a typed amount survives an emptied price: the "price under a typed amount" case
        // keeps 250, and every other case leaves the amount null.
        EXPECT_EQ(cell(row, "金額").toDouble(), c.amountAfter);
        EXPECT_EQ(cell(row, "金額").isNull(), c.amountAfter == 0);
        EXPECT_TRUE(grid().model()->index(row, c.emptied).data().toString().isEmpty());
        ++row;
    }
}

// An amount typed on a line without a product can be erased again, and the slip then registers.
TEST_F(Editing, AnAmountWithoutAProductCanBeErasedBeforeRegistering)
{
    grid().setCurrentCell(0, slip::Zaziz::Col品名);
    typeCell(QStringLiteral("りんご"));
    grid().setCurrentCell(1, slip::Zaziz::Col金額);
    typeCell(QStringLiteral("500"));
    fillHeader(QStringLiteral("山田商会"));
    registerSlip();
    ASSERT_EQ(presenter->texts().size(), 1);
    EXPECT_TRUE(presenter->texts()[0].startsWith(QStringLiteral("2 行目に品名がありません。")));
    EXPECT_EQ(grid().currentColumn(), slip::Zaziz::Col品名);
    grid().setCurrentCell(1, slip::Zaziz::Col金額);
    press(Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Backspace);
    press(Qt::Key_Return);
    presenter->messages.clear();
    presenter->answers.clear();
    registerSlip();
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客元帳ヘッダ where 顧客名 = '山田商会'")), 1);
}

// Every text field stops taking typing at the length the ledger keeps of it: a 2,000-character name
// typed in is registered as its first 100 characters.
TEST_F(Editing, TypedTextsStopAtTheLengthTheLedgerKeeps)
{
    // 2000 characters are more than any limit in the table, so every field is filled to its limit.
    const QString typed(2000, QChar(0x3042));
    const struct {
        QWidget* field;
        int page;
        std::function<QString()> text;
        int length;
    } fields[] = {
        { screen->cmb顧客名, 0, [this] { return screen->cmb顧客名->currentText(); }, 100 },
        { screen->txt顧客住所, 0, [this] { return screen->txt顧客住所->text(); }, 255 },
        { screen->txt郵便番号, 0, [this] { return screen->txt郵便番号->text(); }, 10 },
        { screen->cmb担当, 0, [this] { return screen->cmb担当->currentText(); }, 50 },
        { screen->txtメモ, 0, [this] { return screen->txtメモ->toPlainText(); }, 255 },
        { screen->txt通信欄, 1, [this] { return screen->txt通信欄->toPlainText(); }, 255 },
        { screen->txt特殊取扱, 1, [this] { return screen->txt特殊取扱->toPlainText(); }, 50 },
        { screen->txt地域, 1, [this] { return screen->txt地域->text(); }, 50 },
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.field->accessibleName().toStdString());
        // Page 1 of the tab widget holds the remittance fields, and it is shown before typing into
        // them.
        screen->tab->setCurrentIndex(f.page);
        typeInto(f.field, typed);
        EXPECT_EQ(f.text(), typed.left(f.length));
        // A second typing after the field is full checks that the field stops at its limit instead
        // of only cutting the first paste.
        typeInto(f.field, QStringLiteral("x"));
        EXPECT_EQ(f.text(), typed.left(f.length)) << "a full field takes no more";
    }
    screen->tab->setCurrentIndex(0);
    // The unit cell keeps 20 of the 2000 characters.
    grid().setCurrentCell(0, slip::Zaziz::Col単位);
    typeCell(typed);
    EXPECT_EQ(cell(0, "単位").toString(), typed.left(20));
    grid().setCurrentCell(0, slip::Zaziz::Col品名);
    typeCell(QStringLiteral("りんご"));
    screen->dt日付->setDate(QDate(2004, 4, 10));
    // The registered header keeps exactly what the fields held: 100 characters of the name and 255
    // of the memo.
    registerSlip();
    EXPECT_EQ(
        data().scalar(QStringLiteral("select 顧客名 from 顧客元帳ヘッダ where 伝票番号 = 1")).toString(),
        typed.left(100));
    EXPECT_EQ(data().scalar(QStringLiteral("select メモ from 顧客元帳ヘッダ where 伝票番号 = 1")).toString(),
        typed.left(255));
}

// A longer text that arrives from elsewhere (another screen, a linked program's slip) is not cut unseen:
// registration refuses it, naming the field and its limit, and stores nothing.
TEST_F(Editing, ALongerTextFromElsewhereIsRefusedAtRegistrationByName)
{
    const struct {
        const char* name;
        std::function<void(slip::Zaziz&)> putIn;
        const char* told;
    } cases[] = {
        { "an address", [](slip::Zaziz& s) { s.txt顧客住所->setText(QString(300, QChar(0x3042))); },
            "「住所」は 255 文字までですが、300 文字あります。" },
        { "a product of the product master",
            [](slip::Zaziz& s) {
                // Put商品 skips the cell's typing limit. 21 full-width characters are 42 bytes in
                // Shift_JIS, over the 40-byte limit that the expected message states.
                s.Put商品(QString(21, QChar(0x3042)), QString(), 100, false, QString(), false);
            },
            "1 行目の品名が長すぎます。「品名」は Shift_JIS で 40 バイト（全角で 20 文字）までですが、42 "
            "バイトあります。" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The Yes answers the question that clearing may ask about an unregistered slip left by
        // the previous case.
        presenter->answers = { core::MsgAnswer::Yes };
        screen->cmdクリア->click();
        fillHeader(QStringLiteral("山田商会"));
        grid().setCurrentCell(0, slip::Zaziz::Col品名);
        typeCell(QStringLiteral("りんご"));
        c.putIn(*screen);
        presenter->messages.clear();
        presenter->answers.clear();
        registerSlip();
        ASSERT_FALSE(presenter->texts().isEmpty());
        EXPECT_TRUE(presenter->texts().back().contains(QString::fromUtf8(c.told)))
            << presenter->texts().join(u'\n').toStdString();
        // The refusal stores nothing: no header row, and the customer master keeps its original
        // address instead of the long one.
        EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客元帳ヘッダ")), 0);
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from 顧客マスタ where 顧客名 = '山田商会' and 住所 <> "
                                 "'大阪市北区梅田'")),
            0);
        screen->cmd登録閉じる->click();
    }
}

TEST_F(Editing, EmptyingTheProductEmptiesTheLineAndTheTotalFollows)
{
    // One line of 2 × 120 = 240 is put in directly, and refresh shows it before the tax-excluded
    // total is checked.
    setLines({ { QStringLiteral("りんご"), 2, QStringLiteral("個"), 120, 240 } });
    grid().refresh();
    ASSERT_EQ(screen->num税抜計->text(), QStringLiteral("240"));
    grid().setCurrentCell(0, slip::Zaziz::Col品名);
    grid().setFocus();
    press(Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    // Delete after Ctrl+A empties the product, and Enter confirms it. The whole line empties, and
    // the total shows an empty text rather than 0.
    press(Qt::Key_Delete);
    press(Qt::Key_Return);
    for (const char* field : { "品名", "数量", "単位", "単価", "金額" })
        EXPECT_TRUE(cell(0, field).isNull()) << field;
    EXPECT_EQ(screen->num税抜計->text(), QString());
}

TEST_F(Editing, PickingFromTheProductListFillsTheLineAndMovesToTheQuantity)
{
    grid().setFocus();
    grid().setCurrentCell(0, slip::Zaziz::Col品名);
    // F2 on the product column opens an editor that is a combo box, so F4 can drop its list.
    press(Qt::Key_F2);
    auto* list = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(list, nullptr);
    QTest::keyClick(list, Qt::Key_F4);
    QTest::keyClick(list->view(), Qt::Key_Down); // the second product by reading: りんご (ﾘﾝｺﾞ after ｷｯﾃ)
    QTest::keyClick(list->view(), Qt::Key_Return);
    EXPECT_EQ(cell(0, "品名"), QVariant(QStringLiteral("りんご")));
    EXPECT_EQ(cell(0, "単価").toDouble(), 120);
    EXPECT_EQ(grid().currentColumn(), slip::Zaziz::Col数量);
}

TEST_F(Editing, ALineTheWorkTableRefusesIsToldKeepsItsTextAndIsStoredOnRetry)
{
    // This SQLite trigger makes every update of w明細 fail with the full-disk message, so line edits
    // cannot reach the work table until it is dropped.
    work().execute(QStringLiteral("create trigger full before update on w明細 "
                                  "begin select raise(abort, 'database or disk is full'); end"));
    // Checks the newest message and the count so far. The message must name the work database
    // file, carry the database error in its details and belong to the screen.
    const auto told = [this](size_t count) {
        ASSERT_EQ(presenter->messages.size(), count);
        const core::MessageBoxRequest& message = presenter->messages.back().request;
        EXPECT_TRUE(message.text.startsWith(QStringLiteral("入力した値を保存できませんでした。")))
            << message.text.toStdString();
        EXPECT_TRUE(message.text.contains(QStringLiteral("ZazizWork2K.mdb")));
        EXPECT_TRUE(message.details.contains(QStringLiteral("database or disk is full")))
            << message.details.toStdString();
        EXPECT_EQ(presenter->messages.back().owner, screen.get());
    };

    // Enter: the product name stays typed in its open cell.
    grid().setCurrentCell(0, slip::Zaziz::Col品名);
    typeCell(QStringLiteral("りんご"));
    told(1);
    auto* typed = qobject_cast<QComboBox*>(QApplication::focusWidget()); // the product cell offers its list
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->currentText(), QStringLiteral("りんご"));
    EXPECT_EQ(grid().currentRow(), 0);
    EXPECT_EQ(grid().currentColumn(), slip::Zaziz::Col品名);
    // The cursor and the typed text stay on the cell, but nothing is stored, and the grid records
    // an unstored edit.
    EXPECT_TRUE(cell(0, "品名").isNull());
    EXPECT_TRUE(grid().hasUnstoredEdits());

    // Writable again: the same Enter stores it, and the line is filled from the master.
    work().execute(QStringLiteral("drop trigger full"));
    press(Qt::Key_Return);
    EXPECT_EQ(cell(0, "品名").toString(), QStringLiteral("りんご"));
    EXPECT_EQ(cell(0, "単価").toDouble(), 120);
    EXPECT_FALSE(grid().hasUnstoredEdits());
    // The retry that succeeds adds no new message, so the count stays at 1.
    EXPECT_EQ(presenter->messages.size(), 1u);

    // Leaving the cell by the mouse: the cell shows the quantity that did not reach the table.
    work().execute(QStringLiteral("create trigger full before update on w明細 "
                                  "begin select raise(abort, 'database or disk is full'); end"));
    grid().setCurrentCell(0, slip::Zaziz::Col数量);
    grid().setFocus();
    QTest::keyClicks(&grid(), QStringLiteral("3"));
    // Clicking the memo field leaves the cell by mouse. The refused 3 stays shown in the cell
    // while the stored quantity stays null.
    QTest::mouseClick(screen->txtメモ, Qt::LeftButton);
    told(2);
    EXPECT_EQ(grid().model()->index(0, slip::Zaziz::Col数量).data(Qt::EditRole).toDouble(), 3);
    EXPECT_TRUE(cell(0, "数量").isNull());
    EXPECT_TRUE(grid().hasUnstoredEdits());

    // A slip whose typed values did not all reach its lines is not registered.
    screen->cmb顧客名->setEditText(QStringLiteral("山田商会"));
    screen->dt日付->setDate(QDate(2004, 4, 10));
    screen->cmd登録->click();
    screen->cmd登録サブ->click();
    // Registration is refused while any unstored edit remains, and no header row is written.
    EXPECT_EQ(presenter->texts().last(),
        QStringLiteral("明細に、作業用のデータベースへ保存できなかった入力があります。\n"
                       "その欄をもう一度確定してから登録してください。"));
    EXPECT_EQ(data().scalar(QStringLiteral("select count(*) from 顧客元帳ヘッダ")).toInt(), 0);
}

TEST_F(Editing, HeaderFieldsLookUpAndFollowTheUser)
{
    // An address typed before the customer is chosen is kept when the customer is looked up, while
    // the empty phone field is filled from the master.
    screen->txt顧客住所->setText(QStringLiteral("手入力の住所"));
    typeInto(screen->cmb顧客名, QStringLiteral("山田商会"));
    screen->txtメモ->setFocus();
    EXPECT_EQ(screen->txt顧客住所->text(), QStringLiteral("手入力の住所")) << "a typed address is kept";
    EXPECT_EQ(screen->txt顧客電話番号->text(), QStringLiteral("06-1111-2222"));
    EXPECT_EQ(screen->cmb敬称->currentText(), QStringLiteral("様")) << "the honorific box was not empty";
    EXPECT_EQ(screen->lbl顧客名1->text(), QStringLiteral("山田商会"));
    EXPECT_EQ(screen->lbl顧客電話番号->text(), QStringLiteral("06-1111-2222"));

    // Emptying the customer and leaving it also empties the address and the honorific.
    screen->cmb顧客名->setText(QString());
    screen->cmb顧客名->setFocus();
    screen->txtメモ->setFocus();
    EXPECT_EQ(screen->txt顧客住所->text(), QString());
    EXPECT_EQ(screen->cmb敬称->currentText(), QString());

    // The postal code fills the address from the dictionary, which gives a different address text
    // from the customer master's.
    typeInto(screen->txt郵便番号, QStringLiteral("5300001"));
    screen->txtメモ->setFocus();
    EXPECT_EQ(screen->txt顧客住所->text(), QStringLiteral("大阪府大阪市北区梅田"));
    EXPECT_EQ(screen->lbl顧客郵便番号->text(), QStringLiteral("5300001"));

    screen->cmb担当->setFocus();
    screen->txtメモ->setFocus();
    EXPECT_EQ(screen->cmb担当->currentText(), QStringLiteral("佐藤"))
        << "left empty, the staff box takes the first name";
    // A staff name that is not in the code master is added under the next code, 02, when the box
    // is left.
    screen->cmb担当->setText(QString());
    typeInto(screen->cmb担当, QStringLiteral("新人"));
    screen->txtメモ->setFocus();
    EXPECT_EQ(
        data()
            .scalar(QStringLiteral("select sname from コードマスタ where kcode = '担当' and code = '02'"))
            .toString(),
        QStringLiteral("新人"));
}

// A code the dictionary lacks fills no address, quietly; a dictionary that cannot be read is told, so that
// the empty address is never taken for an unknown code.
TEST_F(Editing, AnUnreadableDictionaryIsToldWhenTheCodeIsLeft)
{
    const auto leaveCode = [this](const QString& code) {
        screen->txt郵便番号->clear();
        screen->txt顧客住所->clear();
        screen->txt郵便番号->setFocus();
        QTest::keyClicks(screen->txt郵便番号, code);
        press(Qt::Key_Tab);
    };
    // A code missing from the dictionary adds no message at all.
    const qsizetype before = presenter->texts().size();
    leaveCode(QStringLiteral("0000000"));
    EXPECT_EQ(presenter->texts().size(), before);

    // Overwriting the dictionary file with something that is not a database makes the next lookup
    // fail. It must add exactly one message that states a cause, and the address stays empty.
    testing_support::writeNonDatabase(core::app().paths.yubinPath);
    leaveCode(QStringLiteral("5300001"));
    EXPECT_EQ(screen->txt顧客住所->text(), QString());
    ASSERT_EQ(presenter->texts().size(), before + 1);
    EXPECT_TRUE(
        presenter->texts().last().startsWith(QStringLiteral("郵便番号辞書から住所を読めませんでした。")))
        << presenter->texts().last().toStdString();
    EXPECT_TRUE(presenter->texts().last().contains(QStringLiteral("原因: ")));
}

TEST_F(Editing, StaffBoxKeysMoveTheFocus)
{
    struct Case {
        Qt::Key key;
        QWidget* target;
    };
    // Return and Right move on to the postal code, and Left goes back to the slip number.
    const Case cases[] = { { Qt::Key_Return, screen->txt郵便番号 }, { Qt::Key_Right, screen->txt郵便番号 },
        { Qt::Key_Left, screen->txtNo } };
    for (const Case& c : cases) {
        screen->cmb担当->setFocus();
        press(c.key);
        EXPECT_EQ(QApplication::focusWidget(), c.target) << c.key;
    }
    screen->cmb担当->setFocus(); // leaving the slip number reads slip 1, which empties the header
    screen->cmb担当->setText(QStringLiteral("佐藤"));
    screen->cmb担当->lineEdit()->selectAll();
    // With the whole name selected, Delete still leaves the staff name in place.
    press(Qt::Key_Delete);
    EXPECT_EQ(screen->cmb担当->currentText(), QStringLiteral("佐藤")) << "Delete is ignored";
}

TEST_F(Editing, OtherScreensPutCustomersProductsAndSlipNumbersIn)
{
    screen->txt顧客電話番号->setText(QStringLiteral("既存の電話"));
    // Put顧客 accepts a name with an apostrophe, and the phone typed before the call stays.
    screen->Put顧客(
        QStringLiteral("O'Hara"), QStringLiteral("東京都"), QStringLiteral("100-0001"), QString());
    EXPECT_EQ(screen->cmb顧客名->currentText(), QStringLiteral("O'Hara"));
    EXPECT_EQ(screen->txt顧客住所->text(), QStringLiteral("東京都"));
    EXPECT_EQ(screen->txt顧客電話番号->text(), QStringLiteral("既存の電話"));

    // Put商品 fills the current line, row 4 here, and moves the cursor to its quantity.
    grid().setCurrentCell(4, slip::Zaziz::Col品名);
    screen->Put商品(
        QStringLiteral("切手"), QStringLiteral("枚"), 84, true, QStringLiteral("ｷｯﾃ"), QVariant());
    EXPECT_EQ(cell(4, "品名"), QVariant(QStringLiteral("切手")));
    EXPECT_EQ(cell(4, "非課税"), QVariant(true));
    EXPECT_EQ(grid().currentRow(), 4);
    EXPECT_EQ(grid().currentColumn(), slip::Zaziz::Col数量);

    data().execute(QStringLiteral("insert into 顧客元帳ヘッダ (伝票番号, 日付, 顧客名) values (12, "
                                  "'2004-04-10 00:00:00', '一覧から')"));
    // What was put in is not registered: the slip from the list replaces it only when the user agrees.
    const QString ownNumber = screen->txtNo->text();
    // The unregistered customer makes Put伝票番号 ask first. No keeps the screen and its number, and
    // Yes shows slip 12, so the same question appears twice.
    presenter->answers.push_back(core::MsgAnswer::No);
    screen->Put伝票番号(QStringLiteral("12"));
    EXPECT_EQ(screen->cmb顧客名->currentText(), QStringLiteral("O'Hara"));
    EXPECT_EQ(screen->txtNo->text(), ownNumber);
    presenter->answers.push_back(core::MsgAnswer::Yes);
    screen->Put伝票番号(QStringLiteral("12"));
    EXPECT_EQ(screen->cmb顧客名->currentText(), QStringLiteral("一覧から"));
    EXPECT_EQ(presenter->texts(),
        QStringList(2,
            QStringLiteral("登録されていない伝票があります。\n伝票 12 "
                           "を表示すると、画面の伝票の内容は失われます。表示しますか")));
}

TEST_F(Editing, EveryControlHasAnAccessibleNameAndTheManualOpens)
{
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        // Line edits inside a combo box are skipped because the combo itself is checked. Only item
        // views whose object name starts with Grid count, and hidden controls are ignored.
        const bool field = qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parent());
        const bool grid
            = qobject_cast<QAbstractItemView*>(w) && w->objectName().startsWith(QLatin1String("Grid"));
        const bool control = qobject_cast<QAbstractButton*>(w) || field || grid || qobject_cast<QComboBox*>(w)
            || qobject_cast<QPlainTextEdit*>(w);
        if (control && w->isVisibleTo(screen.get())) {
            EXPECT_FALSE(w->accessibleName().isEmpty())
                << w->metaObject()->className() << " " << w->objectName().toStdString();
        }
    }
    const std::pair<QWidget*, const char*> expected[]
        = { { screen->txtNo, "伝票番号" }, { screen->dt日付, "日付" }, { screen->num税抜計, "税抜額" },
              { screen->Grid明細, "明細" }, { screen->cmd前伝票, "前伝票" },
              { screen->cmd郵便番号, "郵便番号検索" }, { screen->cmd登録, "登録" } };
    for (const auto& [widget, name] : expected)
        EXPECT_EQ(widget->accessibleName(), QString::fromUtf8(name));

    // A label that shows data is read as its caption and, as description, what it shows at that moment.
    typeInto(screen->cmb顧客名, QStringLiteral("山田商会"));
    // The data labels must all show text, so a customer and a line are put in before they are
    // read.
    press(Qt::Key_Return); // leaving the customer fills the transfer form's mirrors
    setLines({ { QStringLiteral("りんご"), 3, QStringLiteral("個"), 120, 360 } });
    const std::pair<QLabel*, const char*> dataLabels[]
        = { { screen->lbl自社名, "自社名" }, { screen->lbl自社情報, "自社情報" },
              { screen->lbl加入者名, "加入者名" }, { screen->lbl加入者名1, "受領証加入者名" },
              { screen->lbl顧客名, "おなまえ" }, { screen->lbl顧客名1, "受領証おなまえ" },
              { screen->lbl顧客住所, "おところ" }, { screen->lbl顧客郵便番号, "ご依頼人郵便番号" },
              { screen->lbl顧客電話番号, "ご依頼人電話番号" }, { screen->lbl金額, "金額" },
              { screen->lbl金額1, "受領証金額" }, { screen->lbl口座番号[2], "受領証口座番号3" } };
    for (const auto& [label, caption] : dataLabels) {
        SCOPED_TRACE(caption);
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(label);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->text(QAccessible::Name), QString::fromUtf8(caption));
        EXPECT_FALSE(label->text().isEmpty());
        EXPECT_EQ(reader->text(QAccessible::Description), label->text());
    }
    const auto described = [](QLabel* label) {
        return QAccessible::queryAccessibleInterface(label)->text(QAccessible::Description);
    };
    EXPECT_EQ(described(screen->lbl顧客名), QStringLiteral("山田商会"));
    EXPECT_EQ(described(screen->lbl自社名), QStringLiteral("梅田文具店"));
    const QString amountBefore = described(screen->lbl金額1);
    // 5 × 120 = 600 replaces 360, so the amount label's description must change along with its
    // text.
    setLines({ { QStringLiteral("りんご"), 5, QStringLiteral("個"), 120, 600 } });
    EXPECT_NE(described(screen->lbl金額1), amountBefore);
    EXPECT_EQ(described(screen->lbl金額1), screen->lbl金額1->text()); // follows what is shown

    screen->cmdマニュアル->click();
    // The manual button asks the presenter to open the help page path and nothing else.
    EXPECT_EQ(presenter->openedDocuments, QStringList { core::app().paths.helpPagePath });
}

TEST_F(Editing, ClosingWhileAFieldHasTheFocusEndsCleanly)
{
    typeInto(screen->cmb担当, QStringLiteral("最後の人"));
    // Escape closes the screen. The Yes answers its question about the unregistered slip, and the
    // closed data database shows in dbData being empty.
    presenter->answers.push_back(core::MsgAnswer::Yes); // the slip holds a typed staff name
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    EXPECT_FALSE(screen->isVisible());
    EXPECT_FALSE(core::app().dbData);
    // A fresh connection shows that the typed staff name reached the code master.
    auto data = db::Database::open(folder.dataDb());
    EXPECT_EQ(
        data->scalar(QStringLiteral("select count(*) from コードマスタ where sname = '最後の人'")).toInt(), 1)
        << "the staff box finished its work before the databases closed";
}

TEST_F(Editing, TheDateIsTypedInItsEraFormOrPickedFromTheCalendar)
{
    // H16/4/11 is read as 2004-04-11 and shown again with two-digit month and day.
    typeInto(screen->dt日付, QStringLiteral("H16/4/11"));
    screen->txtメモ->setFocus();
    EXPECT_EQ(screen->dt日付->date(), QDate(2004, 4, 11));
    EXPECT_EQ(screen->dt日付->text(), QStringLiteral("H16/04/11"));

    screen->dt日付->setFocus();
    // F4 opens the calendar popup. Return in its day table takes the selected date, 2019-05-01,
    // which is shown in the R era.
    press(Qt::Key_F4);
    auto* calendar = qobject_cast<QCalendarWidget*>(QApplication::activePopupWidget());
    ASSERT_NE(calendar, nullptr);
    calendar->setSelectedDate(QDate(2019, 5, 1));
    QTest::keyClick(calendar->findChild<QTableView*>(), Qt::Key_Return);
    EXPECT_EQ(screen->dt日付->date(), QDate(2019, 5, 1));
    EXPECT_EQ(screen->dt日付->text(), QStringLiteral("R01/05/01"));
}

TEST_F(Editing, TheCalendarTitleNamesTheMonthShownInTheFormOfTheEraSetting)
{
    const struct {
        const char* era;
        const char* shown;
        const char* next; // the era changed on 2019/05/01
    } cases[] = { { "和暦", "平成31年04月", "令和01年05月" }, { "西暦", "2019年04月", "2019年05月" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.era);
        // FormInit runs again after the era setting changes, so the calendar titles follow the new
        // setting.
        core::app().settings.年号 = QString::fromUtf8(c.era);
        screen->FormInit();
        // 2019-04-30 is the last day before the era change, so the next month shows the new era in
        // the 和暦 case.
        screen->dt日付->setDate(QDate(2019, 4, 30));
        screen->dt日付->setFocus();
        press(Qt::Key_F4);
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        auto* title = popup->findChild<QLabel*>(QStringLiteral("calendarTitle"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(title->accessibleName(), title->text());
        const auto buttons = title->parentWidget()->findChildren<QToolButton*>();
        const auto next = std::find_if(buttons.begin(), buttons.end(),
            [](QToolButton* b) { return b->accessibleName() == QStringLiteral("次の月"); });
        ASSERT_NE(next, buttons.end());
        QTest::mouseClick(*next, Qt::LeftButton);
        EXPECT_EQ(title->text(), QString::fromUtf8(c.next));
        // PageUp in the day table goes back one month, to the title shown at first.
        QTest::keyClick(popup->findChild<QTableView*>(), Qt::Key_PageUp); // the keys turn the month too
        EXPECT_EQ(title->text(), QString::fromUtf8(c.shown));
        popup->close();
    }
}

} // namespace
