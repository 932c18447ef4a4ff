// The postal code search screen on the real dictionary, driven with keys and clicks.
#include "PostalTestSupport.h"
#include "platform/db/Database.h"
#include "platform/ui/Fields.h"
#include "postal/FmZovazu.h"
#include "postal/ModZovazu.h"
#include "postal/ZovazuStore.h"
#include "support/FocusWalk.h"
#include "support/TextFits.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using postal::ResultRow;

// Each test starts with a fresh program folder and its own dictionary copy. The component is
// pointed at both before any screen exists, and the screen hands its results back into the
// component's gRet fields.
class SearchScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        dictionary = postal_test::CopyDictionary(folder);
        component.pcData = folder.dataDb();
        component.pcYubin = dictionary;
    }

    // Loads the screen the way FormShow does, but shows it without a modal loop.
    postal::FmZovazu& Load()
    {
        // Replaces any earlier screen; tests that load in a loop call Form_Unload on the old one
        // first.
        screen = std::make_unique<postal::FmZovazu>(component);
        screen->Form_Load();
        screen->show();
        screen->activateWindow();
        // Press and Type send keys to the focus widget, so the window must be active first or the
        // keys would land elsewhere.
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen.get()));
        return *screen;
    }

    // Keys go where the user's keys go: to the widget that has the focus.
    static void Press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    // Sends one key press per character, so the screen's per-key type-ahead runs as it would for a
    // user.
    static void Type(const QString& keys) { QTest::keyClicks(QApplication::focusWidget(), keys); }

    // Counts the model's rows, including the trailing empty row the tests expect after every
    // search: one hit gives 2.
    int GridRows() const { return screen->array.rowCount(); }
    ResultRow Row(int row) const { return screen->array.Row(row); }

    QStringList Items(const QComboBox* combo) const
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }

    // Sets the whole text at once and lets Return start the search, so no per-key handler of the
    // code box runs in between.
    void TypeCode(const QString& code)
    {
        screen->TXT郵便番号->setFocus();
        screen->TXT郵便番号->setText(code);
        Press(Qt::Key_Return);
    }

    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // signal is emitted by hand to run the screen's pick handler. A missing item fails here rather
    // than picking nothing.
    void Pick(ui::ComboBox* combo, const QString& item)
    {
        const int index = combo->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    // Runs a step of the user's and answers every message box the screen shows meanwhile; gives their texts.
    static QStringList AnswerBoxesWhile(const std::function<void()>& step)
    {
        QStringList told;
        QTimer answer;
        // A message box runs its own event loop inside step, and the timer keeps firing there;
        // each tick accepts the box that is up, so step can return. If no box shows, the list
        // stays empty.
        QObject::connect(&answer, &QTimer::timeout, [&told] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                told << box->text();
                box->accept();
            }
        });
        // The timer stops when it is destroyed on return, so it never answers boxes of a later
        // step.
        answer.start(20);
        step();
        return told;
    }

    // Opens its own read-only connection per call and appends where as raw SQL, so expectations
    // come from the dictionary, not from the screen.
    qlonglong Count(const QString& where)
    {
        return db::Database::openReadOnly(dictionary)
            ->scalar(QStringLiteral("select count(*) from 郵便番号 where ") + where)
            .toLongLong();
    }

    testing_support::ProgramFolder folder;
    QString dictionary;
    // Holds the two database paths the screen reads and the code and address it hands back.
    postal::ModZovazu component;
    std::unique_ptr<postal::FmZovazu> screen;
};

TEST_F(SearchScreen, ExactCodeListsItsRowAndFillsTheThreeCombos)
{
    Load();
    TypeCode(QStringLiteral("5300001"));

    // One matching row plus the empty row the grid always ends with.
    ASSERT_EQ(GridRows(), 2);
    EXPECT_EQ(Row(0), (ResultRow { "5300001", "ｵｵｻｶﾌ", "ｵｵｻｶｼｷﾀｸ", "ｳﾒﾀﾞ", "大阪府", "大阪市北区", "梅田" }));
    EXPECT_EQ(Row(1), ResultRow {});
    EXPECT_EQ(screen->cmb都道府県->text(), QStringLiteral("大阪府"));
    EXPECT_EQ(screen->cmb市町村->text(), QStringLiteral("大阪市北区"));
    EXPECT_EQ(screen->cmb町名->text(), QStringLiteral("梅田"));
    EXPECT_TRUE(screen->Msg検索->isHidden());
}

TEST_F(SearchScreen, ShortOrHyphenatedCodesSearchAsPrefixes)
{
    Load();
    TypeCode(QStringLiteral("530"));
    // The expected count comes from the dictionary itself; more than 100 rows shows that 530 was
    // taken as a prefix, not as a whole code.
    const qlonglong found = Count(QStringLiteral("substr(番号, 1, 3) = '530'"));
    ASSERT_GT(found, 100);
    ASSERT_EQ(GridRows(), found + 1);
    // Checks each neighbouring pair of data rows, so the whole grid must be sorted by code
    // ascending.
    for (int row = 1; row < found; ++row)
        ASSERT_LE(Row(row - 1)[postal::Col番号], Row(row)[postal::Col番号]) << row;
    EXPECT_TRUE(Row(0)[postal::Col番号].startsWith(QStringLiteral("530")));
    // Row found is the trailing empty row.
    EXPECT_EQ(Row(static_cast<int>(found)), ResultRow {});
    // A prefix search leaves the combos alone.
    EXPECT_EQ(screen->cmb都道府県->text(), QString());

    // 番号 holds seven digits without a hyphen.
    TypeCode(QStringLiteral("530-0001"));
    // No seven-digit code starts with a hyphenated string, so only the empty row remains.
    EXPECT_EQ(GridRows(), 1);
    EXPECT_EQ(Row(0), ResultRow {});
}

TEST_F(SearchScreen, EnterInAnEmptyCodeBoxMovesOnToThePrefecture)
{
    Load();
    // An empty code starts no search: the grid keeps only its empty row.
    TypeCode(QString());
    EXPECT_TRUE(screen->cmb都道府県->hasFocus());
    EXPECT_EQ(GridRows(), 1);
}

TEST_F(SearchScreen, HomeAreaPreselectsItsCityOnOpening)
{
    struct Case {
        const char* area;
        bool on;
        const char* prefecture;
        const char* city;
    };
    // Each case gives the stored area, its switch, and the prefecture and city the screen should
    // show; with the switch off the area is ignored.
    const Case cases[] = {
        { "大阪府大阪市北区", true, "大阪府", "大阪市北区" },
        { "北海道札幌市北区", true, "北海道", "札幌市北区" }, { "大阪府大阪市北区", false, "", "" },
        { "大阪市北区", true, "", "" }, // no prefecture mark: nothing to split
    };
    // The setting is written before each Load because the screen reads it on opening, and the
    // screen is unloaded at the end so the next Load starts afresh.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        postal_test::SetHomeArea(folder.dataDb(), QString::fromUtf8(c.area), c.on);
        Load();
        EXPECT_EQ(screen->cmb都道府県->text(), QString::fromUtf8(c.prefecture));
        EXPECT_EQ(screen->cmb市町村->text(), QString::fromUtf8(c.city));
        EXPECT_EQ(screen->cmb都道府県->count(), 47);
        // An empty expected city means nothing was preselected, so the grid and the city list stay
        // empty.
        if (*c.city) {
            const qlonglong towns
                = Count(QStringLiteral("県漢字 = '%1' and 市町村漢字 = '%2'")
                            .arg(QString::fromUtf8(c.prefecture), QString::fromUtf8(c.city)));
            // A preselected city fills the grid with every dictionary row of that prefecture and
            // city, plus the empty row.
            EXPECT_EQ(GridRows(), towns + 1);
            EXPECT_GT(screen->cmb町名->count(), 10);
            EXPECT_EQ(screen->TXT郵便番号->text(), Row(0)[postal::Col番号]);
        } else {
            EXPECT_EQ(GridRows(), 1);
            EXPECT_EQ(screen->cmb市町村->count(), 0);
        }
        screen->Form_Unload();
    }
}

TEST(SplitLocalEria, SplitsAtTheFirstPrefectureMarkInTheOrderKenDoFuTo)
{
    const std::array<const char*, 3> cases[] = {
        { "大阪府大阪市北区", "大阪府", "大阪市北区" },
        { "東京都千代田区", "東京都", "千代田区" },
        { "北海道札幌市", "北海道", "札幌市" },
        { "京都府京都市下京区", "京都府", "京都市下京区" }, // 府 is looked for before 都
        { "神奈川県横浜市都筑区", "神奈川県", "横浜市都筑区" },
        { "東京都府中市", "東京都府", "中市" }, // the order of the tests, not the place, decides
        { "大阪府", "大阪府", "" },
        { "札幌市", "", "" },
        { "", "", "" },
    };
    // Each entry holds an area, its expected prefecture and city. In 東京都府中市 the search for 府 runs
    // before the one for 都, so the split falls after the fourth character and the city becomes 中市.
    for (const auto& [area, prefecture, city] : cases) {
        const auto [p, c] = postal::SplitLocalEria(QString::fromUtf8(area));
        EXPECT_EQ(p, QString::fromUtf8(prefecture)) << area;
        EXPECT_EQ(c, QString::fromUtf8(city)) << area;
    }
}

TEST_F(SearchScreen, PrefectureCityAndTownListDownwardsAndFillTheScratchTables)
{
    Load();
    TypeCode(QStringLiteral("5300001")); // leaves a city and a town in their lists, which the pick empties
    // Picking a prefecture fills the grid and the city list, and clears the city's text and the
    // whole town list.
    Pick(screen->cmb都道府県, QStringLiteral("大阪府"));
    EXPECT_EQ(GridRows(), Count(QStringLiteral("県漢字 = '大阪府'")) + 1);
    EXPECT_TRUE(Items(screen->cmb市町村).contains(QStringLiteral("大阪市北区")));
    EXPECT_EQ(screen->cmb市町村->text(), QString());
    EXPECT_EQ(screen->cmb町名->count(), 0);
    EXPECT_EQ(screen->cmb町名->text(), QString());
    // A separate connection sees the scratch table the screen wrote: one row per listed city, with
    // its half-width reading for the city type-ahead.
    const auto yubin = db::Database::openReadOnly(dictionary);
    EXPECT_EQ(
        yubin->scalar(QStringLiteral("select count(*) from 市町村名")).toInt(), screen->cmb市町村->count());
    EXPECT_EQ(
        yubin->scalar(QStringLiteral("select 市町村かな from 市町村名 where 市町村漢字 = '大阪市北区'")),
        QStringLiteral("ｵｵｻｶｼｷﾀｸ"));

    // Picking a city narrows the grid to its rows, fills the town list and its scratch table, and
    // the code box takes the first row's code.
    Pick(screen->cmb市町村, QStringLiteral("大阪市北区"));
    EXPECT_EQ(GridRows(), Count(QStringLiteral("市町村漢字 = '大阪市北区'")) + 1);
    EXPECT_TRUE(Items(screen->cmb町名).contains(QStringLiteral("梅田")));
    EXPECT_EQ(screen->TXT郵便番号->text(), Row(0)[postal::Col番号]);
    EXPECT_EQ(yubin->scalar(QStringLiteral("select 町名かな from 町名 where 町名漢字 = '梅田'")),
        QStringLiteral("ｳﾒﾀﾞ"));

    Pick(screen->cmb町名, QStringLiteral("梅田"));
    ASSERT_EQ(GridRows(), Count(QStringLiteral("市町村漢字 = '大阪市北区' and 町名漢字 = '梅田'")) + 1);
    EXPECT_EQ(Row(0)[postal::Col町名漢字], QStringLiteral("梅田"));
    EXPECT_EQ(screen->TXT郵便番号->text(), Row(0)[postal::Col番号]);
}

TEST_F(SearchScreen, TypingSixSixChoosesTheFirstPrefectureReadingOo)
{
    Load();
    screen->cmb都道府県->setFocus();
    // Keys are read as on the JIS kana keyboard: 6 is ｵ, so 66 fills the prefecture buffer with
    // ｵｵ.
    Type(QStringLiteral("66"));
    EXPECT_EQ(screen->buf都道府県, QStringLiteral("ｵｵ"));
    // ｵｵｲﾀｹﾝ comes before ｵｵｻｶﾌ.
    EXPECT_EQ(screen->cmb都道府県->text(), QStringLiteral("大分県"));
    EXPECT_TRUE(Items(screen->cmb市町村).contains(QStringLiteral("大分市")));
    // The first match at once loads its cities and rows; the next step checks they are left alone.
    const int rows = GridRows();
    EXPECT_EQ(rows, Count(QStringLiteral("県漢字 = '大分県'")) + 1);

    // ｵｵﾀ is no prefecture: the buffer empties and the lists stay.
    const QStringList cities = Items(screen->cmb市町村);
    // Q is ﾀ on the kana layout.
    Press(Qt::Key_Q);
    EXPECT_EQ(screen->buf都道府県, QString());
    EXPECT_EQ(screen->cmb都道府県->text(), QString());
    EXPECT_EQ(Items(screen->cmb市町村), cities);
    EXPECT_EQ(GridRows(), rows);
}

TEST_F(SearchScreen, CityAndTownTypeAheadSearchOnlyTheListsOnScreen)
{
    // The home area makes Load open on 大阪市北区 with its towns and rows, so the type-ahead below
    // searches only those lists.
    postal_test::SetHomeArea(folder.dataDb(), QStringLiteral("大阪府大阪市北区"), true);
    Load();
    ASSERT_GT(GridRows(), 100);
    // No town of 大阪市北区 reads ﾇ: the grid empties to its one empty row.
    screen->cmb町名->setFocus();
    // 1 is ﾇ on the kana layout; with no match the buffer, the town's text and the code box all
    // empty.
    Type(QStringLiteral("1"));
    EXPECT_EQ(screen->buf町名, QString());
    EXPECT_EQ(screen->cmb町名->text(), QString());
    EXPECT_EQ(GridRows(), 1);
    EXPECT_EQ(screen->TXT郵便番号->text(), QString());

    // ｳﾒ (keys 4 and /) finds 梅田, whose reading is ｳﾒﾀﾞ.
    Type(QStringLiteral("4/"));
    EXPECT_EQ(screen->cmb町名->text(), QStringLiteral("梅田"));
    EXPECT_EQ(Row(0)[postal::Col町名漢字], QStringLiteral("梅田"));
    EXPECT_EQ(screen->TXT郵便番号->text(), Row(0)[postal::Col番号]);

    // The city list holds only Osaka's cities; ｵｵｻｶｼｷﾀ finds 大阪市北区 among them.
    screen->cmb市町村->setFocus();
    Type(QStringLiteral("66xtdgq"));
    EXPECT_EQ(screen->buf市町村, QStringLiteral("ｵｵｻｶｼｷﾀ"));
    EXPECT_EQ(screen->cmb市町村->text(), QStringLiteral("大阪市北区"));
    EXPECT_GT(GridRows(), 100);
    EXPECT_EQ(Row(0)[postal::Col市町村漢字], QStringLiteral("大阪市北区"));
}

TEST_F(SearchScreen, ReadingSearchesFindAnyKanaKindAndWidth)
{
    Load();
    const qlonglong expected = Count(QStringLiteral("市町村かな = 'ｵｵｻｶｼｷﾀｸ'"));
    // The same tail in half-width katakana, hiragana and full-width katakana; each must find the
    // rows of the stored half-width reading.
    for (const char* reading : { "ｷﾀｸ", "きたく", "キタク" }) {
        SCOPED_TRACE(reading);
        screen->TXT市町村かな->setFocus();
        screen->TXT市町村かな->setText(QStringLiteral("ｵｵｻｶｼ") + QString::fromUtf8(reading));
        // F5 searches the one reading box that is filled and moves the focus to the grid.
        Press(Qt::Key_F5);
        EXPECT_EQ(GridRows(), expected + 1);
        EXPECT_TRUE(screen->Grid->hasFocus());
    }
    screen->TXT市町村かな->clear();
    screen->TXT町名かな->setText(QStringLiteral("うめだ"));
    screen->TXT町名かな->setFocus();
    Press(Qt::Key_F5);
    // うめだ finds every row whose town reading contains ｳﾒﾀﾞ anywhere, as the pattern on both sides
    // shows.
    EXPECT_EQ(GridRows(), Count(QStringLiteral("町名かな like '*ｳﾒﾀﾞ*'")) + 1);
    EXPECT_TRUE(Row(0)[postal::Col町名かな].contains(QStringLiteral("ｳﾒﾀﾞ")));

    // With both boxes filled, or both empty, F5 searches nothing.
    const int rows = GridRows();
    // The town box still holds うめだ here, so filling the city box leaves both filled.
    screen->TXT市町村かな->setText(QStringLiteral("ｵｵｻｶ"));
    Press(Qt::Key_F5);
    EXPECT_EQ(GridRows(), rows);
    screen->TXT市町村かな->clear();
    screen->TXT町名かな->clear();
    Press(Qt::Key_F5);
    EXPECT_EQ(GridRows(), rows);
}

TEST_F(SearchScreen, ASearchBeyondTheBufferShowsItsFirstRowsAndSaysSo)
{
    Load();
    TypeCode(QStringLiteral("5300001"));
    // ｼ appears in far more city readings than the row buffer holds.
    screen->TXT市町村かな->setText(QStringLiteral("ｼ"));
    screen->TXT市町村かな->setFocus();
    Press(Qt::Key_F5);

    // The grid is cut at the buffer's capacity, plus the empty row, and the overflow label shows.
    ASSERT_EQ(GridRows(), postal::RowBuffer::Capacity + 1);
    EXPECT_TRUE(screen->lbl件数超過->isVisible());
    // Samples the first, a middle and the last buffered row; each must be a real match.
    for (int row : { 0, 1000, postal::RowBuffer::Capacity - 1 })
        EXPECT_TRUE(Row(row)[postal::Col市町村かな].contains(QStringLiteral("ｼ"))) << row;

    // A one-hit search afterwards hides the overflow label again.
    TypeCode(QStringLiteral("5300001"));
    EXPECT_EQ(GridRows(), 2);
    EXPECT_FALSE(screen->lbl件数超過->isVisible());
}

TEST_F(SearchScreen, GridMovesAndClicksTakeTheRowsCode)
{
    Load();
    TypeCode(QStringLiteral("530"));
    // Emptying the prefecture first lets the move below show that a row refills it.
    screen->cmb都道府県->setText(QString());
    screen->Grid->setFocus();
    // Moving from row 0 to row 1 copies row 1's code into the code box and its prefecture into the
    // combo.
    Press(Qt::Key_Down);
    EXPECT_EQ(screen->TXT郵便番号->text(), Row(1)[postal::Col番号]);
    EXPECT_EQ(screen->cmb都道府県->text(), QStringLiteral("大阪府"));

    // The empty last row changes nothing on a move; a click copies its empty code.
    const int last = GridRows() - 1;
    screen->Grid->setCurrentIndex(screen->array.index(last, 0));
    EXPECT_EQ(screen->TXT郵便番号->text(), Row(1)[postal::Col番号]);
    const QRect cell = screen->Grid->visualRect(screen->array.index(last, 1));
    // A click on the empty row, in column 1, copies its empty code.
    QTest::mouseClick(screen->Grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(screen->TXT郵便番号->text(), QString());
}

TEST_F(SearchScreen, SelectStoresTheCodeBoxAndTheRowsAddressWithTheStreetNumber)
{
    struct Case {
        const char* code;
        bool lastRow;
        const char* storedCode;
        const char* storedAddress;
    };
    // An exact code on a data row stores the full address plus street number; the empty last row
    // stores the street number alone; a hyphenated code finds no row, is stored as typed, with the
    // street number alone.
    const Case cases[] = {
        { "5300001", false, "5300001", "大阪府大阪市北区梅田1-2-3" },
        { "5300001", true, "5300001", "1-2-3" },
        { "530-0001", false, "530-0001", "1-2-3" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Load();
        TypeCode(QString::fromUtf8(c.code));
        if (c.lastRow)
            screen->Grid->setCurrentIndex(screen->array.index(GridRows() - 1, 0));
        screen->TXT郵便番号->setText(QString::fromUtf8(c.code));
        screen->TXT番地->setText(QStringLiteral("1-2-3"));
        // Choosing closes the screen and writes both results into the component.
        QTest::mouseClick(screen->cmd選択, Qt::LeftButton);
        EXPECT_FALSE(screen->isVisible());
        EXPECT_EQ(component.gRet郵便番号, QString::fromUtf8(c.storedCode));
        EXPECT_EQ(component.gRet住所, QString::fromUtf8(c.storedAddress));
        screen->Form_Unload();
    }
}

TEST_F(SearchScreen, EscapeFirstEmptiesTypedKanaThenClosesWithAnEmptyResult)
{
    // Results of an earlier use are set first, so the test can tell when they are cleared.
    component.gRet郵便番号 = QStringLiteral("5300001");
    component.gRet住所 = QStringLiteral("大阪府大阪市北区梅田");
    Load();
    screen->cmb都道府県->setFocus();
    Press(Qt::Key_6);
    ASSERT_EQ(screen->buf都道府県, QStringLiteral("ｵ"));

    // The first Escape only empties the type-ahead buffer; the screen stays open and the results
    // are untouched.
    Press(Qt::Key_Escape);
    EXPECT_EQ(screen->buf都道府県, QString());
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(component.gRet郵便番号, QStringLiteral("5300001"));

    Press(Qt::Key_Escape);
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(component.gRet郵便番号, QString());
    EXPECT_EQ(component.gRet住所, QString());
}

TEST_F(SearchScreen, CloseButtonsAndEscapeLeaveAnEmptyResult)
{
    // The close button, Escape in the street-number box, and closing the window itself.
    const std::function<void(postal::FmZovazu&)> closers[] = {
        [](postal::FmZovazu& s) { QTest::mouseClick(s.cmd閉じる, Qt::LeftButton); },
        [](postal::FmZovazu& s) {
            s.TXT番地->setFocus();
            Press(Qt::Key_Escape);
        },
        [](postal::FmZovazu& s) { s.close(); },
    };
    for (const auto& close : closers) {
        // Reset before every Load, so each way out must clear them on its own.
        component.gRet郵便番号 = QStringLiteral("5300001");
        component.gRet住所 = QStringLiteral("大阪府大阪市北区梅田");
        Load();
        close(*screen);
        EXPECT_FALSE(screen->isVisible());
        EXPECT_EQ(component.gRet郵便番号, QString());
        EXPECT_EQ(component.gRet住所, QString());
        screen->Form_Unload();
    }
}

// Each function key shown under a button does what the button does, from whichever field the user is
// in: the screen ends in the same state and hands back the same result.
TEST_F(SearchScreen, EveryFunctionKeyDoesWhatTheButtonAboveItDoes)
{
    // Everything a user could see or get back afterwards; the defaulted == compares every field,
    // so any difference between key and button fails.
    struct Outcome {
        bool open = false;
        QString code;
        QString address;
        int rows = 0;
        QString codeBox;
        // Held as an accessible name, since each run builds a new screen and widget pointers would
        // never match.
        QString focus;
        bool operator==(const Outcome&) const = default;
    };
    const struct {
        Qt::Key key;
        // Pointer to the FmZovazu member holding the button, so one table drives both the click
        // and the key.
        QPushButton* postal::FmZovazu::*button;
        const char* reading; // typed into the reading box for the city
    } cases[] = {
        { Qt::Key_F5, &postal::FmZovazu::cmd検索, "ｳﾒﾀﾞ" },
        { Qt::Key_F9, &postal::FmZovazu::cmdクリア, "" },
        { Qt::Key_F10, &postal::FmZovazu::cmd選択, "" },
        { Qt::Key_Escape, &postal::FmZovazu::cmd閉じる, "" },
    };
    // Builds a fresh screen each time, so the button run and the key run start alike: 5300001
    // found, maybe a reading set, and 1-2-3 typed into the focused street-number box.
    const auto run = [this](const auto& c, bool byKey) {
        Load();
        TypeCode(QStringLiteral("5300001"));
        screen->TXT町名かな->setText(QString::fromUtf8(c.reading));
        screen->TXT番地->setFocus();
        QTest::keyClicks(screen->TXT番地, QStringLiteral("1-2-3"));
        if (byKey)
            Press(c.key);
        else
            (*screen.*c.button)->click();
        Outcome outcome { screen->isVisible(), component.gRet郵便番号, component.gRet住所, GridRows(),
            screen->TXT郵便番号->text() };
        // The focus is recorded only while the screen is open.
        if (outcome.open && QApplication::focusWidget())
            outcome.focus = QApplication::focusWidget()->accessibleName();
        screen->Form_Unload();
        return outcome;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // A marker result before each run, so a path that clears the result differs from one that
        // leaves it.
        component.gRet郵便番号 = QStringLiteral("前の結果");
        const Outcome byButton = run(c, false);
        component.gRet郵便番号 = QStringLiteral("前の結果");
        EXPECT_EQ(run(c, true), byButton);
    }
    // F10 stands under 選択: it chooses the row and hands it back.
    component.gRet郵便番号.clear();
    // cases[2] is F10; the result is cleared first, so the values below come from the choice.
    const Outcome chosen = run(cases[2], true);
    EXPECT_FALSE(chosen.open);
    EXPECT_EQ(chosen.code, QStringLiteral("5300001"));
    EXPECT_EQ(chosen.address, QStringLiteral("大阪府大阪市北区梅田1-2-3"));
}

// Tab reads the screen as it is laid out: the address frame at the left, the buttons and the reading
// frame at the right, the results below; Shift+Tab goes back the same way.
TEST_F(SearchScreen, TabFollowsTheScreenAsItReads)
{
    // Accessible names in focus order; the forward walk from the code box must give this chain,
    // and Shift+Tab its reverse.
    const std::string chain = "郵便番号 > 都道府県 > 区市町村 > 町名 > 番地 > 検索 > クリア > 選択 > 閉じる "
                              "> 区市町村かな > 町名かな > "
                              "検索結果";
    Load();
    TypeCode(QStringLiteral("530"));
    screen->TXT郵便番号->setFocus();
    EXPECT_EQ(testing_support::TabWalk(), chain);
    EXPECT_EQ(testing_support::TabWalk(true), testing_support::Backwards(chain));
}

TEST_F(SearchScreen, F9ClearsTheScreenAndGoesToThePrefecture)
{
    Load();
    TypeCode(QStringLiteral("5300001"));
    screen->TXT番地->setText(QStringLiteral("1"));
    screen->TXT市町村かな->setText(QStringLiteral("ｵｵ"));
    screen->TXT番地->setFocus();
    Press(Qt::Key_F9);

    // Unlike a search, clearing leaves no empty row: the grid has none at all.
    EXPECT_EQ(GridRows(), 0);
    for (QLineEdit* box : std::initializer_list<QLineEdit*> {
             screen->TXT郵便番号, screen->TXT番地, screen->TXT市町村かな, screen->TXT町名かな })
        EXPECT_EQ(box->text(), QString()) << box->objectName().toStdString();
    EXPECT_EQ(screen->cmb都道府県->text(), QString());
    // The prefecture list keeps its 47 entries while the city and town lists are emptied.
    EXPECT_EQ(screen->cmb都道府県->count(), 47);
    EXPECT_EQ(screen->cmb市町村->count(), 0);
    EXPECT_EQ(screen->cmb町名->count(), 0);
    EXPECT_EQ(screen->cmb市町村->text(), QString());
    EXPECT_EQ(screen->cmb町名->text(), QString());
    EXPECT_TRUE(screen->cmb都道府県->hasFocus());
}

TEST_F(SearchScreen, ComboKeysMoveTheFocusAndEmptyTheBuffer)
{
    Load();
    struct Move {
        ui::ComboBox* from;
        Qt::Key key;
        QWidget* to;
    };
    // Each move first types 6 into the combo so its buffer is not empty, then checks that the key
    // moves the focus and empties all three buffers.
    const Move moves[] = {
        { screen->cmb都道府県, Qt::Key_Return, screen->cmb市町村 },
        { screen->cmb都道府県, Qt::Key_Down, screen->cmb市町村 },
        { screen->cmb都道府県, Qt::Key_Up, screen->TXT郵便番号 },
        { screen->cmb市町村, Qt::Key_Return, screen->cmb町名 },
        { screen->cmb市町村, Qt::Key_Up, screen->cmb都道府県 },
        { screen->cmb町名, Qt::Key_Down, screen->TXT番地 },
        { screen->cmb町名, Qt::Key_Up, screen->cmb市町村 },
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.from->objectName().toStdString() + " " + std::to_string(m.key));
        m.from->setFocus();
        Press(Qt::Key_6);
        Press(m.key);
        EXPECT_TRUE(m.to->hasFocus());
        EXPECT_EQ(screen->buf都道府県 + screen->buf市町村 + screen->buf町名, QString());
    }
    // Return in the last reading box wraps round to the code box.
    screen->TXT町名かな->setFocus();
    Press(Qt::Key_Return);
    EXPECT_TRUE(screen->TXT郵便番号->hasFocus());
}

TEST_F(SearchScreen, EveryControlCarriesAnAccessibleName)
{
    Load();
    for (QWidget* widget : screen->findChildren<QWidget*>()) {
        // Qt's own parts of the grid carry names of their own.
        if (widget->objectName().isEmpty() || widget->objectName().startsWith(QStringLiteral("qt_")))
            continue;
        EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();
    }
    // Spot checks on names that the tab-order chain also uses.
    EXPECT_EQ(screen->TXT郵便番号->accessibleName(), QStringLiteral("郵便番号"));
    EXPECT_EQ(screen->cmb町名->accessibleName(), QStringLiteral("町名"));
    EXPECT_EQ(screen->cmd選択->accessibleName(), QStringLiteral("選択"));
}

TEST_F(SearchScreen, EveryCaptionAndValueFitsItsControlWithTheProgramsFont)
{
    testing_support::ProgramFont font;
    Load();
    // A search first, so the grid's values are checked along with the captions.
    TypeCode(QStringLiteral("5300001"));
    ASSERT_GT(GridRows(), 0);
    const QStringList clipped = testing_support::ClippedTexts(screen.get());
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char('\n')).toStdString();
}

// A dictionary that cannot be read is told: the grid then still shows the last answer, never an empty one
// as if the code did not exist.
TEST_F(SearchScreen, ASearchThatCannotReadTheDictionaryIsTold)
{
    Load();
    TypeCode(QStringLiteral("5300001"));
    ASSERT_EQ(GridRows(), 2);
    {
        // The inner scope closes the file before the search reads it.
        QFile file(dictionary);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(24); // from the change counter on: the engine reads the file afresh and finds no database
        // Overwrites every byte after the first 24 with one fixed filler, keeping the file's size.
        file.write(QByteArray(file.size() - 24, '\x5a'));
    }
    // Exactly one message is expected: the screen's fixed sentence, then a cause.
    const QStringList told = AnswerBoxesWhile([this] { TypeCode(QStringLiteral("1000001")); });
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("郵便番号辞書を検索できませんでした。")))
        << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("原因: "))) << told[0].toStdString();
    // The searching message is hidden again although the search failed.
    EXPECT_TRUE(screen->Msg検索->isHidden());
}

// A name typed ahead that cannot be looked up is told, and the grid keeps its rows: the town list must not
// take the failure for "no such town", which empties the grid.
TEST_F(SearchScreen, ATypeAheadThatCannotReadItsListIsToldAndTheGridStays)
{
    postal_test::SetHomeArea(folder.dataDb(), QStringLiteral("大阪府大阪市北区"), true);
    Load();
    const int rows = GridRows();
    ASSERT_GT(rows, 100);
    // Dropped through a separate connection while the screen's own stays open.
    db::Database::open(dictionary)->execute(QStringLiteral("drop table 町名"));

    screen->cmb町名->setFocus();
    // 4 is ｳ on the kana layout; the town lookup fails and its message is answered.
    const QStringList told = AnswerBoxesWhile([] { Type(QStringLiteral("4")); });
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("郵便番号辞書を検索できませんでした。")))
        << told[0].toStdString();
    // The grid keeps its rows, the buffer empties and the screen stays open.
    EXPECT_EQ(GridRows(), rows);
    EXPECT_EQ(screen->buf町名, QString());
    EXPECT_TRUE(screen->isVisible());
}

} // namespace
