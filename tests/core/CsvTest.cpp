/*
 * Tests CSV export and import. ExportCsv asks the scripted presenter for a save path and a file
 * type, then writes UTF-8 with a byte order mark or code page 932. Each file is read back through
 * ReadCsvFile so every field can be compared. Tricky supplies awkward values that both encodings
 * must carry intact, and a Shift_JIS misfit becomes UTF-8 only on a Yes. On the reading side,
 * CsvValue turns stored values into fields, ParseCsv splits text into records with their starting
 * lines, and DecodeCsv picks the encoding or names the first unreadable line.
 */
#include "core/Csv.h"
#include "support/CsvReader.h"
#include "support/ScriptedPresenter.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace core;
using testing_support::ReadCsvFile;

namespace {

QString T(const char* text)
{
    // Source literals are UTF-8, and fromUtf8 reads them as such whatever the locale.
    return QString::fromUtf8(text);
}

// Values that break careless writers: separators, quotes and line breaks inside fields, and the
// characters of code page 932 beyond plain Shift_JIS (①, ㈱, 髙) beside half-width kana.
CsvTable Tricky()
{
    // Rows count from zero; row 2, the ①番 row, is where a later test puts a character Shift_JIS
    // cannot hold.
    return { { T("名前"), T("備考"), T("金額") },
        {
            { T("山田, 太郎"), T("彼は \"社長\" です"), T("1200") },
            { T("複数行"), T("一行目\n二行目\r\n三行目"), T("-5") },
            { T("①番"), T("㈱髙島屋"), T("") },
            { T("ﾔﾏﾀﾞｼｮｳﾃﾝ"), T("\""), T(",") },
            { T(""), T(" 前後に空白 "), T("0.5") },
            { T("\"引用\"で始まる"), T("末尾に改行\n"), T("1234567") },
        } };
}

std::vector<QStringList> Records(const CsvTable& table)
{
    // The heading is the first record and the rows follow in order, as in the written file.
    std::vector<QStringList> records { table.heading };
    records.insert(records.end(), table.rows.begin(), table.rows.end());
    return records;
}

class CsvExportTest : public ::testing::Test {
protected:
    // Presses CSV出力 on an owner with the file type chosen; the file lands in the temporary folder.
    void exportAs(const CsvTable& table, const QString& filter)
    {
        // Queues the presenter's answers to the next save dialog: the path, then the chosen file
        // type.
        presenter.saveFiles.push_back(path);
        presenter.saveFilters.push_back(filter);
        // The title given becomes the dialog's suggested file name.
        ExportCsv(nullptr, T("売上一覧"), table);
    }

    QTemporaryDir dir;
    // Declared after dir, so the folder already exists when the path is built; a test may point it
    // elsewhere before exporting.
    QString path = dir.filePath(QStringLiteral("out.csv"));
    test::ScriptedPresenter presenter;
};

TEST_F(CsvExportTest, EveryFieldReadsBackInEitherEncoding)
{
    const struct {
        const QString& filter;
        const char* readAs;
        bool byteOrderMark;
    } cases[] = { { CsvUtf8Filter, "UTF-8", true }, { CsvShiftJisFilter, "windows-31j", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.readAs);
        exportAs(Tricky(), c.filter);
        const auto csv = ReadCsvFile(path, c.readAs);
        ASSERT_TRUE(csv.exists);
        EXPECT_TRUE(csv.decoded);
        EXPECT_EQ(csv.byteOrderMark, c.byteOrderMark);
        EXPECT_TRUE(csv.crlfLines);
        EXPECT_EQ(csv.records, Records(Tricky()));
        EXPECT_TRUE(presenter.messages.empty());
    }
    // The dialog offers both types, UTF-8 first, and suggests the title plus .csv.
    EXPECT_EQ(presenter.saveFileRequests.at(0).request.filter, CsvUtf8Filter + T(";;") + CsvShiftJisFilter);
    EXPECT_TRUE(presenter.saveFileRequests.at(0).request.path.endsWith(T("/売上一覧.csv")));
}

TEST_F(CsvExportTest, ShiftJisIsCodePage932AndOnlyFieldsThatNeedItAreQuoted)
{
    // A field is quoted only when it holds a comma or a quote, and a quote inside is doubled, so
    // q" is written as "q""".
    exportAs({ { T("a") }, { { T("①㈱髙ｱ") }, { T("x,y") }, { T("q\"") } } }, CsvShiftJisFilter);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // ① 87 40, ㈱ 87 8A, 髙 FB FC (Windows' own rows), half-width ｱ one byte B1.
    EXPECT_EQ(file.readAll(), QByteArray("a\r\n\x87\x40\x87\x8A\xFB\xFC\xB1\r\n\"x,y\"\r\n\"q\"\"\"\r\n"));
}

TEST_F(CsvExportTest, AShiftJisMisfitNamesItsRowAndWritesUtf8OnlyWhenTheUserAgrees)
{
    CsvTable table = Tricky();
    // The message counts data rows from one without the heading, so row index 2 is reported as 3
    // 行目.
    table.rows[2][1] = T("𠮷野家 本店");
    const struct {
        const char* name;
        MsgAnswer answer;
        bool written;
    } cases[] = { { "declined", MsgAnswer::No, false }, { "accepted", MsgAnswer::Yes, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        presenter.messages.clear();
        // This answer replies to the misfit question: No leaves no file, and Yes writes UTF-8 with
        // its mark.
        presenter.answers.push_back(c.answer);
        exportAs(table, CsvShiftJisFilter);
        ASSERT_EQ(presenter.messages.size(), 1u);
        const MessageBoxRequest& asked = presenter.messages[0].request;
        EXPECT_EQ(asked.text,
            T("3 行目の「𠮷野家 本店」にある「𠮷」は Shift_JIS では書き出せない文字です。\n"
              "Shift_JIS のファイルは作りませんでした。UTF-8 で書き出しますか？"));
        EXPECT_EQ(asked.buttons, MsgButtons::YesNo);
        const auto csv = ReadCsvFile(path, "UTF-8");
        EXPECT_EQ(csv.exists, c.written);
        if (c.written) {
            EXPECT_TRUE(csv.byteOrderMark);
            EXPECT_EQ(csv.records, Records(table));
        }
    }
}

TEST_F(CsvExportTest, CancelWritesNothingAndAFileThatCannotBeWrittenIsTold)
{
    // Cancelling the save dialog ends the export with no message and no file.
    presenter.saveFiles.push_back(std::nullopt);
    ExportCsv(nullptr, T("顧客情報"), Tricky());
    EXPECT_TRUE(presenter.messages.empty());
    EXPECT_FALSE(QFile::exists(path));

    // A folder that does not exist makes the write fail, which produces one message and leaves no
    // file.
    path = dir.filePath(QStringLiteral("no such folder/out.csv"));
    exportAs(Tricky(), CsvUtf8Filter);
    ASSERT_EQ(presenter.messages.size(), 1u);
    EXPECT_TRUE(presenter.messages[0].request.text.startsWith(T("CSV ファイルを保存できませんでした。")));
    EXPECT_FALSE(QFile::exists(path));
}

TEST(CsvValue, StoredValuesBecomePlainFields)
{
    // Doubles print with no grouping or exponent, booleans as 1 and 0, and a date-time only as its
    // yyyy/MM/dd date; null is empty.
    const struct {
        const char* name;
        QVariant value;
        const char* field;
    } cases[] = {
        { "null", QVariant(), "" },
        { "whole double", 1200.0, "1200" },
        { "fraction", 1234.5678, "1234.5678" },
        { "large sum, no grouping or exponent", 123456789012.0, "123456789012" },
        { "negative", -0.25, "-0.25" },
        { "integer", QVariant(qlonglong(1234567)), "1234567" },
        { "yes", true, "1" },
        { "no", false, "0" },
        { "date and time", QDateTime(QDate(2004, 3, 31), QTime(10, 5)), "2004/03/31" },
        { "text", T("㈱髙"), "㈱髙" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CsvValue(c.value), T(c.field));
    }
}

// The reader takes back every field the writer wrote, and counts a line break inside quotes as a line.
TEST(CsvRead, WhatTheWriterWritesReadsBackWithTheLineOfEachRecord)
{
    // Each line number is where a record starts. In Tricky, the second row's field spans three
    // lines, so the next record starts at 6. In the second text, a lone CR, LF or CRLF each ends a
    // line, an empty line is one empty field, and a trailing comma adds an empty field.
    const struct {
        const char* name;
        QString text;
        std::vector<QStringList> records;
        std::vector<int> lines;
    } cases[] = {
        { "the writer's own file", CsvText(Tricky()), Records(Tricky()), { 1, 2, 3, 6, 7, 8, 9 } },
        { "LF, CR and an empty line, the last line without its break", T("a,b\nc\r\"d\ne\"\r\n\r\nf,"),
            { { T("a"), T("b") }, { T("c") }, { T("d\ne") }, { T("") }, { T("f"), T("") } },
            { 1, 2, 3, 5, 6 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CsvRecords parsed = ParseCsv(c.text);
        EXPECT_FALSE(parsed.fault);
        std::vector<QStringList> records;
        std::vector<int> lines;
        for (const CsvRecord& record : parsed.records) {
            records.push_back(record.fields);
            lines.push_back(record.line);
        }
        EXPECT_EQ(records, c.records);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(CsvRead, UnicodeOrCodePage932IsRecognisedAndAnythingElseRefused)
{
    const struct {
        const char* name;
        QByteArray bytes;
        std::optional<QString> text;
        int unreadableLine = 0;
    } cases[] = {
        { "UTF-8 with its mark", QByteArray("\xEF\xBB\xBF") + T("①㈱髙ｱ").toUtf8(), T("①㈱髙ｱ") },
        { "UTF-8 without a mark", T("①㈱髙ｱ").toUtf8(), T("①㈱髙ｱ") },
        { "code page 932, IBM extensions", QByteArray("\x87\x40\x87\x8A\xFB\xFC\xFA\xB1\xB1"),
            T("①㈱髙﨑ｱ") },
        { "code page 932, NEC-selected IBM extensions", QByteArray("\x87\x40\x87\x8A\xEE\xE0\xED\x95"),
            T("①㈱髙﨑") },
        { "code page 932 cut off in a character", QByteArray("ab\r\ncd\ne\x82"), std::nullopt, 3 },
        { "the mark of UTF-8 before code page 932",
            QByteArray("\xEF\xBB\xBF"
                       "a\r\n\x87\x40"),
            std::nullopt, 2 },
        { "UTF-8 with a stray byte on its second line", T("あ\r\nい").toUtf8() + "\xFF", std::nullopt, 2 },
        { "UTF-16", QByteArray("\xFF\xFE\x41\x00", 4), std::nullopt, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedCsv decoded = DecodeCsv(c.bytes);
        EXPECT_EQ(decoded.text, c.text);
        EXPECT_EQ(decoded.unreadableLine, c.unreadableLine);
    }
}

} // namespace
