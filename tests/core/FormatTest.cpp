/*
 * Checks the core formatting helpers and the date parser against fixed tables of expected results.
 * FormatDate and FormatDateTime are tried with western and era patterns, FormatNumber with
 * grouping, fixed decimals and zero padding, and ParseDateText with the date forms typed into the
 * screens. Each case's format or input is streamed after a failed comparison, so the failing row
 * names itself.
 */
#include "core/Format.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatDate, WritesEveryFormatInUse)
{
    struct Case {
        QDate date;
        const char* format;
        const char* expected;
    };
    // One date serves every pattern. The era year follows the calendar year: both 10 April and 5
    // January 2004 give 16, as ee (padded) and as e (unpadded).
    const QDate day(2004, 4, 10);
    const Case cases[] = {
        { day, "yyyy/mm/dd", "2004/04/10" },
        { day, "yyyymmdd", "20040410" },
        { day, "gee/mm/dd", "H16/04/10" },
        { day, "gggee年mm月", "平成16年04月" },
        { day, "ggg ee年mm月dd日", "平成 16年04月10日" },
        { day, "ggg ee年 mm月", "平成 16年 04月" },
        { day, "yyyy年mm月", "2004年04月" },
        { day, "yyyy年 mm月", "2004年 04月" },
        { day, "gg", "平" },
        { QDate(2004, 1, 5), "yy/m/d e", "04/1/5 16" },
        { QDate(1999, 12, 31), "yyyy/mm/dd", "1999/12/31" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::FormatDate(c.date, c.format).toStdString(), c.expected) << c.format;
    // A default QDate is invalid, and it must give an empty string rather than a formatted date.
    EXPECT_EQ(core::FormatDate(QDate(), "yyyy/mm/dd").toStdString(), "");
}

TEST(FormatDate, ErasChangeOnTheirFirstDay)
{
    // Each pair is the last day of one era and the first day of the next, which restarts at year
    // 01: 1989-01-07 is S64 and 1989-01-08 is H01.
    const std::pair<QDate, const char*> cases[] = {
        { QDate(1912, 7, 29), "M45/07/29" },
        { QDate(1912, 7, 30), "T01/07/30" },
        { QDate(1926, 12, 24), "T15/12/24" },
        { QDate(1926, 12, 25), "S01/12/25" },
        { QDate(1989, 1, 7), "S64/01/07" },
        { QDate(1989, 1, 8), "H01/01/08" },
        { QDate(2019, 4, 30), "H31/04/30" },
        { QDate(2019, 5, 1), "R01/05/01" },
    };
    for (const auto& [date, expected] : cases)
        EXPECT_EQ(core::FormatDate(date, "gee/mm/dd").toStdString(), expected) << expected;
    EXPECT_EQ(core::FormatDate(QDate(2019, 5, 1), "ggg").toStdString(), "令和");
}

TEST(FormatDate, TimeTokensAndMinutesAfterTheHour)
{
    // The expected results show mm read as minutes right after hh (05 in the first call) but as
    // the month elsewhere (04 after s), while h, n and s give unpadded hour, minute and second.
    const QDateTime value(QDate(2004, 4, 10), QTime(9, 5, 7));
    EXPECT_EQ(core::FormatDateTime(value, "yyyy/mm/dd hh:mm:ss").toStdString(), "2004/04/10 09:05:07");
    EXPECT_EQ(core::FormatDateTime(value, "h:n:s mm").toStdString(), "9:5:7 04");
    EXPECT_EQ(core::FormatDateTime(QDateTime(), "yyyy/mm/dd").toStdString(), "");
}

TEST(FormatNumber, WritesEveryFormatInUse)
{
    struct Case {
        double value;
        const char* format;
        const char* expected;
    };
    // #,### gives nothing for any value that rounds to zero (0 and 0.4), while #,##0 keeps a 0.
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. Standard groups digits and keeps
    // two decimals, and 00 pads to two digits but never cuts 123.
    const Case cases[] = {
        { 1234567, "#,###", "1,234,567" },
        { 999, "#,###", "999" },
        { 0, "#,###", "" },
        { 0.4, "#,###", "" },
        { 0.5, "#,###", "1" },
        { 2.5, "#,###", "3" },
        { -2.5, "#,###", "-3" },
        { -1234.5, "#,###", "-1,235" },
        { 1000, "#,##", "1,000" },
        { 0, "#,##", "" },
        { 0, "#,##0", "0" },
        { 1234, "#,##0", "1,234" },
        { 1234.5, "Standard", "1,234.50" },
        { 0, "Standard", "0.00" },
        { -1234567.891, "Standard", "-1,234,567.89" },
        { 1234.5, "0.00", "1234.50" },
        // Rounding works on the decimal value, not on its nearest binary neighbour.
        { 2.675, "0.00", "2.68" },
        { 1.005, "0.00", "1.01" },
        { 5, "00", "05" },
        { 0, "00", "00" },
        { 123, "00", "123" },
        { 1234, "00000000", "00001234" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::FormatNumber(c.value, c.format).toStdString(), c.expected)
            << c.value << " " << c.format;
}

TEST(FormatParseDate, ReadsTheDateFormsOfTheScreens)
{
    // Accepted forms: slash, hyphen or no separator, surrounding spaces, full-width digits, and an
    // era letter in either case or in full width, which also allows dots.
    const std::pair<const char*, QDate> valid[] = {
        { "2004/04/10", QDate(2004, 4, 10) },
        { "2004/4/1", QDate(2004, 4, 1) },
        { "20040410", QDate(2004, 4, 10) },
        { "2004-04-10", QDate(2004, 4, 10) },
        { " 2004/04/10 ", QDate(2004, 4, 10) },
        { "２００４/04/10", QDate(2004, 4, 10) }, // typed through the input method
        { "H16/04/10", QDate(2004, 4, 10) }, // what the era date box shows, typed back
        { "R01/05/01", QDate(2019, 5, 1) },
        { "h16.4.1", QDate(2004, 4, 1) },
        { "Ｓ６４/01/07", QDate(1989, 1, 7) },
    };
    for (const auto& [text, date] : valid)
        EXPECT_EQ(core::ParseDateText(text), date) << text;
    // Rejected: two-digit years, dots after a western year, mixed separators, nine digits,
    // letters, an unknown era letter, impossible days under either calendar, and an era without a
    // year.
    for (const char* text : { "", "2004/02/30", "2004/13/01", "04/04/10", "2004.04.10", "2004/04-10",
             "200404100", "abcd", "X16/04/10", "H16/02/30", "H/04/10" })
        EXPECT_FALSE(core::ParseDateText(QString::fromUtf8(text))) << text;
}

} // namespace
