/*
 * Checks that the CSV出力 button on each master screen writes the stored rows under a heading of
 * field names, once as UTF-8 and once as Shift_JIS. Each case clears its table, inserts rows
 * through SQL and opens its screen. The test then queues a save path and filter on the scripted
 * presenter before every click and reads the written file back with the matching decoder. The rows
 * hold commas, double quotes, a line break and characters outside plain JIS, so the compared
 * records also cover CSV quoting and encoding. The expected rows are not in insert order, so the
 * export does its own ordering.
 */
#include "core/ModZaziz.h"
#include "masters/CodeMaster.h"
#include "masters/CustomerMaster.h"
#include "masters/ProductMaster.h"
#include "support/CsvReader.h"
#include "support/Fixtures.h"
#include "support/ScriptedPresenter.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Builds a QString from a UTF-8 literal so the Japanese table names, field names and texts in this
// file reach Qt as written.
QString T(const char* text)
{
    return QString::fromUtf8(text);
}

// One master: the rows it is given, how its screen opens, and the file its CSV出力 must write.
struct MasterCase {
    // Label for SCOPED_TRACE and the start of each written file's name.
    const char* name;
    // Table emptied before the case's inserts, so the export holds only those rows.
    const char* table;
    // SQL run in order on the data database.
    std::vector<const char*> inserts;
    // Creates the screen; the caller owns it and frees it at the end of its loop pass.
    std::function<QWidget*()> open;
    // The heading row first, then each data row in the order the export must write them.
    std::vector<QStringList> expected;
};

class MasterCsvTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Screens read through core::app(), so both databases are opened there from this test's
        // own folder.
        core::app().dbData = db::Database::open(folder.dataDb());
        core::app().dbWork = db::Database::open(folder.workDb());
    }

    void TearDown() override
    {
        // Resetting both handles closes them before the folder is removed.
        core::app().dbData.reset();
        core::app().dbWork.reset();
    }

    static std::vector<MasterCase> Cases()
    {
        return {
            { "customers", "顧客マスタ",
                { "insert into 顧客マスタ (顧客名, 郵便番号, 住所, 電話番号, ふりがな, 敬称) values "
                  "('㈱髙島, 本社', '530-0001', '大阪市北区梅田1-1\n梅田ビル3階', '06-1234-5678', 'ﾀｶｼﾏ', "
                  "'御中')",
                    "insert into 顧客マスタ (顧客名, ふりがな) values ('\"あ\"商店①', 'ｱｼｮｳﾃﾝ')" },
                [] { return new masters::顧客情報(nullptr, {}); },
                { { T("顧客名"), T("郵便番号"), T("住所"), T("電話番号"), T("ふりがな"), T("敬称") },
                    { T("\"あ\"商店①"), T(""), T(""), T(""), T("ｱｼｮｳﾃﾝ"), T("") },
                    { T("㈱髙島, 本社"), T("530-0001"), T("大阪市北区梅田1-1\n梅田ビル3階"),
                        T("06-1234-5678"), T("ﾀｶｼﾏ"), T("御中") } } },
            { "products", "商品マスタ",
                { "insert into 商品マスタ (品名, 単位, 単価, 非課税, ふりがな, 軽減税率) values "
                  "('緑茶 \"特上\"', '本', 1234.5, 0, 'ﾘｮｸﾁｬ', 1)",
                    "insert into 商品マスタ (品名, 単位, 単価, 非課税, ふりがな, 軽減税率) values "
                    "('印紙, 200円', '枚', 200, 1, 'ｲﾝｼ', 0)" },
                [] { return new masters::Frm商品情報(nullptr, {}); },
                { { T("品名"), T("単位"), T("単価"), T("非課税"), T("ふりがな"), T("軽減税率") },
                    { T("印紙, 200円"), T("枚"), T("200"), T("1"), T("ｲﾝｼ"), T("0") },
                    { T("緑茶 \"特上\""), T("本"), T("1234.5"), T("0"), T("ﾘｮｸﾁｬ"), T("1") } } },
            { "codes of every kind", "コードマスタ",
                { "insert into コードマスタ (kcode, code, sname) values ('担当', '01', '髙橋, ①')",
                    "insert into コードマスタ (kcode, code, sname) values ('単位', '02', 'ｹｰｽ')",
                    "insert into コードマスタ (kcode, code, sname) values ('単位', '01', '個')" },
                [] { return new masters::CodeMaster(); },
                { { T("kcode"), T("code"), T("sname") }, { T("単位"), T("01"), T("個") },
                    { T("単位"), T("02"), T("ｹｰｽ") }, { T("担当"), T("01"), T("髙橋, ①") } } },
        };
    }

    // Temporary program folder that supplies the data and work database paths.
    testing_support::ProgramFolder folder;
    // Answers save dialogs from its queued paths and filters and records every message shown.
    test::ScriptedPresenter presenter;
};

TEST_F(MasterCsvTest, CsvButtonWritesEveryStoredRowUnderTheFieldNamesInEitherEncoding)
{
    // Holds the written CSV files and is removed when the test ends.
    QTemporaryDir dir;
    for (const MasterCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Clears rows left by an earlier case or by the folder's own data.
        core::app().dbData->execute(T("delete * from ") + T(c.table));
        for (const char* insert : c.inserts)
            core::app().dbData->execute(T(insert));
        // The unique_ptr deletes the screen at the end of each case, before the next screen opens.
        const std::unique_ptr<QWidget> screen(c.open());
        screen->show();
        // Found by object name; the ASSERT ends the whole test if a screen lacks the button.
        auto* button = screen->findChild<QPushButton*>(T("cmdCSV出力"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->accessibleName(), T("CSV出力"));
        // Each filter is paired with the codec name the reader decodes with; windows-31j is the
        // Shift_JIS variant.
        for (const auto& [filter, readAs] : { std::pair { "CSV UTF-8 (*.csv)", "UTF-8" },
                 std::pair { "CSV Shift_JIS (*.csv)", "windows-31j" } }) {
            SCOPED_TRACE(readAs);
            const QString path = dir.filePath(T(c.name) + T(readAs) + T(".csv"));
            // One click takes one queued path and one queued filter, so both are pushed before
            // each click.
            presenter.saveFiles.push_back(path);
            presenter.saveFilters.push_back(T(filter));
            QTest::mouseClick(button, Qt::LeftButton);
            // Reports whether the file exists, whether it decoded without error, and its parsed
            // records.
            const auto csv = testing_support::ReadCsvFile(path, readAs);
            ASSERT_TRUE(csv.exists);
            EXPECT_TRUE(csv.decoded);
            EXPECT_EQ(csv.records, c.expected);
        }
    }
    // No export may show a message; on failure every message text is printed, one per line.
    EXPECT_TRUE(presenter.messages.empty()) << presenter.texts().join(u'\n').toStdString();
}

} // namespace
