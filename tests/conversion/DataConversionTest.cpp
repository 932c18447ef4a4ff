/*
 * Tests the screen that merges an old-format data file, placed under a fixed name in the data
 * folder, into the current data database. Each test gets a fresh program folder whose data and
 * work databases are opened into the global app state, copies an old-format fixture into place,
 * opens the screen and clicks its run button. The scripted presenter records every message box so
 * the tests can check its text, icon, details and owner. Helpers turn tables into sorted,
 * pipe-joined text rows, so whole tables can be compared before and after a run. The tests cover
 * the screen's layout, key-based merging over seeded rows, a second run, a failing step,
 * unreadable files, the slip counter and slips kept out because their numbers clash.
 */
#include "conversion/DataConversion.h"
#include "core/ModZaziz.h"
#include "core/Msg.h"
#include "platform/ui/Twips.h"
#include "support/Fixtures.h"
#include "support/ScriptedPresenter.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// Readable failures when texts are compared.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using Screen = conversion::Frmデータ変換;
using testing_support::fileState;

// The sources hold their Japanese literals as UTF-8 bytes, so every text passes through here
// before it is compared with widget or database text.
QString T(const char* text)
{
    return QString::fromUtf8(text);
}

// Fixture files live in the jet subfolder of the configured fixtures folder; the name is appended
// unchanged.
QString Fixture(const char* name)
{
    return QStringLiteral(ZAZIZ_FIXTURES_DIR "/jet/") + T(name);
}

core::MessageBoxRequest Notice(const char* text)
{
    // Expected message boxes are built from the same catalogue entry the screen uses, with only
    // the text swapped in, so a comparison also covers title, icon and buttons; the lookup result
    // is dereferenced, so that entry must exist.
    return *core::MessageFor(T("その他"), T("メッセージ"), T(text));
}

// The texts a label shows whenever it is painted, each change once.
class PaintedTexts : public QObject {
public:
    // Watching paints rather than setText calls records only the texts the user could actually
    // have seen while the run went on.
    explicit PaintedTexts(QLabel* label)
        : label_(label)
    {
        label->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A repaint with unchanged text is skipped, so paints showing A, A, B, A record A, B, A.
        if (event->type() == QEvent::Paint && (texts.isEmpty() || texts.last() != label_->text()))
            texts << label_->text();
        // Returning false lets the label paint normally.
        return false;
    }
    QStringList texts;

private:
    QLabel* label_;
};

class DataConversionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts from the shipped databases of its own temporary folder, so no test
        // sees rows another one wrote.
        core::app().paths = core::DecideLocations(folder.path(), false);
        core::app().dbData = db::Database::open(folder.dataDb());
        core::app().dbWork = db::Database::open(folder.workDb());
    }

    void TearDown() override
    {
        // The screen is deleted before the databases are closed; deleting a null pointer does
        // nothing when no screen was opened or it already closed.
        delete screen.data();
        core::app().dbData.reset();
        core::app().dbWork.reset();
        // Clearing the paths leaves no global state behind for the next test.
        core::app().paths = {};
    }

    static db::Database& data() { return *core::app().dbData; }

    QString oldPath() const { return folder.dataFolder() + T("ZazizData.mdb"); }

    void placeOld(const char* fixture) const
    {
        // QFile::copy does not overwrite an existing file, so any earlier old file must go first
        // or the new fixture would not be placed.
        QFile::remove(oldPath());
        ASSERT_TRUE(QFile::copy(Fixture(fixture), oldPath())) << fixture;
    }

    void open()
    {
        // Deleting first makes Open build a fresh instance instead of handing back the one already
        // open; processing events lets it show before it is used.
        delete screen.data();
        screen = Screen::Open(nullptr);
        QApplication::processEvents();
    }

    void run()
    {
        // A screen that is already open is reused, so a second run in a test clicks the same
        // screen and its label keeps the previous run's state.
        if (!screen)
            open();
        QTest::mouseClick(screen->cmd実行, Qt::LeftButton);
    }

    // The rows of the current data database that a conversion may change, as the user reads them.
    static QStringList Rows(const char* table)
    {
        // Each row becomes its fields in the recordset's order joined by '|', with NULL written as
        // "NULL" and date-times in one fixed format; sorting makes the result independent of
        // storage order. The table name is pasted into the SQL, so only the test's own literals
        // may be passed.
        QStringList rows;
        auto rs = data().openRecordset(T("select * from %1").arg(T(table)));
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            QStringList values;
            for (const QString& name : rs->fieldNames()) {
                const QVariant value = rs->field(name);
                values << (value.isNull() ? T("NULL")
                        : value.metaType().id() == QMetaType::QDateTime
                        ? value.toDateTime().toString(T("yyyy/MM/dd HH:mm:ss"))
                        : value.toString());
            }
            rows << values.join(QLatin1Char('|'));
        }
        rows.sort();
        return rows;
    }

    static QStringList AllRows()
    {
        QStringList rows;
        // One string per table, "name:" followed by its rows on separate lines, covering the six
        // tables a conversion can touch.
        for (const char* table :
            { "自社情報", "顧客マスタ", "商品マスタ", "コードマスタ", "顧客元帳ヘッダ", "顧客元帳" })
            rows << T(table) + T(":") + Rows(table).join(T("\n"));
        return rows;
    }

    static QString Value(const QString& sql)
    {
        // Formatted exactly like Rows so expectations use one notation for NULL and dates.
        const QVariant value = data().scalar(sql);
        if (value.isNull())
            return T("NULL");
        if (value.metaType().id() == QMetaType::QDateTime)
            return value.toDateTime().toString(T("yyyy/MM/dd HH:mm:ss"));
        return value.toString();
    }

    // Slip lines by their key and product: customer, date and time, number, kind, line, product.
    static QStringList Lines()
    {
        // Only the six key and product columns are kept, so other line columns can change without
        // affecting these comparisons.
        QStringList lines;
        auto rs = data().openRecordset(T("select * from 顧客元帳"));
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            lines << QStringList { rs->text(T("顧客名")),
                rs->field(T("日付")).toDateTime().toString(T("yyyy/MM/dd HH:mm:ss")), rs->text(T("伝票番号")),
                rs->text(T("伝票区分")), rs->text(T("行番号")), rs->text(T("品名")) }
                         .join(QLatin1Char('|'));
        lines.sort();
        return lines;
    }

    // What the current release already holds when the user converts.
    static void SeedCurrent()
    {
        // Seeded to give the merge each case: 梅田商店 in both files with other values, 京都商店 and slip
        // 16 only in the current data, renamed 担当 codes 02 and 03, and slip 15 with lines under
        // two customers and two days.
        const char* statements[] = {
            "delete * from 自社情報", // the user's own row in place of the shipped one
            "insert into 自社情報 (自社名, 顧客リンクアプリ, 承認地域, 取扱票文字色A, 画面自社名サイズ, "
            "Version) "
            "values ('新梅田', 'Wexa', '北区', 123456, 18, '2.02')",
            "insert into 顧客マスタ (顧客名, 郵便番号, 住所, 電話番号, ふりがな, 敬称) values "
            "('梅田商店', '530-9999', '古い住所', null, 'ｳﾒﾀﾞ', '御中')",
            "insert into 顧客マスタ (顧客名, 郵便番号, 住所, 電話番号, ふりがな, 敬称) values "
            "('京都商店', '600-0001', '京都市', '075', 'ｷｮｳﾄ', '様')",
            // What a key quoted carelessly would reach instead of O'Hara商会.
            "insert into 顧客マスタ (顧客名, 住所, ふりがな, 敬称) values ('OHara商会', '別の会社', 'ｵﾊﾗ', "
            "'殿')",
            "insert into 商品マスタ (品名, 単位, 単価, 非課税, ふりがな) values ('切手', '枚', 80, False, "
            "'ｷｯﾃ')",
            "insert into 商品マスタ (品名, 単位, 単価, 非課税, ふりがな) values ('はがき', '枚', 63, True, "
            "'ﾊｶﾞｷ')",
            "update コードマスタ set sname = '佐藤' where kcode = '担当' and code = '02'",
            "update コードマスタ set sname = '鈴木' where kcode = '担当' and code = '03'",
            "insert into 顧客元帳ヘッダ (伝票番号, 日付, 担当, 顧客名, 合計, 特殊取扱) values "
            "(15, #2003/05/09#, '佐藤', '梅田商店', 999, '速達')",
            "insert into 顧客元帳ヘッダ (伝票番号, 日付, 顧客名, 合計) values (16, #2004/01/05#, '京都商店', "
            "100)",
            // The same slip as the old 3 (same customer and day), stored again in this release.
            "insert into 顧客元帳ヘッダ (伝票番号, 日付, 担当, 顧客名, 合計, 特殊取扱) values "
            "(3, #2003/06/01#, '佐藤', 'O''Hara商会', 300, '速達')",
            "insert into 顧客元帳 (顧客名, 日付, 伝票番号, 伝票区分, 行番号, 品名) values "
            "('梅田商店', #2003/05/09#, 15, 0, 0, 'みかん')",
            "insert into 顧客元帳 (顧客名, 日付, 伝票番号, 伝票区分, 行番号, 品名, 金額) values "
            "('梅田商店', #2003/05/10#, 15, 0, 1, '古い切手', 1)",
            "insert into 顧客元帳 (顧客名, 日付, 伝票番号, 伝票区分, 行番号, 品名) values "
            "('難波商店', #2003/05/10#, 15, 0, 0, '別の客')",
            "insert into 顧客元帳 (顧客名, 日付, 伝票番号, 伝票区分, 行番号, 品名) values "
            "('O''Hara商会', #2003/06/01 00:00:00#, 3, 0, 0, '時刻なし')",
        };
        // Run in order: the settings row is deleted before the user's row is inserted, so the
        // table ends with exactly one row.
        for (const char* sql : statements)
            data().execute(T(sql));
    }

    testing_support::ProgramFolder folder;
    test::ScriptedPresenter presenter;
    // A QPointer becomes null once the screen is destroyed, which is how the tests notice that 閉じる
    // unloaded it.
    QPointer<Screen> screen;
};

TEST_F(DataConversionTest, TheScreenShowsItsTextsAtTheirPlacesAndEveryControlIsNamed)
{
    open();
    EXPECT_EQ(screen->windowTitle(), T("データ変換"));
    EXPECT_FALSE(screen->isModal());
    EXPECT_EQ(screen->Label1->text(), T("データ変換  Access97 →Access2000"));
    EXPECT_EQ(screen->Lbl説明->text(),
        T("アクセス97からアクセス2000へのデータ変換を行います。\r\n"
          "旧形式のアクセス97のデータはアクセス2000と同じデータフォルダに置いてください。\r\n"
          "　Zaziz Ver 2.00 "
          "より以前から使用している場合は「実行」ボタンを押してデータ変換を行ってください。\r\n"
          "　Zaziz を新規で使用する場合はデータ変換の必要はありません。"));
    EXPECT_EQ(screen->cmd実行->text(), T("実　行"));
    EXPECT_EQ(screen->cmd閉じる->text(), T("閉じる"));
    EXPECT_EQ(screen->cmd閉じる->toolTip(), T("データ変換フォームを閉じます。"));
    // Places are given in twips and converted one coordinate at a time through ui::Twips, the same
    // conversion the screen's layout is expected to use.
    const std::pair<QWidget*, QRect> places[] = {
        { screen->pnlTitle, { 1380, 180, 4155, 555 } },
        { screen->Lbl説明, { 360, 840, 6375, 1455 } },
        { screen->cmd実行, { 4140, 2400, 1035, 945 } },
        { screen->cmd閉じる, { 6060, 2400, 795, 945 } },
    };
    for (const auto& [widget, twips] : places)
        EXPECT_EQ(widget->geometry(),
            QRect(ui::Twips(twips.x()), ui::Twips(twips.y()), ui::Twips(twips.width()),
                ui::Twips(twips.height())))
            << widget->objectName().toStdString();
    EXPECT_TRUE(screen->pnlTitle->isAncestorOf(screen->Label1));
    // Every child widget, not only the listed ones, must carry an accessible name.
    for (QWidget* widget : screen->findChildren<QWidget*>())
        EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();

    // One instance: opening again brings the same screen; 閉じる unloads it.
    QPointer<Screen> first = screen;
    // While the screen is open, Open returns the existing instance instead of a second one.
    EXPECT_EQ(Screen::Open(nullptr), first.data());
    QTest::mouseClick(screen->cmd閉じる, Qt::LeftButton);
    // Events are processed before the check so a deferred deletion can complete.
    QApplication::processEvents();
    EXPECT_TRUE(first.isNull());
}

// Completion notice when only slip 15 is kept out; it is expected after both the first and the
// second run.
const char* const KeptSlip15
    = "コンバートが終了しました。\n\n次の番号の伝票は、今のデータにも同じ番号で顧客名か日付の違う"
      "伝票があるため取り込まず、今の伝票をそのまま残しました。\n伝票番号: 15";

// The same rows in an Access 97 and an Access 2000 file.
class DataConversionMergeTest : public DataConversionTest,
                                public ::testing::WithParamInterface<const char*> { };

TEST_P(DataConversionMergeTest, OldRowsAreMergedOverTheCurrentOnesByTheirKeys)
{
    SeedCurrent();
    placeOld(GetParam());
    open();
    // The watcher is installed after open, so the initial explanation may or may not be recorded;
    // the first text is dropped below only if it is that explanation.
    PaintedTexts painted(screen->Lbl説明);
    run();

    ASSERT_EQ(presenter.messages.size(), 1u) << presenter.texts().join(T("\n")).toStdString();
    EXPECT_EQ(presenter.messages[0].request, Notice(KeptSlip15));
    EXPECT_EQ(presenter.messages[0].owner, screen.data());
    presenter.messages.clear();
    EXPECT_EQ(screen->Lbl説明->text(), QString());
    // Empty texts appear when the label is cleared between steps and are not part of the progress
    // sequence.
    painted.texts.removeAll(T(""));
    if (!painted.texts.isEmpty() && painted.texts.first().startsWith(T("アクセス97")))
        painted.texts.removeFirst();
    EXPECT_EQ(painted.texts,
        QStringList({ T("旧形式のデータを読み込んでいます････"), T("自社情報を変換しています････"),
            T("顧客情報を変換しています････"), T("商品情報を変換しています････"),
            T("コード表を変換しています････"), T("元帳ヘッダをコンバートしています････"),
            T("元帳をコンバートしています････") }));

    // Slip 3 is the same slip in both (customer and day agree): the old one replaces it whole, header
    // values (NULL included) and lines.
    EXPECT_EQ(Value(T("select 担当 from 顧客元帳ヘッダ where 伝票番号 = 3")), T("NULL"));
    EXPECT_EQ(Value(T("select 合計 from 顧客元帳ヘッダ where 伝票番号 = 3")), T("525"));
    EXPECT_EQ(Value(T("select 特殊取扱 from 顧客元帳ヘッダ where 伝票番号 = 3")), T("NULL"));
    EXPECT_EQ(Value(T("select 日付 from 顧客元帳ヘッダ where 伝票番号 = 3")), T("2003/06/01 09:15:30"));
    // Slip 15 differs in its day: the current slip stays as it was, header and lines, and none of the old
    // slip's lines joins it.
    EXPECT_EQ(Value(T("select 日付 from 顧客元帳ヘッダ where 伝票番号 = 15")), T("2003/05/09 00:00:00"));
    EXPECT_EQ(Value(T("select 担当 from 顧客元帳ヘッダ where 伝票番号 = 15")), T("佐藤"));
    EXPECT_EQ(Value(T("select 合計 from 顧客元帳ヘッダ where 伝票番号 = 15")), T("999"));
    EXPECT_EQ(Value(T("select 特殊取扱 from 顧客元帳ヘッダ where 伝票番号 = 15")), T("速達"));
    EXPECT_EQ(Value(T("select 合計 from 顧客元帳ヘッダ where 伝票番号 = 16")), T("100"));
    // Three headers: 3 replaced, 15 kept, 16 present only in the current data.
    EXPECT_EQ(Value(T("select count(*) from 顧客元帳ヘッダ")), T("3"));
    // Slip 3's 時刻なし line is replaced by the old 切手 line, while all three current lines under 15,
    // including 難波商店's, remain untouched.
    EXPECT_EQ(Lines(),
        QStringList(
            { T("O'Hara商会|2003/06/01 09:15:30|3|0|0|切手"), T("梅田商店|2003/05/09 00:00:00|15|0|0|みかん"),
                T("梅田商店|2003/05/10 00:00:00|15|0|1|古い切手"),
                T("難波商店|2003/05/10 00:00:00|15|0|0|別の客") }));
    EXPECT_EQ(Value(T("select 金額 from 顧客元帳 where 伝票番号 = 3")), T("500"));
    EXPECT_EQ(Value(T("select ふりがな from 顧客元帳 where 伝票番号 = 3")), T("ｷｯﾃ"));

    // Masters: old customers over current ones or added; the old file has no 敬称, which stays.
    EXPECT_EQ(Rows("顧客マスタ"),
        QStringList({ T("O'Hara商会|100-0001|東京都千代田区1-1|NULL|ｵﾊﾗｼｮｳｶｲ|NULL|NULL"),
            T("OHara商会|NULL|別の会社|NULL|ｵﾊﾗ|殿|NULL"), T("京都商店|600-0001|京都市|075|ｷｮｳﾄ|様|NULL"),
            T("梅田商店|530-0001|大阪市北区梅田1-1|06-1111-1111|ｳﾒﾀﾞｼｮｳﾃﾝ|御中|NULL"),
            T("難波商店|NULL|大阪市中央区難波2-2|06-2222-2222|ﾅﾝﾊﾞｼｮｳﾃﾝ|NULL|NULL") }));
    // 切手 takes the old price 84 and 非課税 true, はがき exists only now and stays, りんご is added.
    EXPECT_EQ(Rows("商品マスタ"),
        QStringList({ T("はがき|枚|63|true|ﾊｶﾞｷ|false|NULL"), T("りんご|個|120.5|false|ﾘﾝｺﾞ|false|NULL"),
            T("切手|枚|84|true|ｷｯﾃ|false|NULL") })); // the old file knows no reduced rate
    // The shipped code table holds every position; the old names go into theirs.
    const std::pair<const char*, const char*> codes[] = {
        { "kcode = '単位' and code = '01'", "個" },
        { "kcode = '単位' and code = '02'", "枚" },
        { "kcode = '担当' and code = '01'", "山田" },
        { "kcode = '担当' and code = '02'", "NULL" },
        { "kcode = '担当' and code = '03'", "鈴木" },
    };
    // 担当 02 becomes NULL from the old file, overriding 佐藤.
    for (const auto& [where, name] : codes)
        EXPECT_EQ(Value(T("select sname from コードマスタ where %1").arg(T(where))), T(name)) << where;
    // Still 60 rows: the old names fill existing positions and add none.
    EXPECT_EQ(Value(T("select count(*) from コードマスタ")), T("60"));

    // Settings: the listed fields take the old values; what the old file lacks keeps its value.
    const std::pair<const char*, const char*> settings[] = {
        { "自社名", "旧梅田商店" },
        { "年号", "西暦" },
        { "税区分", "内税" },
        { "行端数", "切り上げ" },
        { "K770TopMargin", "1.5" },
        { "K770LeftMargin", "-0.5" },
        { "最大売伝番号", "20" },
        { "口座番号", "0000100012345" },
        { "顧客リンクアプリ", "NULL" },
        { "商品リンクアプリ", "Orbi" },
        { "商品リンクパス", "c:\\orbi.mdb" },
        { "YubinLocalEriaSw", "true" },
        { "Version", "1.50" },
        { "LastUpdate", "2000/04/01" },
        { "承認地域", "北区" },
        { "取扱票文字色A", "123456" },
        { "画面自社名サイズ", "18" },
    };
    for (const auto& [field, expected] : settings)
        EXPECT_EQ(Value(T("select %1 from 自社情報").arg(T(field))), T(expected)) << field;
    // The merge updates the existing settings row and never adds a second.
    EXPECT_EQ(Value(T("select count(*) from 自社情報")), T("1"));

    // A second run finds every row it wrote and changes nothing.
    const QStringList first = AllRows();
    // The second run still reports slip 15, because the clash is found again, but the table
    // contents compare equal.
    run();
    EXPECT_EQ(presenter.texts(), QStringList { T(KeptSlip15) });
    EXPECT_EQ(AllRows(), first);
}

INSTANTIATE_TEST_SUITE_P(OldFiles, DataConversionMergeTest,
    ::testing::Values("old_format_jet3.mdb", "old_format_jet4.mdb"),
    [](const ::testing::TestParamInfo<const char*>& info) {
        // Test names follow the parameter order: the jet3 file runs first as Access97.
        return info.index == 0 ? "Access97" : "Access2000";
    });

TEST_F(DataConversionTest, AnOldFileWithoutSettingsRowOrLedgerLeavesThoseAsTheyAre)
{
    SeedCurrent();
    const QStringList settingsBefore = Rows("自社情報");
    const QStringList headersBefore = Rows("顧客元帳ヘッダ");
    const QStringList linesBefore = Rows("顧客元帳");
    placeOld("old_format_empty_jet3.mdb");
    run();
    // Without a kept slip the notice is the short text without a period.
    EXPECT_EQ(presenter.texts(), QStringList { T("コンバートが終了しました") });
    EXPECT_EQ(Rows("自社情報"), settingsBefore);
    EXPECT_EQ(Rows("顧客元帳ヘッダ"), headersBefore);
    EXPECT_EQ(Rows("顧客元帳"), linesBefore);
    // This file still holds customers; O'Hara商会, absent from the seeded customers, now has the old
    // address, so the customer step ran.
    EXPECT_EQ(Value(T("select 住所 from 顧客マスタ where 顧客名 = 'O''Hara商会'")), T("東京都千代田区1-1"));

    // And an empty current settings table gets the old row as its first.
    data().execute(T("delete * from 自社情報"));
    placeOld("old_format_jet3.mdb");
    run();
    EXPECT_EQ(Rows("自社情報").size(), 1);
    EXPECT_EQ(Value(T("select 自社名 from 自社情報")), T("旧梅田商店"));
}

TEST_F(DataConversionTest, WithoutAnOldFileTheUserIsToldAndNothingChanges)
{
    SeedCurrent();
    // The file's state on disk is compared too, so the run must not even write to the database
    // file.
    const auto before = fileState(folder.dataDb());
    const QStringList rows = AllRows();
    run();
    ASSERT_EQ(presenter.messages.size(), 1u);
    EXPECT_EQ(presenter.messages[0].request, Notice("Access97のデータは見つかりませんでした。"));
    EXPECT_EQ(presenter.messages[0].owner, screen.data());
    EXPECT_EQ(fileState(folder.dataDb()), before);
    EXPECT_EQ(AllRows(), rows);
    // The explanation stays: nothing was run.
    EXPECT_TRUE(screen->Lbl説明->text().startsWith(T("アクセス97")));
}

TEST_F(DataConversionTest, AFailingStepIsReportedLeavesItsTableAsItWasAndStopsTheRun)
{
    SeedCurrent();
    // The product step first changes 切手 and then fails on りんご: the change of 切手 must be undone too.
    data().execute(T("create trigger refuse before insert on 商品マスタ when new.品名 = 'りんご' "
                     "begin select raise(abort, '商品を登録できません'); end"));
    const QStringList products = Rows("商品マスタ");
    const QStringList codes = Rows("コードマスタ");
    const QStringList lines = Rows("顧客元帳");
    placeOld("old_format_jet3.mdb");
    run();

    // Only the failure is shown; no completion notice follows it.
    ASSERT_EQ(presenter.messages.size(), 1u) << presenter.texts().join(T("\n")).toStdString();
    const QString text = presenter.messages[0].request.text;
    EXPECT_TRUE(text.contains(T("商品情報"))) << text.toStdString();
    // The engine's words wait in 詳細.
    EXPECT_TRUE(presenter.messages[0].request.details.contains(T("商品を登録できません")))
        << text.toStdString();
    EXPECT_EQ(presenter.messages[0].request.icon, core::MsgIcon::Exclamation);
    // Equal to the snapshot, so the whole step, including the earlier 切手 update, was rolled back.
    EXPECT_EQ(Rows("商品マスタ"), products);
    // The steps before it are merged, the ones after it have not run.
    EXPECT_EQ(Value(T("select count(*) from 顧客マスタ where 顧客名 = '難波商店'")), T("1"));
    // The code and ledger steps after the failing one did not run.
    EXPECT_EQ(Rows("コードマスタ"), codes);
    EXPECT_EQ(Rows("顧客元帳"), lines);
    EXPECT_EQ(screen->Lbl説明->text(), QString());
}

// The cause is named where the user reads it: a damaged file, a damaged table by its name, a format not
// known, a file of another program.
TEST_F(DataConversionTest, AnUnreadableOldFileIsToldClearlyAndChangesNothing)
{
    SeedCurrent();
    // Taken once before the loop, so every case must leave the file exactly as seeded, not merely
    // as the previous case left it.
    const auto before = fileState(folder.dataDb());
    const struct {
        const char* fixture;
        const char* cause;
    } cases[] = {
        { "truncated.mdb", "壊れています" },
        { "garbled.mdb", "壊れています" },
        { "random.mdb", "ではありません" },
        { "plain.mdb", "ではありません" },
        // Other programs' Access file, without any table of ours.
        { "jet4.mdb", "旧形式の Zaziz のデータではありません" },
        { "unsupported_format.mdb", "対応していません" },
        // A page of the old ledger's lines claims another owner: libmdb warns and reads none of them.
        { "damaged_owner.mdb", "テーブル「顧客元帳」が壊れています" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        placeOld(c.fixture);
        // Messages are cleared each case so exactly one message per file is checked; the same
        // screen is reused across cases.
        presenter.messages.clear();
        run();
        ASSERT_EQ(presenter.messages.size(), 1u);
        const QString text = presenter.messages[0].request.text;
        EXPECT_TRUE(text.contains(T("ZazizData.mdb"))) << text.toStdString();
        EXPECT_TRUE(text.contains(T("変更していません"))) << text.toStdString();
        EXPECT_TRUE(text.contains(T(c.cause))) << text.toStdString();
        // An unreadable file never also produces a completion notice.
        EXPECT_FALSE(presenter.texts().contains(T("コンバートが終了しました")));
        EXPECT_EQ(fileState(folder.dataDb()), before);
        EXPECT_EQ(screen->Lbl説明->text(), QString());
    }
}

TEST_F(DataConversionTest, TheSlipCounterKeepsTheLargerOfTheCurrentAndTheOldOne)
{
    // The first file's counter is 20, the second file's is empty.
    const struct {
        const char* fixture;
        const char* current;
        const char* expected;
    } cases[] = {
        { "old_format_jet3.mdb", "null", "20" },
        { "old_format_jet3.mdb", "''", "20" },
        { "old_format_jet3.mdb", "10", "20" },
        { "old_format_jet3.mdb", "25", "25" },
        { "old_format_slips_jet3.mdb", "30", "30" },
        { "old_format_slips_jet3.mdb", "null", "NULL" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " over " + c.current);
        // Settings are reset each case so the single row holds exactly that case's starting
        // counter.
        data().execute(T("delete * from 自社情報"));
        data().execute(
            T("insert into 自社情報 (自社名, 最大売伝番号) values ('新梅田', %1)").arg(T(c.current)));
        placeOld(c.fixture);
        presenter.messages.clear();
        run();
        EXPECT_EQ(presenter.texts(), QStringList { T("コンバートが終了しました") });
        EXPECT_EQ(Value(T("select 最大売伝番号 from 自社情報")), T(c.expected));
    }
}

TEST_F(DataConversionTest, OldSlipsUnderTheNumbersOfOtherCurrentSlipsAreKeptOutAndListedInShort)
{
    // Slips 101 to 124 are other slips of another customer; 125 is the old slip itself, with other figures.
    for (int number = 101; number <= 125; ++number) {
        // Numbers 101 to 124 belong to もみじ商店, so they clash with the old slips; 125 matches the
        // old slip's customer and day and is replaced.
        const QString customer = number == 125 ? T("さくら商店") : T("もみじ商店");
        data().execute(
            T("insert into 顧客元帳ヘッダ (伝票番号, 日付, 顧客名, 合計) values (%1, #2005/01/10#, "
              "'%2', 50)")
                .arg(number)
                .arg(customer));
        for (int line = 0; line < 2; ++line)
            data().execute(T("insert into 顧客元帳 (顧客名, 日付, 伝票番号, 伝票区分, 行番号, 品名) values "
                             "('%1', #2005/01/10#, %2, 0, %3, 'みかん')")
                               .arg(customer)
                               .arg(number)
                               .arg(line));
    }
    const auto others = [] {
        // 24 headers and 48 lines of もみじ商店 must survive, and no line of another customer may
        // appear under those numbers.
        return QStringList {
            Value(T("select count(*) from 顧客元帳ヘッダ where 顧客名 = 'もみじ商店' and 合計 = 50")),
            Value(T("select count(*) from 顧客元帳 where 顧客名 = 'もみじ商店' and 品名 = 'みかん'")),
            Value(T("select count(*) from 顧客元帳 where 顧客名 <> 'もみじ商店' and 伝票番号 < 125"))
        };
    };
    placeOld("old_format_slips_jet3.mdb");
    // Two passes show a repeat run reaches the same result and the same notice.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first run" : "second run");
        presenter.messages.clear();
        run();
        ASSERT_EQ(presenter.messages.size(), 1u);
        // Only the first 20 kept numbers are listed and the rest are counted: 24 kept minus 20
        // listed gives "ほか 4 件".
        EXPECT_EQ(presenter.messages[0].request,
            Notice(
                "コンバートが終了しました。\n\n次の番号の伝票は、今のデータにも同じ番号で顧客名か日付の違う伝"
                "票"
                "があるため取り込まず、今の伝票をそのまま残しました。\n伝票番号: "
                "101、102、103、104、105、106、107、108、109、110、111、112、113、114、115、116、117、118、"
                "119、120 ほか 4 件"));
        EXPECT_EQ(others(), QStringList({ T("24"), T("48"), T("0") }));
        // The old slip 125 replaced the current one whole: total 105 and a single りんご line instead
        // of two みかん lines.
        EXPECT_EQ(Value(T("select 合計 from 顧客元帳ヘッダ where 伝票番号 = 125")), T("105"));
        EXPECT_EQ(Value(T("select count(*) from 顧客元帳 where 伝票番号 = 125")), T("1"));
        EXPECT_EQ(Value(T("select 品名 from 顧客元帳 where 伝票番号 = 125")), T("りんご"));
    }
}

} // namespace
