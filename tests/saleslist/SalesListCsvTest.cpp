/*
 * Tests for the sales list's CSV button: each test stores slips in the ledger, reads them into the
 * list, then queues the path (and sometimes the filter) the scripted save dialog will answer with.
 * It clicks the button, reads the written file back and compares its records. The cases cover the
 * era setting, the encoding chosen by the filter, and fields that need quoting.
 */
#include "SalesListFixture.h"

#include "core/Csv.h"
#include "support/CsvReader.h"

#include <QTemporaryDir>
#include <QTest>

using namespace saleslist_testing;

namespace {

// Names a spreadsheet would split or mangle, and a sum with a fraction and one past a thousand.
const std::vector<Slip> Ledger = {
    { 201, At(2004, 3, 31), T("山田, 太郎"), 1234567 },
    { 202, At(2019, 5, 1, 9, 30), T("㈱\"髙\"商事\n大阪支店"), 1000.5 },
    { 203, At(2026, 12, 12), T("ﾔﾏﾀﾞ①"), -500 },
};

TEST_F(SalesListTest, CsvButtonWritesTheListedRowsWithDatesAsShownAndPlainSums)
{
    store(Ledger);
    // Each era pairs with a save filter, and that filter decides the encoding the file is read
    // back in: 2004/03/31 under 西暦 becomes H16/03/31 under 和暦.
    const struct {
        const char* era;
        const char* filter;
        const char* readAs;
        QStringList dates;
    } cases[] = {
        { "西暦", "CSV UTF-8 (*.csv)", "UTF-8", { T("2004/03/31"), T("2019/05/01"), T("2026/12/12") } },
        { "和暦", "CSV Shift_JIS (*.csv)", "windows-31j",
            { T("H16/03/31"), T("R01/05/01"), T("R08/12/12") } },
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.era);
        core::app().settings.年号 = T(c.era);
        // The screen is built again after the era changes, so each case starts from a fresh screen
        // under its setting.
        open();
        read(QString(), {}, {});
        const QString path = dir.filePath(T(c.era) + T(".csv"));
        presenter.saveFiles.push_back(path);
        presenter.saveFilters.push_back(T(c.filter));
        QTest::mouseClick(screen->cmdCSV出力, Qt::LeftButton);

        const auto csv = testing_support::ReadCsvFile(path, c.readAs);
        ASSERT_TRUE(csv.exists);
        EXPECT_TRUE(csv.decoded);
        // The sums come out plain, with no thousands separator as in 1234567 and the fraction of
        // 1000.5 kept. The comma, the quotes and the line break each come back inside a single
        // field.
        const std::vector<QStringList> expected {
            { T("日付"), T("伝票番号"), T("顧客名"), T("合計") },
            { c.dates[0], T("201"), T("山田, 太郎"), T("1234567") },
            { c.dates[1], T("202"), T("㈱\"髙\"商事\n大阪支店"), T("1000.5") },
            { c.dates[2], T("203"), T("ﾔﾏﾀﾞ①"), T("-500") },
        };
        EXPECT_EQ(csv.records, expected);
        // The save dialog is asked for with the list screen as its owner.
        EXPECT_EQ(presenter.saveFileRequests.back().owner, screen.data());
    }
    EXPECT_TRUE(presenter.messages.empty());
}

TEST_F(SalesListTest, CsvButtonCarriesItsNameAndWritesOnlyTheRowsOfTheConditions)
{
    store(Ledger);
    open();
    EXPECT_EQ(screen->cmdCSV出力->accessibleName(), T("CSV出力"));
    EXPECT_FALSE(screen->cmdCSV出力->toolTip().isEmpty());
    read(T("ﾔﾏﾀﾞ①"), {}, {});
    QTemporaryDir dir;
    // No filter is queued here, yet the file is read as UTF-8 and must begin with a byte order
    // mark.
    presenter.saveFiles.push_back(dir.filePath(T("one.csv")));
    QTest::mouseClick(screen->cmdCSV出力, Qt::LeftButton);
    const auto csv = testing_support::ReadCsvFile(dir.filePath(T("one.csv")), "UTF-8");
    ASSERT_EQ(csv.records.size(), 2u);
    EXPECT_EQ(csv.records[1].at(1), T("203"));
    EXPECT_TRUE(csv.byteOrderMark);
}

} // namespace
