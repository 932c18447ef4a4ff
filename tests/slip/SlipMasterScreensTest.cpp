/*
 * Tests how the slip screen opens the master, sales-list and settings screens, and what those
 * screens hand back or store. Each test clicks a command on the slip screen, finds the opened
 * top-level window with openScreens, drives it, then checks the slip screen's widgets, the data
 * and work databases, or the messages the presenter recorded. The fixture seeds one product, one
 * customer whose name contains an apostrophe and whose address is null, and two ledger slips for
 * that customer in different months. Any presenter answer must be queued before the click that
 * asks its question.
 */
#include "SlipTestSupport.h"
#include "masters/CodeMaster.h"
#include "masters/CustomerMaster.h"
#include "masters/ProductMaster.h"
#include "saleslist/SalesList.h"
#include "settings/CompanySettings.h"

#include <QTest>

#include <QApplication>
#include <QClipboard>
#include <QRegularExpression>
#include <sqlite3.h>

namespace {

using slip_testing::SlipScreenTest;

// Scans every top-level widget and keeps the visible ones of the requested type, so a hidden
// window counts as closed. Tests call at(0) on the result, which throws std::out_of_range if no
// such screen opened.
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
    // The doubled quote in 'O''Hara' is SQL escaping for one apostrophe. Slip 7 falls on April 30
    // and slip 8 on May 1, so a month's list holds only one of them.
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
    // Two clicks on the same command must still leave exactly one code master open.
    screen->cmdコード->click();
    screen->cmdコード->click();
    EXPECT_EQ(openScreens<masters::CodeMaster>().size(), 1u)
        << "a second click brings the open one to the front";
    EXPECT_FALSE(QApplication::activeModalWidget()) << "the masters do not block the slip screen";
    screen->cmd商品->click();
    ASSERT_EQ(openScreens<masters::Frm商品情報>().size(), 1u);

    // Closing the main screen is expected to take every open master with it.
    screen->close();
    EXPECT_TRUE(openScreens<masters::CodeMaster>().empty());
    EXPECT_TRUE(openScreens<masters::Frm商品情報>().empty());
}

TEST_F(MasterScreens, AProductChosenInTheMasterFillsTheCurrentSlipLine)
{
    // Row 2 is made current first, so the product chosen later fills the third line, not the
    // first.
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
    // The seeded customer has no address, so this text must survive the customer's selection.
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
    // A date of 2004/4/10 makes the list open on April 1 to April 30. That range holds slip 7 but
    // not slip 8, which is dated May 1, hence one row.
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
    // Makes the slip screen the active window before the double click, so the settings screen's
    // focus can be checked as a user would see it.
    QApplication::setActiveWindow(screen.get());
    QTest::mouseDClick(screen->lbl自社情報, Qt::LeftButton);
    const auto opened = openScreens<settings::Frm自社情報>();
    ASSERT_EQ(opened.size(), 1u);
    settings::Frm自社情報* settingsScreen = opened.at(0);
    EXPECT_EQ(settingsScreen->focusWidget(), settingsScreen->txt自社情報);

    screen->cmd自社->click();
    EXPECT_EQ(openScreens<settings::Frm自社情報>().size(), 1u) << "one settings screen at a time";
    settingsScreen->txt自社名->setText(QStringLiteral("新しい屋号"));
    // Stores the typed name, then reads the settings back; after that the slip's company label
    // must show the new name.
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
    // Thirteen digits, one per box. The slip shows leading zeros but leaves the four middle zeros
    // as empty boxes. Joining the box texts gives 0,0,1,2,3,4, four empty boxes, then 5,6,7, which
    // is "001234567".
    const QString account = QStringLiteral("0012340000567");
    for (int i = 0; i < 13; ++i)
        settingsScreen->txt口座番号[i]->setText(account.mid(i, 1));
    settingsScreen->txt加入者名->setText(QStringLiteral("新しい加入者"));
    // Replaces any queued answers with the single Yes the registration's confirmation needs.
    presenter->answers = { core::MsgAnswer::Yes };
    settingsScreen->cmd設定登録->click();
    QString shown;
    for (ui::TextBox* box : screen->txt口座番号)
        shown += box->text();
    EXPECT_EQ(shown, QStringLiteral("001234567")) << "suppressed zeros are empty boxes";
    EXPECT_EQ(screen->lbl加入者名->text(), QStringLiteral("新しい加入者"));

    // The registration never touches the transfer-form page, so the stored account must come back
    // unchanged.
    fillHeader(QStringLiteral("O'Hara"));
    setLines({ { QStringLiteral("a"), 1, QString(), 1, 1 } });
    registerSlip();
    EXPECT_EQ(data().scalar(QStringLiteral("select 口座番号 from 自社情報")).toString(), account);
    EXPECT_EQ(data().scalar(QStringLiteral("select 加入者名 from 自社情報")).toString(),
        QStringLiteral("新しい加入者"));
}

// The title bar's close button reaches the main screen as a close event while a master, with a cell
// being typed into, is the active window.
TEST_F(MasterScreens, ClosingTheMainWindowFinishesAnOpenMasterCellBeforeTheDatabasesClose)
{
    screen->cmd商品->click();
    masters::Frm商品情報* products = openScreens<masters::Frm商品情報>().at(0);
    // The master becomes the active window so the close arrives while its cell is still being
    // edited.
    QApplication::setActiveWindow(products);
    ui::DataGrid& grid = *products->Grid商品マスタ;
    grid.setFocus();
    grid.setCurrentCell(0, grid.columnOf(QStringLiteral("単価")));
    // F2 opens the cell editor. Ctrl+A then selects the existing 84, so typing "95" replaces it
    // instead of appending.
    QTest::keyClick(&grid, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && editor != &grid) << "a cell editor is open";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("95"));
    // Takes a snapshot of the data file before closing, to show the close wrote nothing there.
    const testing_support::FileState dataBefore = testing_support::fileState(folder.dataDb());

    screen->close();

    EXPECT_TRUE(presenter->messages.empty()) << presenter->texts().join(u'|').toStdString();
    EXPECT_TRUE(openScreens<masters::Frm商品情報>().empty());
    // Both database handles must be released once the main screen has closed.
    EXPECT_FALSE(core::app().dbData || core::app().dbWork);
    EXPECT_EQ(testing_support::fileState(folder.dataDb()), dataBefore)
        << "a master's list reaches the data only through its own 登録";
    // Reopens the work database after shutdown to prove the typed value was stored before it
    // closed.
    auto work = db::Database::open(folder.workDb());
    EXPECT_EQ(work->scalar(QStringLiteral("select 単価 from w商品マスタ where 品名 = '切手'")).toDouble(), 95)
        << "the typed cell was stored while the work database was open";
}

QString WithControls(const char* first, const char* second)
{
    // Joins the two parts with a NUL character and ends with ESC and DEL, which are codes 0, 27
    // and 127. For ("梅田", "商店") the stored name must come out as 梅田商店.
    return QString::fromUtf8(first) + QChar(0) + QString::fromUtf8(second) + QChar(0x1B) + QChar(0x7F);
}

// Goes through the real system clipboard, replacing whatever it held, and sends Ctrl+V to the
// given widget.
void Paste(QWidget* field, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

// Pasted from another program, a name may carry invisible characters; neither the slip nor a master
// stores them.
TEST_F(MasterScreens, ControlCharactersPastedIntoNamesAreNeverStored)
{
    QApplication::setActiveWindow(screen.get());
    screen->cmb顧客名->setFocus();
    Paste(screen->cmb顧客名->lineEdit(), WithControls("梅田", "商店"));
    EXPECT_EQ(screen->cmb顧客名->currentText(), QStringLiteral("梅田商店"));
    screen->dt日付->setDate(QDate(2004, 4, 10));
    // A memo keeps its line breaks.
    screen->txtメモ->setFocus();
    // Only the control characters may go; the newline between the two lines must reach the stored
    // memo.
    Paste(screen->txtメモ, WithControls("一行目\n", "二行目"));
    ui::DataGrid& lines = *screen->Grid明細;
    lines.setFocus();
    lines.setCurrentCell(0, slip::Zaziz::Col品名);
    QTest::keyClick(&lines, Qt::Key_F2);
    // After F2 the focus widget is the cell's editor, so the paste lands there and not on the
    // grid.
    Paste(QApplication::focusWidget(), WithControls("鉛", "筆"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    lines.setCurrentCell(0, slip::Zaziz::Col数量);
    QTest::keyClicks(&lines, QStringLiteral("2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    lines.setCurrentCell(0, slip::Zaziz::Col単価);
    // Typing "5" on the grid opens the editor, and "0" then goes into that editor, giving 50.
    // Together with quantity 2 this gives the amount of 100 checked below.
    QTest::keyClicks(&lines, QStringLiteral("5"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    registerSlip();
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客元帳ヘッダ where 顧客名 = '梅田商店'")), 1)
        << presenter->texts().join(u'|').toStdString();
    EXPECT_EQ(
        data().scalar(QStringLiteral("select メモ from 顧客元帳ヘッダ where 顧客名 = '梅田商店'")).toString(),
        QStringLiteral("一行目\n二行目"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客元帳 where 品名 = '鉛筆' and 金額 = 100")), 1);

    screen->cmd商品->click();
    masters::Frm商品情報* products = openScreens<masters::Frm商品情報>().at(0);
    QApplication::setActiveWindow(products);
    ui::DataGrid& grid = *products->Grid商品マスタ;
    grid.setFocus();
    // Renaming a listed product stores it under the new name.
    grid.setCurrentCell(0, grid.columnOf(QStringLiteral("品名")));
    QTest::keyClick(&grid, Qt::Key_F2);
    Paste(QApplication::focusWidget(), WithControls("封", "筒"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(grid.value(0, QStringLiteral("品名")).toString(), QStringLiteral("封筒"));
    presenter->answers.push_back(core::MsgAnswer::Yes);
    products->cmd登録->click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from 商品マスタ where 品名 = '封筒'")), 1)
        << presenter->texts().join(u'|').toStdString();
    // trim with char(0, 27, 127) strips those codes only at the ends of a name. Comparing lengths
    // therefore counts any product name that starts or ends with one of them; the count must be
    // zero.
    EXPECT_EQ(count(QStringLiteral("select count(*) from 商品マスタ where length(品名) <> length(trim(品名, "
                                   "char(0, 27, 127)))")),
        0);
}

// Another program holds the data file while a product is stored: the user reads what failed, why and
// in which file, in plain words; the engine's words wait in 詳細.
TEST_F(MasterScreens, AFailedStoreSaysWhatWhyAndWhichFileInPlainWords)
{
    screen->cmd商品->click();
    masters::Frm商品情報* products = openScreens<masters::Frm商品情報>().at(0);
    products->cmd詳細->click();
    products->txt品名詳細->setText(QStringLiteral("封筒"));
    // A second SQLite connection holds an exclusive transaction on the data file while the product
    // is stored, so the store fails on the lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(folder.dataDb().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
    products->cmd商品登録->click();
    // Rolls back and closes the other connection, releasing the lock before the message is checked
    // and the test tears down.
    sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    ASSERT_EQ(presenter->messages.size(), 1u);
    const core::MessageBoxRequest& shown = presenter->messages[0].request;
    EXPECT_TRUE(shown.text.startsWith(QStringLiteral("封筒 を登録できませんでした。")))
        << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains(QStringLiteral("もう一度登録してください"))) << shown.text.toStdString();
    EXPECT_TRUE(
        shown.text.contains(QStringLiteral("原因: このパソコンのほかのプログラムがファイルを使用中です。")))
        << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains(QStringLiteral("ファイル: ") + folder.dataDb()))
        << shown.text.toStdString();
    // Rejects two lowercase Latin words in a row, so the engine's English text stays out of the
    // main message.
    EXPECT_FALSE(shown.text.contains(QRegularExpression(QStringLiteral("[a-z]+ [a-z]+"))))
        << shown.text.toStdString();
    // The engine's own wording, such as the word "locked", belongs only in the details.
    EXPECT_TRUE(shown.details.contains(QStringLiteral("locked"))) << shown.details.toStdString();
}

} // namespace
