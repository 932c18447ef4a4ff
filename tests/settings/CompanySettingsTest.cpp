/*
 * Drives the company-settings screen with GoogleTest and QTest against databases opened from a
 * per-test program folder, and checks three things: what the screen shows, what it writes to the
 * 自社情報 table, and what it copies into the shared core::app().settings. The fixture opens both
 * databases and empties 自社情報 before each test. It deletes the screen before resetting the
 * databases, settings and paths, so no test sees another's state. Every question, file pick and
 * colour pick goes through a ScriptedPresenter, which hands out its queued answers, files and
 * colours in order and records each request. Each load reports a name and details pair, which the
 * fixture collects to count loads.
 */
#include "settings/CompanySettings.h"
#include "conversion/DataConversion.h"
#include "core/ModZaziz.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Twips.h"
#include "settings/AboutBox.h"
#include "support/Fixtures.h"
#include "support/ScriptedPresenter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Screen = settings::Frm自社情報;
using core::MsgAnswer;

// Converts UTF-8 literals; most table names, field names and expected texts here are Japanese, so
// they must be decoded as UTF-8 rather than Latin-1.
QString T(const char* text)
{
    return QString::fromUtf8(text);
}

// Copies a list box's entries in order so a whole list can be compared in one expectation; a box
// with no entries gives an empty list.
QStringList Items(const ui::ComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

class CompanySettingsTest : public ::testing::Test {
protected:
    // The delete runs only after both databases are open, so every test starts with no 自社情報 row.
    // The help page path is set because the about-box test expects the manual to be opened at
    // exactly that path.
    void SetUp() override
    {
        core::app().dbData = db::Database::open(folder.dataDb());
        core::app().dbWork = db::Database::open(folder.workDb());
        core::app().paths.helpPagePath = T("/program/Hint/ZazizMan_main.htm");
        data().execute(T("delete * from 自社情報"));
    }

    // The screen is deleted before the databases and settings are reset. Deleting a QPointer that
    // is already null, because the screen deleted itself on close, does nothing. Settings and
    // paths go back to their defaults because core::app() is shared by every test in the process.
    void TearDown() override
    {
        delete screen.data();
        core::app().dbData.reset();
        core::app().dbWork.reset();
        core::app().settings = {};
        core::app().paths = {};
    }

    // Any earlier screen is deleted first, so a loop can reopen the screen once per case. Making
    // it the active window is needed for setFocus and key clicks to land on its widgets.
    void open()
    {
        delete screen.data();
        screen = new Screen(nullptr, [this](const QString& name, const QString& details) {
            labels.push_back({ name, details });
        });
        screen->show();
        QApplication::setActiveWindow(screen);
    }

    static db::Database& data() { return *core::app().dbData; }

    // Stores the settings row with the given fields; the others stay NULL.
    static void storeRow(const QVariantMap& fields)
    {
        // Deleting before adding keeps the table at one row at most, so stored() and the screen
        // both read this row.
        data().execute(T("delete * from 自社情報"));
        auto row = data().openRecordset(T("自社情報"));
        row->addNew();
        for (auto it = fields.begin(); it != fields.end(); ++it)
            row->setField(it.key(), it.value());
        row->update();
    }

    // Reads a field of the first row. With no row it returns the text (no row), so an expectation
    // of a real value fails with a readable message instead of reading past the end.
    static QVariant stored(const char* field)
    {
        auto row = data().openRecordset(T("select * from 自社情報"));
        return row->eof() ? QVariant(T("(no row)")) : row->field(T(field));
    }

    // The table name is spliced into the SQL text; callers pass only fixed names from this file.
    static int count(const char* table)
    {
        return data().scalar(T("select count(*) from %1").arg(T(table))).toInt();
    }

    // Joins the 13 account boxes into one string, writing _ for an empty box; for example, boxes
    // 123456, three empty, then 1234 read 123456___1234.
    QString account() const
    {
        QString shown;
        for (const ui::TextBox* box : screen->txt口座番号)
            shown += box->text().isEmpty() ? T("_") : box->text();
        return shown;
    }

    // Inverse of account(): character i goes into box i, and _ leaves that box empty. A string
    // shorter than 13 leaves the remaining boxes empty, because mid past the end returns an empty
    // string, which is not _.
    void setAccount(const QString& boxes)
    {
        for (int i = 0; i < 13; ++i)
            screen->txt口座番号[i]->setText(boxes.mid(i, 1) == T("_") ? QString() : boxes.mid(i, 1));
    }

    // The answers must be queued before the click, because the register handler asks its questions
    // while the click is being delivered.
    void registerAnswering(std::initializer_list<MsgAnswer> answers)
    {
        presenter.answers = answers;
        QTest::mouseClick(screen->cmd設定登録, Qt::LeftButton);
    }

    // Sends the text as a committed input-method event, the way composed input such as full-width
    // digits or kana arrives. Key clicks cannot produce such input.
    static void typeInto(QWidget* field, const QString& text)
    {
        field->setFocus();
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(field, &event);
    }

    // Switches to whichever of the two pages holds the control, since widgets on a hidden page can
    // neither take focus nor be visible. A control on neither page leaves the current tab
    // unchanged.
    void showPageOf(QWidget* control) const
    {
        for (QWidget* page : { screen->page1, screen->page2 })
            if (page->isAncestorOf(control))
                screen->tabs->setCurrentWidget(page);
    }

    static void press(QWidget* field, Qt::Key key)
    {
        field->setFocus();
        QTest::keyClick(field, key);
    }

    // One program folder per test, so the databases opened in SetUp are this test's own.
    testing_support::ProgramFolder folder;
    test::ScriptedPresenter presenter;
    // A QPointer rather than a raw pointer: it turns null when the screen deletes itself after
    // closing, which later tests check with isNull().
    QPointer<Screen> screen;
    // Each entry is one name and details pair reported by a load; its size counts loads.
    std::vector<std::pair<QString, QString>> labels;
};

// With no row, every list shows its default entry and each font list holds all installed families
// with nothing chosen. The settings value 外税 set beforehand is not overwritten, and no load is
// reported.
TEST_F(CompanySettingsTest, WithoutARowTheScreenShowsTheClearedValuesAndChangesNoSetting)
{
    core::app().settings.税区分 = T("外税");
    open();
    const std::pair<ui::ComboBox*, const char*> values[] = {
        { screen->cmb年号, "和暦" },
        { screen->cmb税端数, "四捨五入" },
        { screen->cmb税区分, "内税" },
        { screen->cmb小数, "使用しない" },
        { screen->cmb行端数, "四捨五入" },
        { screen->cmb印刷用紙, "K770" },
        { screen->cmb取扱票印刷, "最初のページ" },
        { screen->cmb合計印刷, "最初のページ" },
        { screen->cmb顧客名サイズ, "14" },
        { screen->cmb自社名サイズ, "14" },
        { screen->cmb画面自社名サイズ, "14" },
        { screen->cmb顧客情報サイズ, "11" },
        { screen->cmb自社情報サイズ, "11" },
        { screen->cmb顧客リンクアプリ, "" },
        { screen->cmb商品リンクアプリ, "" },
        { screen->cmb伝票リンクアプリ, "" },
    };
    // The object name in the failure message identifies which of the sixteen boxes differs.
    for (const auto& [box, value] : values)
        EXPECT_EQ(box->text(), T(value)) << box->objectName().toStdString();
    EXPECT_EQ(Items(screen->cmb印刷用紙), QStringList { T("K770") });
    EXPECT_EQ(Items(screen->cmb税区分), (QStringList { T("外税"), T("内税"), T("非課税") }));
    EXPECT_EQ(Items(screen->cmb顧客情報サイズ),
        (QStringList { T("8"), T("9"), T("10"), T("11"), T("12"), T("13"), T("14") }));
    // Six entries whose last is empty, so the link application can be set back to none.
    EXPECT_EQ(Items(screen->cmb伝票リンクアプリ).size(), 6);
    EXPECT_TRUE(Items(screen->cmb伝票リンクアプリ).last().isEmpty());
    EXPECT_EQ(Items(screen->cmb顧客リンクアプリ).first(), T("Wexa顧客管理"));
    for (ui::ComboBox* font : { screen->cmb画面自社名フォント, screen->cmb自社名フォント,
             screen->cmb顧客名フォント, screen->cmb顧客情報フォント, screen->cmb自社情報フォント }) {
        EXPECT_TRUE(font->text().isEmpty());
        EXPECT_EQ(Items(font), QFontDatabase::families());
    }
    // EXPECT_FALSE on the value checks that the margin boxes hold no value at all, not zero.
    EXPECT_FALSE(screen->numTopMargin->value());
    EXPECT_FALSE(screen->numLeftMargin->value());
    // The stored colour keeps red in the lowest byte: FB is 251 for red, 4D is 77 for green and 48
    // is 72 for blue, as the swatch colour on the next line shows.
    EXPECT_EQ(screen->num取扱票文字色A->value(), 0x484DFB);
    EXPECT_EQ(screen->Pic取扱票文字色A->palette().color(QPalette::Window), QColor(251, 77, 72));
    EXPECT_EQ(account(), T("_____________"));
    EXPECT_EQ(core::app().settings.税区分, T("外税"));
    EXPECT_TRUE(labels.empty());
    EXPECT_EQ(screen->windowTitle(), T("自社情報"));
    EXPECT_EQ(screen->tabs->currentIndex(), 0);
    EXPECT_EQ(screen->tabs->tabText(1), T("自社情報 ２"));
}

// Row values reach both the boxes and the settings, with three exceptions: the print fonts, 合計印刷
// and 自社情報サイズ. For those the boxes show the row's values while the settings keep what they held
// before.
TEST_F(CompanySettingsTest, LoadingShowsTheRowAndRefreshesAllButThePrintFontsAndPageSettings)
{
    storeRow({ { T("自社名"), T("山田商店") }, { T("自社情報"), T("東京都\n03-1234") },
        { T("税区分"), T("非課税") }, { T("K770TopMargin"), 120 }, { T("取扱票文字色A"), 0x112233 },
        { T("顧客名フォント"), T("Serif") }, { T("顧客名サイズ"), 0 }, { T("自社情報サイズ"), 13 },
        { T("合計印刷"), T("最終のページ") }, { T("売伝タイトル"), T("") },
        { T("顧客リンクアプリ"), T("Yuno顧客管理") }, { T("私製承認"), T("123") } });
    core::app().settings.顧客名フォント = T("Sans");
    core::app().settings.合計印刷 = T("最初のページ");
    core::app().settings.自社情報サイズ = 12;
    open();

    EXPECT_EQ(screen->txt自社名->text(), T("山田商店"));
    EXPECT_EQ(screen->txt自社情報->toPlainText(), T("東京都\n03-1234"));
    EXPECT_EQ(screen->cmb税区分->text(), T("非課税"));
    EXPECT_EQ(screen->cmb年号->text(), T("和暦"));
    // The margin is stored as 120 and shown as the same number, with no unit conversion on load.
    EXPECT_EQ(screen->numTopMargin->text(), T("120"));
    EXPECT_EQ(screen->num取扱票文字色A->value(), 0x112233);
    EXPECT_EQ(screen->cmb顧客名フォント->text(), T("Serif"));
    // A stored size of 0 is shown as the default 14, and an empty 売伝タイトル is shown as 納品書.
    EXPECT_EQ(screen->cmb顧客名サイズ->text(), T("14"));
    EXPECT_EQ(screen->cmb顧客情報サイズ->text(), T("12"));
    EXPECT_EQ(screen->cmb自社情報サイズ->text(), T("13"));
    EXPECT_EQ(screen->cmb合計印刷->text(), T("最終のページ"));
    EXPECT_EQ(screen->cmb取扱票印刷->text(), T("最初のページ"));
    EXPECT_EQ(screen->txt売伝タイトル->text(), T("納品書"));
    EXPECT_EQ(screen->txtメモタイトル->text(), T("メモ"));
    EXPECT_EQ(screen->cmb顧客リンクアプリ->text(), T("Yuno顧客管理"));
    // A null 印刷用紙 in a row loads as K770N, unlike the K770 shown when there is no row at all.
    EXPECT_EQ(screen->cmb印刷用紙->text(), T("K770N"));

    const core::Settings& s = core::app().settings;
    EXPECT_EQ(s.自社名, T("山田商店"));
    EXPECT_EQ(s.税区分, T("非課税"));
    EXPECT_EQ(s.K770TopMargin, 120);
    EXPECT_EQ(s.取扱票文字色A, 0x112233);
    EXPECT_EQ(s.売伝タイトル, T("納品書"));
    EXPECT_EQ(s.私製承認, T("123"));
    EXPECT_EQ(s.印刷用紙, T("K770N"));
    // A null account number becomes 13 spaces in the settings, one per box.
    EXPECT_EQ(s.口座番号, QString(13, QLatin1Char(' ')));
    EXPECT_EQ(s.顧客名フォント, T("Sans"));
    EXPECT_EQ(s.合計印刷, T("最初のページ"));
    EXPECT_EQ(s.自社情報サイズ, 12);
    // Opening loads once, reporting the row's company name and details.
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0], std::pair(T("山田商店"), T("東京都\n03-1234")));
}

// Read設定 on a row whose approval number and margins are NULL leaves the typed values in the boxes.
// It still sets the settings to an empty string and 0.
TEST_F(CompanySettingsTest, NullApprovalNumberAndMarginsKeepTheBoxesButSetTheSettings)
{
    storeRow({ { T("自社名"), T("x") } });
    core::app().settings.私製承認 = T("old");
    core::app().settings.K770LeftMargin = 5;
    open();
    screen->txt私製承認->setText(T("77"));
    screen->numLeftMargin->setValue(9);
    screen->Read設定();
    EXPECT_EQ(screen->txt私製承認->text(), T("77"));
    EXPECT_EQ(screen->numLeftMargin->value(), 9);
    EXPECT_TRUE(core::app().settings.私製承認.isEmpty());
    EXPECT_EQ(core::app().settings.K770LeftMargin, 0);
}

// The first six boxes show their digits as stored. The last seven drop leading zeros and are
// right-aligned, for example 0000012 giving _____12. Storing pads them back with zeros, so each
// case must round-trip to the same text.
TEST_F(CompanySettingsTest, AccountNumbersShowWithoutLeadingZerosAndAreStoredWithThemAgain)
{
    const struct {
        const char* stored;
        const char* boxes;
    } cases[] = {
        { "1234560001234", "123456___1234" },
        { "0000010000012", "000001_____12" },
        { "1234565000678", "1234565000678" },
        { "0000000000000", "000000_______" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each case rewrites the row and reopens the screen, so the cases do not affect each
        // other.
        storeRow({ { T("口座番号"), T(c.stored) } });
        open();
        EXPECT_EQ(account(), T(c.boxes));
        registerAnswering({ MsgAnswer::Yes });
        EXPECT_EQ(stored("口座番号").toString(), T(c.stored));
        EXPECT_EQ(account(), T(c.boxes));
    }
}

TEST_F(CompanySettingsTest, StoringFillsEmptyBoxesWithTheirStoredForms)
{
    storeRow({ { T("私製承認"), T("4455") }, { T("承認地域"), T("東京") }, { T("K770TopMargin"), 30 },
        { T("顧客リンクアプリ"), T("Wexa顧客管理") } });
    open();
    // Box 3 and the last seven boxes are left empty; storing writes each empty box as 0, giving
    // 1204560000000.
    setAccount(T("12_456_______"));
    screen->cmb税区分->setText(QString());
    screen->cmb年号->setText(QString());
    screen->cmb印刷用紙->setText(QString());
    screen->cmb顧客リンクアプリ->setText(QString());
    screen->txt私製承認->clear();
    screen->txt承認地域->clear();
    screen->numTopMargin->setValue(std::nullopt);
    screen->numLeftMargin->setValue(std::nullopt);
    screen->cmb顧客情報サイズ->setText(QString());
    screen->cmb自社情報サイズ->setText(QString());
    screen->cmb自社名サイズ->setText(QString());
    screen->cmb合計印刷->setText(QString());
    screen->txt売伝タイトル->clear();
    // Writes directly; the final check shows that this path shows no message.
    screen->Entry設定(false);

    // The fallbacks differ per field. Lists take their default entry, sizes take 11, 12 or 14,
    // margins take 0, and empty approval boxes keep the stored 4455 and 東京. The link application
    // becomes NULL, and 売伝タイトル becomes an empty string rather than NULL.
    const std::pair<const char*, QVariant> expected[] = {
        { "口座番号", T("1204560000000") },
        { "税区分", T("内税") },
        { "年号", T("和暦") },
        { "印刷用紙", T("K770N") },
        { "顧客リンクアプリ", QVariant() },
        { "顧客リンクパス", QVariant() },
        { "私製承認", T("4455") },
        { "承認地域", T("東京") },
        { "K770TopMargin", 0 },
        { "K770LeftMargin", 0 },
        { "顧客情報サイズ", 11 },
        { "自社情報サイズ", 12 },
        { "自社名サイズ", 14 },
        { "合計印刷", T("最初のページ") },
        { "売伝タイトル", T("") },
        { "顧客名フォント", QVariant() },
        { "取扱票文字色A", 0x484DFB },
    };
    // Nullness is compared first, because a NULL and an empty string both convert to an empty
    // string.
    for (const auto& [field, value] : expected) {
        const QVariant actual = stored(field);
        EXPECT_EQ(actual.isNull(), value.isNull()) << field;
        if (!value.isNull()) {
            EXPECT_EQ(actual.toString(), value.toString()) << field;
        }
    }
    EXPECT_TRUE(presenter.messages.empty());
}

// Storing updates the single row in place, so 最大売伝番号, which no box shows, survives; with no row,
// the first store creates one.
TEST_F(CompanySettingsTest, StoringKeepsTheSlipCounterAndCreatesAMissingRow)
{
    open();
    screen->txt自社名->setText(T("new"));
    screen->Entry設定(false);
    EXPECT_EQ(count("自社情報"), 1);
    data().execute(T("update 自社情報 set 最大売伝番号 = 41"));
    screen->Entry設定(false);
    EXPECT_EQ(count("自社情報"), 1);
    EXPECT_EQ(stored("最大売伝番号").toInt(), 41);
    EXPECT_EQ(stored("自社名").toString(), T("new"));
}

// Registering asks Yes/No, then reports with OK. Tax type and margin reach the settings at once,
// but the print font is only stored and stays empty in the settings. Two labels mean the initial
// load plus one reload.
TEST_F(CompanySettingsTest, RegisterAsksReportsAndRefreshesTheSettingsAtOnce)
{
    storeRow({ { T("税区分"), T("外税") }, { T("K770TopMargin"), 10 } });
    open();
    screen->cmb税区分->setText(T("非課税"));
    screen->numTopMargin->setValue(250);
    screen->cmb自社名フォント->setText(T("Serif"));
    registerAnswering({ MsgAnswer::Yes });
    ASSERT_EQ(presenter.messages.size(), 2u);
    EXPECT_EQ(presenter.messages[0].request.buttons, core::MsgButtons::YesNo);
    EXPECT_EQ(presenter.messages[1].request.buttons, core::MsgButtons::Ok);
    EXPECT_EQ(stored("税区分").toString(), T("非課税"));
    EXPECT_EQ(core::app().settings.税区分, T("非課税"));
    EXPECT_EQ(core::app().settings.K770TopMargin, 250);
    EXPECT_EQ(stored("自社名フォント").toString(), T("Serif"));
    EXPECT_TRUE(core::app().settings.自社名フォント.isEmpty());
    EXPECT_EQ(labels.size(), 2u);
}

// After No, the box shows the stored value again, proving a reload happened although nothing was
// written.
TEST_F(CompanySettingsTest, RegisterAnsweredNoWritesNothingButStillReloads)
{
    storeRow({ { T("自社名"), T("stored") } });
    open();
    screen->txt自社名->setText(T("edited"));
    registerAnswering({ MsgAnswer::No });
    EXPECT_EQ(presenter.messages.size(), 1u);
    EXPECT_EQ(stored("自社名").toString(), T("stored"));
    EXPECT_EQ(screen->txt自社名->text(), T("stored"));
}

TEST_F(CompanySettingsTest, DeleteRemovesTheRowOnlyOnYes)
{
    // No keeps the row and the loaded values. Yes deletes the row and clears the screen, and 年号
    // falls back to its default 和暦.
    for (const MsgAnswer answer : { MsgAnswer::No, MsgAnswer::Yes }) {
        storeRow({ { T("自社名"), T("stored") }, { T("年号"), T("西暦") } });
        open();
        presenter.answers = { answer };
        QTest::mouseClick(screen->cmd設定削除, Qt::LeftButton);
        const bool yes = answer == MsgAnswer::Yes;
        EXPECT_EQ(count("自社情報"), yes ? 0 : 1);
        EXPECT_EQ(screen->txt自社名->text(), yes ? QString() : T("stored"));
        EXPECT_EQ(screen->cmb年号->text(), yes ? T("和暦") : T("西暦"));
    }
}

TEST_F(CompanySettingsTest, InitialisingEmptiesTheDataAndKeepsTheCodePositions)
{
    storeRow({ { T("自社名"), T("stored") } });
    // Taken before the extra code row is inserted, so the final count shows that erasing keeps
    // every コードマスタ row, including the new one.
    const int codes = count("コードマスタ");
    data().execute(T("insert into 顧客マスタ (顧客名) values ('a')"));
    data().execute(T("insert into 商品マスタ (品名) values ('b')"));
    data().execute(T("insert into 顧客元帳ヘッダ (伝票番号) values (1)"));
    data().execute(T("insert into 顧客元帳 (伝票番号) values (1)"));
    data().execute(T("insert into コードマスタ (kcode, code, sname) values ('単位', '99', '個')"));
    open();
    // Enter takes the default answer: it must never erase the data.
    presenter.answers.clear();
    QTest::mouseClick(screen->cmd初期化, Qt::LeftButton);
    ASSERT_EQ(presenter.messages.size(), 1u);
    // With an empty answer queue the question's default is taken, and that default must be No.
    EXPECT_EQ(presenter.messages[0].request.defaultButton, MsgAnswer::No);
    EXPECT_EQ(count("顧客元帳ヘッダ"), 1);
    // No leaves one row in each of the five tables; Yes leaves none.
    for (const MsgAnswer answer : { MsgAnswer::No, MsgAnswer::Yes }) {
        presenter.answers = { answer };
        QTest::mouseClick(screen->cmd初期化, Qt::LeftButton);
        const int left = answer == MsgAnswer::Yes ? 0 : 1;
        for (const char* table : { "顧客マスタ", "商品マスタ", "自社情報", "顧客元帳", "顧客元帳ヘッダ" })
            EXPECT_EQ(count(table), left) << table;
    }
    EXPECT_EQ(count("コードマスタ"), codes + 1);
    // The code rows survive, but every sname is set to NULL.
    EXPECT_EQ(data().scalar(T("select count(*) from コードマスタ where sname is not null")).toInt(), 0);
    // One question for the default-answer click, one for No, and two messages for the Yes round.
    EXPECT_EQ(presenter.messages.size(), 4u);
    // The screen is not reloaded after erasing, so it still shows the earlier row.
    EXPECT_EQ(screen->txt自社名->text(), T("stored"));
}

TEST_F(CompanySettingsTest, LinkPickersFilterByTheApplicationAndTakeTheChosenPath)
{
    open();
    const struct {
        QPushButton* picker;
        ui::ComboBox* application;
        ui::TextBox* path;
        const char* name;
        const char* title;
        const char* filter;
    } cases[] = {
        { screen->cmd顧客リンクパス, screen->cmb顧客リンクアプリ, screen->txt顧客リンクパス, "Wexa顧客管理",
            "顧客リンクパスを指定する", "MDB ファイル(*.mdb) (wexadata.mdb)" },
        { screen->cmd顧客リンクパス, screen->cmb顧客リンクアプリ, screen->txt顧客リンクパス, "Yuno顧客管理",
            "顧客リンクパスを指定する", "MDB ファイル(*.mdb) (yunodata.mdb)" },
        { screen->cmd顧客リンクパス, screen->cmb顧客リンクアプリ, screen->txt顧客リンクパス, "Zamo顧客管理",
            "顧客リンクパスを指定する", "" },
        { screen->cmd商品リンクパス, screen->cmb商品リンクアプリ, screen->txt商品リンクパス, "Zazu見積書",
            "商品リンクパスを指定する", "MDB ファイル(*.mdb) (lumodata.mdb)" },
        { screen->cmd伝票リンクパス, screen->cmb伝票リンクアプリ, screen->txt伝票リンクパス, "Orbi販売管理",
            "伝票リンクパスを指定する", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        presenter.fileRequests.clear();
        c.application->setText(T(c.name));
        c.path->setText(T("before"));
        // The first pick is cancelled and must leave the path untouched; the second supplies a
        // path that replaces it.
        presenter.files = { std::nullopt, T("/data/chosen.mdb") };
        QTest::mouseClick(c.picker, Qt::LeftButton);
        EXPECT_EQ(c.path->text(), T("before"));
        QTest::mouseClick(c.picker, Qt::LeftButton);
        EXPECT_EQ(c.path->text(), T("/data/chosen.mdb"));
        ASSERT_EQ(presenter.fileRequests.size(), 2u);
        const core::OpenFileRequest& request = presenter.fileRequests[0].request;
        EXPECT_EQ(request.title, T(c.title));
        // The filter depends on the chosen application and is empty for some of them. The same
        // string is also passed as the selected filter.
        EXPECT_EQ(request.filter, T(c.filter));
        EXPECT_EQ(request.selectedFilter, T(c.filter));
        EXPECT_EQ(presenter.fileRequests[0].owner, screen.data());
    }
    EXPECT_TRUE(presenter.messages.empty());
}

TEST_F(CompanySettingsTest, ALinkPickerWithoutApplicationAsksForItAndFocusesTheList)
{
    open();
    const std::pair<QPushButton*, ui::ComboBox*> pickers[] = {
        { screen->cmd顧客リンクパス, screen->cmb顧客リンクアプリ },
        { screen->cmd商品リンクパス, screen->cmb商品リンクアプリ },
        { screen->cmd伝票リンクパス, screen->cmb伝票リンクアプリ },
    };
    // Without an application, each picker shows a message and moves focus to its list, and no file
    // dialog is opened.
    for (const auto& [picker, application] : pickers) {
        QTest::mouseClick(picker, Qt::LeftButton);
        EXPECT_TRUE(application->hasFocus()) << application->objectName().toStdString();
    }
    EXPECT_TRUE(presenter.fileRequests.empty());
    ASSERT_EQ(presenter.messages.size(), 3u);
    // The second message belongs to the goods picker, the second entry in the list above.
    EXPECT_TRUE(presenter.texts()[1].contains(T("商品リンクアプリ名が")));
}

TEST_F(CompanySettingsTest, DoubleClickOnTheSwatchChoosesTheInkColour)
{
    open();
    // The first double click is cancelled and keeps the colour; the second picks red 1, green 2,
    // blue 3, stored as 0x030201 with red in the lowest byte.
    presenter.colours = { std::nullopt, QColor(1, 2, 3) };
    QTest::mouseDClick(screen->Pic取扱票文字色A, Qt::LeftButton);
    EXPECT_EQ(screen->num取扱票文字色A->value(), 0x484DFB);
    QTest::mouseDClick(screen->Pic取扱票文字色A, Qt::LeftButton);
    EXPECT_EQ(screen->num取扱票文字色A->value(), 0x030201);
    EXPECT_EQ(screen->Pic取扱票文字色A->palette().color(QPalette::Window), QColor(1, 2, 3));
    screen->Entry設定(false);
    EXPECT_EQ(stored("取扱票文字色A").toInt(), 0x030201);
}

TEST_F(CompanySettingsTest, KeysMoveBetweenTheListBoxesAndPages)
{
    open();
    const struct {
        QWidget* from;
        Qt::Key key;
        QWidget* to;
    } moves[] = {
        { screen->cmb年号, Qt::Key_Return, screen->cmb税端数 },
        { screen->cmb年号, Qt::Key_Left, screen->txt自社情報 },
        { screen->cmb税区分, Qt::Key_Right, screen->cmb小数 },
        { screen->cmb行端数, Qt::Key_Return, screen->numTopMargin },
        { screen->cmb印刷用紙, Qt::Key_Left, screen->cmb行端数 },
        { screen->cmb顧客リンクアプリ, Qt::Key_Left, screen->numLeftMargin },
        { screen->cmb商品リンクアプリ, Qt::Key_Enter, screen->txt商品リンクパス },
        { screen->txt自社名, Qt::Key_Return, screen->txt自社情報 },
        { screen->numTopMargin, Qt::Key_Return, screen->numLeftMargin },
        // 試し印刷 beside the margins is reached by Tab; Enter goes on to the next field.
        { screen->numLeftMargin, Qt::Key_Return, screen->cmb顧客リンクアプリ },
        { screen->numLeftMargin, Qt::Key_Tab, screen->cmd試し印刷 },
        { screen->cmd試し印刷, Qt::Key_Tab, screen->cmb顧客リンクアプリ },
        { screen->txt商品リンクパス, Qt::Key_Return, screen->cmb伝票リンクアプリ },
        { screen->txt伝票リンクパス, Qt::Key_Return, screen->txt地域 },
        { screen->txt地域, Qt::Key_Return, screen->txt口座番号[0] },
        { screen->txt口座番号[12], Qt::Key_Return, screen->txt加入者名 },
        { screen->cmb合計印刷, Qt::Key_Return, screen->txt売伝タイトル },
        { screen->txtメモタイトル, Qt::Key_Return, screen->txt自社名 },
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.from->objectName().toStdString());
        // The starting control may be on the second page, which must be shown before it can take
        // focus.
        showPageOf(m.from);
        press(m.from, m.key);
        QWidget* focused = QApplication::focusWidget();
        EXPECT_EQ(focused, m.to) << (focused ? focused->objectName().toStdString() : "no focus");
    }
}

TEST_F(CompanySettingsTest, TypingIsDiscardedInTheListedListBoxesOnly)
{
    open();
    const struct {
        ui::ComboBox* box;
        bool typable;
    } cases[] = {
        { screen->cmb年号, false },
        { screen->cmb印刷用紙, false },
        { screen->cmb顧客リンクアプリ, false },
        { screen->cmb画面自社名サイズ, false },
        { screen->cmb顧客名フォント, false },
        { screen->cmb伝票リンクアプリ, true },
        { screen->cmb顧客名サイズ, true },
        { screen->cmb自社情報サイズ, true },
        { screen->cmb自社情報フォント, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString());
        showPageOf(c.box);
        const QString before = c.box->text();
        // A digit, a backspace and a composed character are each tried, so a box counts as
        // untypable only if all three leave its text as it was.
        c.box->setFocus();
        QTest::keyClicks(c.box, T("7"));
        QTest::keyClick(c.box, Qt::Key_Backspace);
        typeInto(c.box, T("和"));
        EXPECT_EQ(c.box->text() != before, c.typable);
    }
    screen->tabs->setCurrentWidget(screen->page1);
    screen->cmb年号->setFocus();
    // Delete at the start of the text must also leave the era list unchanged.
    screen->cmb年号->lineEdit()->setCursorPosition(0);
    QTest::keyClick(screen->cmb年号, Qt::Key_Delete);
    EXPECT_EQ(screen->cmb年号->text(), T("和暦"));
}

TEST_F(CompanySettingsTest, OnlyTheListedTextBoxesTakeTheFocusColour)
{
    open();
    const struct {
        ui::TextBox* box;
        bool coloured;
    } cases[] = {
        { screen->txt自社名, true },
        { screen->txt顧客リンクパス, true },
        { screen->txt伝票リンクパス, false },
        { screen->numTopMargin, false },
        { screen->txt地域, true },
        { screen->txt口座番号[7], true },
        { screen->txt承認地域, false },
        { screen->txt私製承認, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString());
        showPageOf(c.box);
        // The focus colour applies only while the box has focus; moving focus to the close button
        // must bring back the idle colour.
        c.box->setFocus();
        EXPECT_EQ(c.box->palette().color(QPalette::Base), c.coloured ? ui::FocusColour : ui::IdleColour);
        screen->cmd設定閉じる->setFocus();
        EXPECT_EQ(c.box->palette().color(QPalette::Base), ui::IdleColour);
    }
}

TEST_F(CompanySettingsTest, AccountAndApprovalBoxesTakeHalfWidthDigitsOnly)
{
    open();
    screen->tabs->setCurrentWidget(screen->page2);
    screen->txt口座番号[3]->setFocus();
    // The letter is rejected, and each account box holds one digit, so the 9 after the 5 is
    // dropped.
    QTest::keyClicks(screen->txt口座番号[3], T("a59"));
    EXPECT_EQ(screen->txt口座番号[3]->text(), T("5"));
    screen->txt私製承認->setFocus();
    // The approval box takes several digits and drops only the letter.
    QTest::keyClicks(screen->txt私製承認, T("12x3"));
    EXPECT_EQ(screen->txt私製承認->text(), T("123"));
}

TEST_F(CompanySettingsTest, OpeningAgainBringsTheSameScreenForwardWithoutReloading)
{
    storeRow({ { T("自社名"), T("stored") } });
    int loads = 0;
    // Open builds and loads the screen only when none exists; a second call returns the same
    // window without reloading, so edits survive.
    Screen* first = Screen::Open(nullptr, [&loads](const QString&, const QString&) { ++loads; });
    screen = first;
    QApplication::setActiveWindow(first);
    first->txt自社名->setText(T("edited"));
    Screen* second = Screen::Open(nullptr, [&loads](const QString&, const QString&) { ++loads; });
    EXPECT_EQ(first, second);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(second->txt自社名->text(), T("edited"));

    second->tabs->setCurrentWidget(second->page2);
    // FocusCompanyDetails switches back to the first page before focusing the details box.
    second->FocusCompanyDetails();
    EXPECT_EQ(second->tabs->currentWidget(), second->page1);
    EXPECT_TRUE(second->txt自社情報->hasFocus());
    second->FocusCompanyName();
    EXPECT_TRUE(second->txt自社名->hasFocus());

    QTest::mouseClick(second->cmd設定閉じる, Qt::LeftButton);
    // Processing events lets the deferred delete run, after which the QPointer is null and a new
    // Open loads afresh.
    QApplication::processEvents();
    EXPECT_TRUE(screen.isNull());
    screen = Screen::Open(nullptr, {});
    EXPECT_EQ(screen->txt自社名->text(), T("stored"));
}

TEST_F(CompanySettingsTest, EveryControlCarriesAnAccessibleName)
{
    open();
    for (QWidget* widget : screen->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget)
            || qobject_cast<QAbstractButton*>(widget) || qobject_cast<QPlainTextEdit*>(widget)
            || qobject_cast<QAbstractSpinBox*>(widget);
        // Line edits inside combo and spin boxes are skipped; only the outer control is expected
        // to carry the name.
        if (!control || qobject_cast<QLineEdit*>(widget->parentWidget())
            || qobject_cast<QComboBox*>(widget->parentWidget())
            || qobject_cast<QAbstractSpinBox*>(widget->parentWidget()))
            continue;
        EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();
    }
    EXPECT_EQ(screen->cmb年号->accessibleName(), T("年号"));
    EXPECT_EQ(screen->cmd設定登録->accessibleName(), T("登録"));
    EXPECT_EQ(screen->cmd試し印刷->accessibleName(), T("試し印刷"));
    EXPECT_EQ(screen->txt口座番号[12]->accessibleName(), T("口座番号13"));
}

TEST_F(CompanySettingsTest, TheAboutBoxShowsVersionReleaseDateAndAuthorAndOpensTheManual)
{
    open();
    QTest::mouseClick(screen->cmd情報, Qt::LeftButton);
    // Found by name: the box has no meta-object of its own for a typed search.
    auto* about = static_cast<settings::AboutBox*>(screen->findChild<QWidget*>(T("AboutBox")));
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_FALSE(about->isModal());
    EXPECT_EQ(about->lblName->text(), T("Zaziz郵便取扱票"));
    EXPECT_EQ(about->lblVersion->text(), T("バージョン 2.02"));
    EXPECT_EQ(about->lblRelease->text(), T("リリース日 2004/11/13"));
    EXPECT_EQ(about->lblAuthor->text(), T("作者　Zaziz 開発チーム"));
    emit about->lblManual->linkActivated(T("manual"));
    EXPECT_EQ(presenter.openedDocuments, QStringList { T("/program/Hint/ZazizMan_main.htm") });
    EXPECT_TRUE(presenter.messages.empty());
    // With document opening failing, opening the manual shows one message instead.
    presenter.documentsOpen = false;
    about->OpenManual();
    EXPECT_EQ(presenter.messages.size(), 1u);
}

TEST_F(CompanySettingsTest, EraseAllStandsInAGroupOfItsOwnWellAwayFromConvert)
{
    open();
    showPageOf(screen->cmd初期化);
    ASSERT_TRUE(screen->cmd初期化->isVisible());
    EXPECT_NE(screen->cmd初期化->parentWidget(), screen->cmdデータ変換->parentWidget());
    const QRect erase(screen->cmd初期化->mapTo(screen, QPoint()), screen->cmd初期化->size());
    const QRect convert(screen->cmdデータ変換->mapTo(screen, QPoint()), screen->cmdデータ変換->size());
    // At least a button's width of empty space between the two, whichever side 初期化 stands on.
    const QRect between = erase.united(convert);
    // The united rectangle spans both buttons and the space between them. For example, two
    // 80-pixel buttons need a united width of at least 240, leaving a gap of at least 80.
    EXPECT_GE(between.width() - erase.width() - convert.width(), erase.width());
}

TEST_F(CompanySettingsTest, TheConvertButtonOpensOneConversionScreenThatOutlivesTheSettings)
{
    open();
    showPageOf(screen->cmdデータ変換);
    ASSERT_TRUE(screen->cmdデータ変換->isEnabled());
    QTest::mouseClick(screen->cmdデータ変換, Qt::LeftButton);
    // Clicking twice must still leave only one visible conversion window.
    QTest::mouseClick(screen->cmdデータ変換, Qt::LeftButton);
    QList<QPointer<QWidget>> shown;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (dynamic_cast<conversion::Frmデータ変換*>(window) && window->isVisible())
            shown << window;
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0]->windowTitle(), T("データ変換"));
    EXPECT_FALSE(shown[0]->isModal());
    screen->close();
    QApplication::processEvents();
    EXPECT_TRUE(screen.isNull());
    EXPECT_FALSE(shown[0].isNull());
    // The conversion window outlives the settings screen, and TearDown deletes only the screen, so
    // it is deleted here.
    delete shown[0].data();
}

} // namespace

namespace {

// The number is stored in its normal form; a wrong one is asked about (No is the default) and stays on
// screen to be put right unless the user keeps it.
TEST_F(CompanySettingsTest, TheRegistrationNumberIsNormalisedAndAWrongOneKeptOnlyWhenTheUserSaysSo)
{
    open();
    showPageOf(screen->txt登録番号);
    // Full-width digits typed through the input method are stored and shown with a T prefix and
    // half-width digits.
    typeInto(screen->txt登録番号, T("７１２３４５６７８９０１２"));
    registerAnswering({ MsgAnswer::Yes });
    EXPECT_EQ(presenter.messages.size(), 2u) << "a right number asks nothing more";
    EXPECT_EQ(stored("登録番号").toString(), T("T7123456789012"));
    EXPECT_EQ(core::app().settings.登録番号, T("T7123456789012"));
    EXPECT_EQ(screen->txt登録番号->text(), T("T7123456789012"));

    screen->txt登録番号->setFocus();
    screen->txt登録番号->selectAll();
    QTest::keyClicks(screen->txt登録番号, T("T7123456789013"));
    presenter.messages.clear();
    // Answering No to the wrong-number question stores nothing, keeps the typed text and puts
    // focus back in the box so it can be corrected.
    registerAnswering({ MsgAnswer::No });
    ASSERT_EQ(presenter.messages.size(), 1u);
    EXPECT_EQ(presenter.messages[0].request.buttons, core::MsgButtons::YesNo);
    EXPECT_EQ(presenter.messages[0].request.defaultButton, MsgAnswer::No);
    EXPECT_TRUE(presenter.messages[0].request.text.contains(T("T7123456789013")));
    EXPECT_EQ(stored("登録番号").toString(), T("T7123456789012"));
    EXPECT_EQ(screen->txt登録番号->text(), T("T7123456789013"));
    EXPECT_TRUE(screen->txt登録番号->hasFocus());

    // The first Yes confirms registering and the second keeps the number the screen flagged.
    registerAnswering({ MsgAnswer::Yes, MsgAnswer::Yes });
    EXPECT_EQ(stored("登録番号").toString(), T("T7123456789013"));
}

TEST_F(CompanySettingsTest, TheTaxRatesOfTheDataFileAreShownReadOnly)
{
    storeRow({ { T("自社名"), T("梅田商店") } });
    open();
    const QTableWidget& rates = *screen->tbl税率;
    // One row per rate period in the data file; the table takes no edits.
    ASSERT_EQ(rates.rowCount(), 4);
    const QStringList last { rates.item(3, 0)->text(), rates.item(3, 1)->text(), rates.item(3, 2)->text() };
    EXPECT_EQ(last, (QStringList { T("2019/10/01"), T("10%"), T("8%") }));
    EXPECT_EQ(rates.item(1, 1)->text(), T("5%"));
    EXPECT_EQ(rates.item(1, 2)->text(), T("なし"));
    EXPECT_EQ(rates.editTriggers(), QAbstractItemView::NoEditTriggers);
}

} // namespace
