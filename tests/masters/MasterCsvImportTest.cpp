// CSV取込 on the customer and product masters, driven as a user drives it: the button, the file dialog,
// the preview and its buttons, on fresh copies of the shipped databases.
#include "core/ModZaziz.h"
#include "masters/CustomerMaster.h"
#include "masters/MasterTestSupport.h"
#include "masters/ProductMaster.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Fields.h"
#include "support/CsvReader.h"
#include "support/Fixtures.h"
#include "support/ScriptedPresenter.h"
#include "support/TextFits.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStringEncoder>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString T(const char* text)
{
    return QString::fromUtf8(text);
}

// What the preview showed, and how the user answered it.
struct Preview {
    bool shown = false;
    QString summary;
    QString unknown; // the line naming the columns left out; empty when there is none
    QStringList headings;
    QStringList lines; // the row headers: each row's line in the file
    std::vector<QStringList> rows;
    QStringList clipped;
};

// Answers the preview as soon as it is up, the way a user would, after noting what it shows. Polls while
// it lives, so a preview that never comes leaves nothing behind for the next test.
class PreviewAnswer {
public:
    explicit PreviewAnswer(std::function<void(QDialog&)> answer)
        : answer_(std::move(answer))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(5);
    }

    Preview seen;

private:
    void poll()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != T("CSV取込"))
            return;
        timer_.stop();
        note(*dialog);
        answer_(*dialog);
    }

    void note(QDialog& dialog)
    {
        seen.shown = true;
        seen.summary = dialog.findChild<QLabel*>(T("lblCSV取込"))->text();
        if (auto* unknown = dialog.findChild<QLabel*>(T("lbl取り込まない列")))
            seen.unknown = unknown->text();
        auto* table = dialog.findChild<QTableWidget*>(T("GridCSV取込"));
        for (int column = 0; column < table->columnCount(); ++column)
            seen.headings << table->horizontalHeaderItem(column)->text();
        for (int row = 0; row < table->rowCount(); ++row) {
            seen.lines << table->verticalHeaderItem(row)->text();
            QStringList cells;
            for (int column = 0; column < table->columnCount(); ++column)
                cells << table->item(row, column)->text();
            seen.rows.push_back(cells);
        }
        seen.clipped = testing_support::ClippedTexts(&dialog);
    }

    std::function<void(QDialog&)> answer_;
    QTimer timer_;
};

void ClickButton(QDialog& dialog, const char* name)
{
    QTest::mouseClick(dialog.findChild<QPushButton*>(T(name)), Qt::LeftButton);
}

// A key where the user's key goes: to the widget with the focus.
void PressKey(QDialog& dialog, Qt::Key key)
{
    QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, key);
}

enum class Encoding { Utf8WithBom, Utf8, Cp932 };

QByteArray Encoded(const QString& text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8WithBom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case Encoding::Utf8:
        return text.toUtf8();
    case Encoding::Cp932:
        break;
    }
    QStringEncoder encoder("windows-31j");
    QByteArray bytes = encoder.encode(text);
    EXPECT_FALSE(encoder.hasError());
    return bytes;
}

// Every row of a master in key order, each field as text and NULL as "NULL", to compare whole tables; the
// count of stores apart, which Revisions shows.
std::vector<QStringList> Dump(const char* table, const char* key)
{
    std::vector<QStringList> rows;
    auto rs = core::app().dbData->openRecordset(T("select * from %1 order by %2").arg(T(table), T(key)));
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        QStringList row;
        for (const QString& field : rs->fieldNames()) {
            if (field == T("変更回数"))
                continue;
            const QVariant value = rs->field(field);
            row << (value.isNull() ? T("NULL") : value.toString());
        }
        rows.push_back(row);
    }
    return rows;
}

class MasterCsvImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        masters_testing::OpenProgramOn(folder);
        data().execute(T("delete * from 顧客マスタ"));
        data().execute(T("delete * from 商品マスタ"));
    }

    void TearDown() override
    {
        customers.reset();
        products.reset();
        core::app().dbData.reset();
        core::app().dbWork.reset();
        core::app().paths = {};
    }

    static db::Database& data() { return *core::app().dbData; }

    masters::顧客情報& customerScreen()
    {
        if (!customers) {
            customers.reset(new masters::顧客情報(nullptr, {}, folder.path()));
            customers->show();
        }
        return *customers;
    }

    masters::Frm商品情報& productScreen()
    {
        if (!products) {
            products.reset(new masters::Frm商品情報(nullptr, {}));
            products->show();
        }
        return *products;
    }

    QString write(const QByteArray& bytes, const QString& name = T("取込.csv"))
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    // Clicks CSV取込 on a screen, picks the file in the dialog and answers the preview.
    Preview import(QWidget& screen, const QString& path, std::function<void(QDialog&)> answer)
    {
        presenter.files.push_back(path);
        PreviewAnswer preview(std::move(answer));
        QTest::mouseClick(screen.findChild<QPushButton*>(T("cmdCSV取込")), Qt::LeftButton);
        return preview.seen;
    }

    // The one message the import showed, or an empty text after several or none.
    QString onlyMessage() const
    {
        return presenter.messages.size() == 1 ? presenter.messages[0].request.text : QString();
    }

    testing_support::ProgramFolder folder;
    QTemporaryDir dir;
    test::ScriptedPresenter presenter;
    std::unique_ptr<masters::顧客情報> customers;
    std::unique_ptr<masters::Frm商品情報> products;
};

// Columns in an order of their own and one the master does not know; ①, 髙, ㈱, half-width kana, a comma,
// doubled quotes and a line break inside fields. The first record takes lines 2 and 3.
const char* const CustomerFile = "ふりがな,顧客名,住所,備考,電話番号,郵便番号,敬称\r\n"
                                 "ﾀｶｼﾏ,\"㈱髙島, 本社\",\"大阪市北区梅田1-1\n梅田ビル3階\",初回,06-1234-5678,"
                                 "530-0001,御中\r\n"
                                 "ｱｼｮｳﾃﾝ,\"\"\"あ\"\"商店①\",,,,,様\r\n";

TEST_F(MasterCsvImportTest, TheFixtureImportsInEveryEncodingAfterThePreview)
{
    const std::vector<QStringList> stored {
        { T("\"あ\"商店①"), T("NULL"), T("NULL"), T("NULL"), T("ｱｼｮｳﾃﾝ"), T("様") },
        { T("㈱髙島, 本社"), T("530-0001"), T("大阪市北区梅田1-1\n梅田ビル3階"), T("06-1234-5678"), T("ﾀｶｼﾏ"),
            T("御中") },
    };
    const std::pair<const char*, Encoding> encodings[] = { { "UTF-8 with BOM", Encoding::Utf8WithBom },
        { "UTF-8 without BOM", Encoding::Utf8 }, { "code page 932", Encoding::Cp932 } };
    for (const auto& [name, encoding] : encodings) {
        SCOPED_TRACE(name);
        data().execute(T("delete * from 顧客マスタ"));
        presenter.messages.clear();
        auto& screen = customerScreen();
        const Preview preview = import(screen, write(Encoded(T(CustomerFile), encoding)),
            [](QDialog& dialog) { ClickButton(dialog, "cmd取込"); });

        ASSERT_TRUE(preview.shown);
        EXPECT_EQ(preview.summary,
            T("「取込.csv」の 2 "
              "行を顧客情報に取り込みます。顧客名が同じ顧客情報は上書きし、空の欄は登録済みの"
              "内容のままにします。"));
        EXPECT_EQ(preview.unknown, T("次の列は顧客情報にないため、取り込みません: 備考"));
        EXPECT_EQ(preview.headings,
            QStringList({ T("ふりがな"), T("顧客名"), T("住所"), T("電話番号"), T("郵便番号"), T("敬称") }));
        EXPECT_EQ(preview.lines, QStringList({ T("2"), T("4") }));
        ASSERT_EQ(preview.rows.size(), 2u);
        EXPECT_EQ(preview.rows[0][2], T("大阪市北区梅田1-1↵梅田ビル3階"));
        EXPECT_EQ(preview.rows[1][1], T("\"あ\"商店①"));
        EXPECT_TRUE(preview.clipped.isEmpty()) << preview.clipped.join(u'\n').toStdString();

        EXPECT_EQ(Dump("顧客マスタ", "顧客名"), stored);
        EXPECT_EQ(onlyMessage(), T("顧客情報を取り込みました。追加 2 件、更新 0 件です。"));
        ASSERT_EQ(screen.Grid顧客マスタ->rowCount(), 2);
        EXPECT_EQ(screen.Grid顧客マスタ->value(0, masters::顧客情報::Col顧客名).toString(), T("\"あ\"商店①"));
        EXPECT_EQ(screen.Grid顧客マスタ->value(1, masters::顧客情報::Col住所).toString(),
            T("大阪市北区梅田1-1\n梅田ビル3階"));
    }
}

TEST_F(MasterCsvImportTest, CancellingTheFileDialogOrThePreviewStoresNothing)
{
    data().execute(T("insert into 顧客マスタ (顧客名, 住所) values ('㈱髙島, 本社', '堺市')"));
    const auto before = Dump("顧客マスタ", "顧客名");
    const QString path = write(Encoded(T(CustomerFile), Encoding::Utf8WithBom));
    auto& screen = customerScreen();
    const struct {
        const char* name;
        std::function<void(QDialog&)> answer;
    } cases[] = {
        { "キャンセル clicked", [](QDialog& dialog) { ClickButton(dialog, "cmdキャンセル"); } },
        { "Esc pressed", [](QDialog& dialog) { PressKey(dialog, Qt::Key_Escape); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(import(screen, path, c.answer).shown);
        EXPECT_EQ(Dump("顧客マスタ", "顧客名"), before);
    }
    presenter.files.push_back(std::nullopt); // the file dialog cancelled
    PreviewAnswer never([](QDialog& dialog) { ClickButton(dialog, "cmd取込"); });
    QTest::mouseClick(screen.cmdCSV取込, Qt::LeftButton);
    EXPECT_FALSE(never.seen.shown);
    EXPECT_EQ(Dump("顧客マスタ", "顧客名"), before);
    EXPECT_TRUE(presenter.messages.empty()) << presenter.texts().join(u'\n').toStdString();
    ASSERT_EQ(presenter.fileRequests.size(), 3u);
    EXPECT_EQ(presenter.fileRequests[0].request.filter, T("CSV (*.csv);;すべてのファイル (*)"));
}

// What CSV出力 writes, CSV取込 reads back into the same master: emptied and imported, the master is as
// it was; imported again over itself, every row is an update that changes nothing.
TEST_F(MasterCsvImportTest, ExportedFilesImportBackIntoTheSameMaster)
{
    const struct {
        const char* name;
        const char* table;
        const char* key;
        std::vector<const char*> inserts;
        std::function<QWidget&()> screen;
    } masters[] = {
        { "customers", "顧客マスタ", "顧客名",
            { "insert into 顧客マスタ (顧客名, 郵便番号, 住所, 電話番号, ふりがな, 敬称) values "
              "('㈱髙島, 本社', '530-0001', '大阪市北区梅田1-1\n梅田ビル3階', '06-1234-5678', 'ﾀｶｼﾏ', "
              "'御中')",
                "insert into 顧客マスタ (顧客名, ふりがな) values ('\"あ\"商店①', 'ｱｼｮｳﾃﾝ')" },
            [this]() -> QWidget& { return customerScreen(); } },
        { "products", "商品マスタ", "品名",
            { "insert into 商品マスタ (品名, 単位, 単価, 非課税, ふりがな, 軽減税率) values "
              "('緑茶 \"特上\"', '本', 1234.5678, 0, 'ﾘｮｸﾁｬ', 1)",
                "insert into 商品マスタ (品名, 単位, 単価, 非課税, ふりがな, 軽減税率) values "
                "('印紙, 200円', '枚', 200, 1, 'ｲﾝｼ', 0)",
                "insert into 商品マスタ (品名, 単価) values ('値引き', -0.1)" },
            [this]() -> QWidget& { return productScreen(); } },
    };
    for (const auto& m : masters) {
        for (const char* filter : { "CSV UTF-8 (*.csv)", "CSV Shift_JIS (*.csv)" }) {
            SCOPED_TRACE(std::string(m.name) + ", " + filter);
            data().execute(T("delete * from ") + T(m.table));
            for (const char* insert : m.inserts)
                data().execute(T(insert));
            const auto original = Dump(m.table, m.key);
            QWidget& screen = m.screen();
            const QString path = dir.filePath(T("書出し.csv"));
            presenter.saveFiles.push_back(path);
            presenter.saveFilters.push_back(T(filter));
            QTest::mouseClick(screen.findChild<QPushButton*>(T("cmdCSV出力")), Qt::LeftButton);
            const int rows = static_cast<int>(m.inserts.size());

            data().execute(T("delete * from ") + T(m.table));
            presenter.messages.clear();
            EXPECT_TRUE(
                import(screen, path, [](QDialog& dialog) { PressKey(dialog, Qt::Key_Return); }).shown);
            EXPECT_EQ(Dump(m.table, m.key), original);
            EXPECT_EQ(onlyMessage().section(u'。', 1), T("追加 %1 件、更新 0 件です。").arg(rows));

            presenter.messages.clear();
            import(screen, path, [](QDialog& dialog) { ClickButton(dialog, "cmd取込");
        });
        EXPECT_EQ(Dump(m.table, m.key), original);
        EXPECT_EQ(onlyMessage().section(u'。', 1), T("追加 0 件、更新 %1 件です。").arg(rows));
    }
}
} // namespace

// A text that a spreadsheet would take for a formula is written with the apostrophe that keeps it text
// there, and read back as it was typed; an apostrophe of the user's own stays, and numbers stay numbers.
TEST_F(MasterCsvImportTest, FormulaLikeTextsAreWrittenAsTextAndReadBackAsTyped)
{
    const struct {
        const char* stored;
        const char* written;
    } names[] = {
        { "=1+2", "'=1+2" },
        { "+81", "'+81" },
        { "-x", "'-x" },
        { "@SUM(A1)", "'@SUM(A1)" },
        { "\t字下げ", "'\t字下げ" },
        { "'引用", "'引用" },
        { "1+2=3", "1+2=3" },
    };
    for (const auto& name : names)
        data().execute(T("insert into 顧客マスタ (顧客名, 電話番号) values (%1, '+81-6-1234-5678')")
                           .arg(db::quote(T(name.stored))));
    data().execute(T("insert into 商品マスタ (品名, 単価) values ('値引き', -0.1)"));
    const auto customersBefore = Dump("顧客マスタ", "顧客名");
    const auto productsBefore = Dump("商品マスタ", "品名");
    const struct {
        const char* table;
        const char* key;
        std::function<QWidget&()> screen;
        std::vector<QStringList> before;
    } masters[] = {
        { "顧客マスタ", "顧客名", [this]() -> QWidget& { return customerScreen(); }, customersBefore },
        { "商品マスタ", "品名", [this]() -> QWidget& { return productScreen(); }, productsBefore },
    };
    for (const auto& m : masters) {
        SCOPED_TRACE(m.table);
        const QString path = dir.filePath(T("書出し.csv"));
        presenter.saveFiles.push_back(path);
        presenter.saveFilters.push_back(T("CSV UTF-8 (*.csv)"));
        QTest::mouseClick(m.screen().findChild<QPushButton*>(T("cmdCSV出力")), Qt::LeftButton);
        const auto csv = testing_support::ReadCsvFile(path, "UTF-8");
        ASSERT_GT(csv.records.size(), 1u);
        for (std::size_t row = 1; row < csv.records.size(); ++row) {
            const QStringList& record = csv.records[row];
            if (T(m.table) == T("商品マスタ")) {
                EXPECT_EQ(record.at(csv.records[0].indexOf(T("単価"))), T("-0.1"));
                continue;
            }
            const QString written = record.at(csv.records[0].indexOf(T("顧客名")));
            EXPECT_TRUE(std::any_of(std::begin(names), std::end(names), [&](const auto& name) {
                return written == T(name.written);
            })) << written.toStdString();
            EXPECT_EQ(record.at(csv.records[0].indexOf(T("電話番号"))), T("'+81-6-1234-5678"));
        }
        data().execute(T("delete * from ") + T(m.table));
        presenter.messages.clear();
        import(m.screen(), path, [](QDialog& dialog) { ClickButton(dialog, "cmd取込");
    });
    EXPECT_EQ(Dump(m.table, m.key), m.before);
}
}

// A byte-order mark where a record or a field starts (files joined together) is dropped, never stored;
// code page 932 is read whole with the NEC and IBM extensions, as Windows and other programs write them.
TEST_F(MasterCsvImportTest, MarksInsideTheFileAreDroppedAndEveryCodePage932CharacterIsRead)
{
    const QByteArray mark("\xEF\xBB\xBF");
    const struct {
        const char* name;
        QByteArray bytes;
        std::vector<QStringList> stored;
    } cases[] = {
        { "marks at a record and at a field",
            mark + T("顧客名,住所\r\n甲,京都\r\n").toUtf8() + mark + T("乙,").toUtf8() + mark
                + T("奈良\r\n").toUtf8(),
            { { T("乙"), T("NULL"), T("奈良"), T("NULL"), T("NULL"), T("NULL") },
                { T("甲"), T("NULL"), T("京都"), T("NULL"), T("NULL"), T("NULL") } } },
        { "code page 932 as Windows writes ①㈱髙﨑 (NEC-selected) and as IBM's table does",
            QByteArray("\x8C\xDA\x8B\x71\x96\xBC,\x8F\x5A\x8F\x8A\r\n"
                       "\x87\x40\x87\x8A\xEE\xE0\xED\x95,a\r\n\x87\x8A\xFB\xFC\xFA\xB1,b\r\n"),
            { { T("㈱髙﨑"), T("NULL"), T("b"), T("NULL"), T("NULL"), T("NULL") },
                { T("①㈱髙﨑"), T("NULL"), T("a"), T("NULL"), T("NULL"), T("NULL") } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        data().execute(T("delete * from 顧客マスタ"));
        presenter.messages.clear();
        EXPECT_TRUE(import(customerScreen(), write(c.bytes),
            [](QDialog& dialog) {
                ClickButton(dialog, "cmd取込");
            }).shown)
            << presenter.texts().join(u'\n').toStdString();
        EXPECT_EQ(Dump("顧客マスタ", "顧客名"), c.stored);
    }
}

// Each file is refused as a whole with the line of every fault (a quoted line break counts as a line), or
// with what keeps it from being read at all; the good rows around a fault are not stored either.
TEST_F(MasterCsvImportTest, AFileWithAFaultStoresNothingAndNamesTheLine)
{
    data().execute(
        T("insert into 商品マスタ (品名, 単価, 非課税, ふりがな) values ('緑茶', 100, 0, 'ﾘｮｸﾁｬ')"));
    const auto before = Dump("商品マスタ", "品名");
    const QString good = T("\"二行の\n品名\",300,0,ﾆｷﾞｮｳ\r\n緑茶,120,,\r\n");
    const QString tooLong = QString(101, QChar(0x9577));
    const struct {
        const char* name;
        QByteArray bytes;
        QString expected; // what the message says after its first line, or a part of a refusal
    } cases[] = {
        { "quote never closed",
            (T("品名,単価,非課税,ふりがな\r\n") + good + T("\"閉じない,200,0,ﾄｼﾞﾅｲ\r\n")).toUtf8(),
            T("5 行目: 引用符 \" で始まった欄が、引用符で閉じられていません。") },
        { "text after a closing quote",
            (T("品名,単価,非課税,ふりがな\r\n") + good + T("\"煎茶\"特上,200,0,ｾﾝﾁｬ\r\n")).toUtf8(),
            T("5 行目: 引用符 \" で囲んだ欄の後に、区切りのカンマを挟まずに文字が続いています。") },
        { "quote inside an unquoted field",
            (T("品名,単価,非課税,ふりがな\r\n") + good + T("煎茶\"特上,200,0,ｾﾝﾁｬ\r\n")).toUtf8(),
            T("5 行目: 引用符 \" で囲んでいない欄に引用符があります。引用符を含む欄は全体を \" で囲み、中の "
              "\" "
              "は \"\" と二つ重ねてください。") },
        { "price and tax mark that are no numbers, a name too long, a row too wide",
            (T("品名,単価,非課税,ふりがな\r\n") + good + T("煎茶,百円,はい,ｾﾝﾁｬ\r\n") + tooLong
                + T(",1,1,ﾅｶﾞｲ\r\n番茶,1e999,0,ﾊﾞﾝﾁｬ,余り\r\n"))
                .toUtf8(),
            T("5 行目: 「単価」の「百円」は数値ではありません。\n"
              "5 行目: 「非課税」の「はい」は読めません。1（はい）か 0（いいえ）で書いてください。\n"
              "6 行目: 「品名」は Shift_JIS で 40 バイト（全角で 20 文字）までですが、202 バイトあります。\n"
              "7 行目: 見出しは 4 列ですが、この行は 5 列あります。欄の中のカンマは、欄全体を \" "
              "で囲むと区切り"
              "になりません。") },
        { "row without a name", (T("品名,単価\r\n緑茶,150\r\n,200\r\n")).toUtf8(),
            T("3 行目: 「品名」が空です。") },
        { "no name column", (T("ふりがな,単価\r\nﾘｮｸﾁｬ,150\r\n")).toUtf8(),
            T("1 行目の見出しに「品名」の列がないため、取り込めません。") },
        { "name column twice", (T("品名,単価,品名\r\n緑茶,150,煎茶\r\n")).toUtf8(),
            T("見出しに「品名」が二つある") },
        { "empty file", QByteArray(), T("「取込.csv」は空です。") },
        { "UTF-16, neither UTF-8 nor Shift_JIS",
            QByteArray("\xFF\xFE", 2)
                + QByteArray(reinterpret_cast<const char*>(T("品名\r\n緑茶\r\n").utf16()), 2 * 7),
            T("「取込.csv」の 1 行目は UTF-8 でも Shift_JIS でもない文字コードで書かれているため") },
        { "code page 932 with a byte that is no character on line 3",
            QByteArray("\x95\x69\x96\xBC\r\n\x97\xCE\x92\x83\r\n\x85\x40\r\n"),
            T("「取込.csv」の 3 行目は UTF-8 でも Shift_JIS でもない文字コードで書かれているため") },
    };
    auto& screen = productScreen();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        presenter.messages.clear();
        const Preview preview
            = import(screen, write(c.bytes), [](QDialog& dialog) { ClickButton(dialog, "cmd取込"); });
        EXPECT_FALSE(preview.shown);
        EXPECT_EQ(Dump("商品マスタ", "品名"), before);
        ASSERT_EQ(presenter.messages.size(), 1u);
        const QString text = presenter.messages[0].request.text;
        if (text.startsWith(T("CSV ファイルに取り込めない行があるため、何も取り込みませんでした。")))
            EXPECT_EQ(text.section(T("\n\n"), 1), c.expected);
        else
            EXPECT_TRUE(text.contains(c.expected)) << text.toStdString();
    }
}

// An existing name is updated field by field: an empty cell or a missing column leaves the stored value,
// a new name is added as the screen's 登録 adds one (yes/no never NULL). The list then shows the whole
// master, whatever the search boxes held.
TEST_F(MasterCsvImportTest, AnExistingNameKeepsWhatItsEmptyCellsLeaveOut)
{
    data().execute(T("insert into 顧客マスタ (顧客名, 郵便番号, 住所, 電話番号, ふりがな, 敬称) values "
                     "('山田商店', '530-0001', '大阪市', '06-1111-1111', 'ﾔﾏﾀﾞ', '様')"));
    data().execute(T("insert into 商品マスタ (品名, 単位, 単価, 非課税, ふりがな, 軽減税率) values "
                     "('緑茶', '本', 500, 1, 'ﾘｮｸﾁｬ', 1)"));
    const struct {
        const char* name;
        std::function<QWidget&()> screen;
        const char* file;
        const char* table;
        const char* key;
        std::vector<QStringList> stored;
        std::function<int()> listed;
    } cases[] = {
        { "customers",
            [this]() -> QWidget& {
                customerScreen().txt顧客名->setText(T("山田"));
                return customerScreen();
            },
            "顧客名,住所,電話番号,敬称\r\n山田商店,,06-2222-2222,\r\n新規商会,京都市,,\r\n", "顧客マスタ",
            "顧客名",
            { { T("山田商店"), T("530-0001"), T("大阪市"), T("06-2222-2222"), T("ﾔﾏﾀﾞ"), T("様") },
                { T("新規商会"), T("NULL"), T("京都市"), T("NULL"), T("NULL"), T("NULL") } },
            [this] { return customerScreen().Grid顧客マスタ->rowCount(); } },
        { "products",
            [this]() -> QWidget& {
                productScreen().txt品名->setText(T("緑"));
                return productScreen();
            },
            "品名,単価,非課税\r\n緑茶,,0\r\n新茶,1.5,\r\n", "商品マスタ", "品名",
            { { T("新茶"), T("NULL"), T("1.5"), T("false"), T("NULL"), T("false") },
                { T("緑茶"), T("本"), T("500"), T("false"), T("ﾘｮｸﾁｬ"), T("true") } },
            [this] { return productScreen().Grid商品マスタ->rowCount(); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        presenter.messages.clear();
        QWidget& screen = c.screen();
        EXPECT_TRUE(import(screen, write(T(c.file).toUtf8()), [](QDialog& dialog) {
            ClickButton(dialog, "cmd取込");
        }).shown);
        EXPECT_EQ(Dump(c.table, c.key), c.stored);
        // Both rows count one store more, so that a list read before the import is not stored over it.
        EXPECT_EQ(core::app().dbData->scalar(T("select sum(変更回数) from %1").arg(T(c.table))).toInt(), 2);
        EXPECT_EQ(onlyMessage().section(u'。', 1), T("追加 1 件、更新 1 件です。"));
        EXPECT_EQ(c.listed(), 2);
    }
}

} // namespace
