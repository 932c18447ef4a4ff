/*
 * Tests the data side of printing: how lines fill pages, which lines print at all, and how
 * quantities, prices and amounts become text. It also covers print::Split, which splits a figure
 * into an integer part and two decimal digits. Most tests set lines, render them with pages() and
 * read detail items by name. One test calls Split directly, and one calls PrintSlip.
 */
#include "PrintTestSupport.h"

#include "print/PrintLines.h"

using namespace print_testing;

namespace {

QString U(const char* text)
{
    return QString::fromUtf8(text);
}

// The product names in the order of their placed lines.
QStringList Products(const report::Page& page)
{
    return TextsOf(page, DetailReport, U("txt商品名"));
}

// Builds 品物from to 品物to inclusive, the names setNumberedLines gives; Numbered(11, 11) is { 品物11 }.
QStringList Numbered(int from, int to)
{
    QStringList names;
    for (int i = from; i <= to; ++i)
        names.append(U("品物%1").arg(i));
    return names;
}

class PrintData : public PrintTest { };

TEST_F(PrintData, PagesHoldTenPrintableLinesEach)
{
    struct Case {
        int lines;
        std::vector<QStringList> pages;
    };
    // Ten lines per page: 25 lines split 10, 10 and 5 over three pages.
    const Case cases[] = {
        { 10, { Numbered(1, 10) } },
        { 11, { Numbered(1, 10), Numbered(11, 11) } },
        { 20, { Numbered(1, 10), Numbered(11, 20) } },
        { 25, { Numbered(1, 10), Numbered(11, 20), Numbered(21, 25) } },
    };
    for (const Case& c : cases) {
        setNumberedLines(c.lines);
        const std::vector<report::Page> printed = pages();
        ASSERT_EQ(printed.size(), c.pages.size()) << c.lines << " lines";
        for (size_t p = 0; p < printed.size(); ++p) {
            EXPECT_EQ(Products(printed[p]), c.pages[p]) << c.lines << " lines, page " << p + 1;
            // Every page prints the total page count.
            EXPECT_EQ(
                TextOf(printed[p], DetailReport, U("txtトータルページ")), QString::number(c.pages.size()));
        }
    }
}

TEST_F(PrintData, LinesWithoutProductNameTakeNoPlaceButEmptyNamesDo)
{
    std::vector<Line> lines;
    for (int i = 1; i <= 13; ++i)
        lines.push_back({ i % 4 == 0 ? QVariant() : QVariant(U("品物%1").arg(i)), 1 });
    // An empty but non-null name still takes a line, and it goes to page 2.
    lines.push_back({ QString(""), 1 });
    setLines(lines);

    const std::vector<report::Page> printed = pages();

    ASSERT_EQ(printed.size(), 2u) << "10 named lines and one with an empty name";
    EXPECT_EQ(Products(printed[0]),
        QStringList({ U("品物1"), U("品物2"), U("品物3"), U("品物5"), U("品物6"), U("品物7"), U("品物9"),
            U("品物10"), U("品物11"), U("品物13") }));
    EXPECT_EQ(Products(printed[1]), QStringList({ QString() }));
}

TEST_F(PrintData, ASlipWithoutPrintableLinesProducesNothing)
{
    setLines({});
    print::SlipOnScreen s = slip();

    EXPECT_TRUE(pages(s).empty());
    // With no pages, PrintSlip returns true for either value of its third argument and asks the
    // presenter for nothing.
    EXPECT_TRUE(print::PrintSlip(s, settings(), true, nullptr));
    EXPECT_TRUE(print::PrintSlip(s, settings(), false, nullptr));

    EXPECT_TRUE(presenter.previews.empty());
    EXPECT_TRUE(presenter.printerRequests.empty());
    EXPECT_TRUE(presenter.messages.empty());
}

TEST_F(PrintData, QuantitiesAndPricesSplitIntoIntegerAndTwoDecimals)
{
    struct Case {
        QVariant value;
        bool decimals;
        QVariant integer;
        QVariant decimalPart;
    };
    // A zero with decimals yields a null decimal part; 2.999 rounds its decimals to 00 and carries
    // the integer up to 3.
    const Case cases[] = {
        { 12.5, true, 12.0, U("50") },
        { 3.0, true, 3.0, U("00") },
        { 0.0, true, 0.0, QVariant() },
        { -1.25, true, -1.0, U("25") },
        { 0.25, true, 0.0, U("25") },
        { 1234.05, true, 1234.0, U("05") },
        // More than two decimals: the integer part follows the rounding of the decimals.
        { 2.999, true, 3.0, U("00") },
        { 2.75, false, 2.0, QVariant() },
        { 0.0, false, 0.0, QVariant() },
        { -2.75, false, -2.0, QVariant() },
        { QVariant(), true, QVariant(), QVariant() },
    };
    for (const Case& c : cases) {
        const print::SplitNumber split = print::Split(c.value, c.decimals);
        EXPECT_EQ(split.integer, c.integer) << c.value.toString().toStdString();
        EXPECT_EQ(split.decimals, c.decimalPart) << c.value.toString().toStdString();
    }
}

TEST_F(PrintData, PrintLinesCarryTheSplitFiguresAndPrintThem)
{
    settings().小数 = U("使用する");
    setLines({ { U("ネジ"), 12.5, U("箱"), 1.25, 16 }, { U("ボルト"), 0, U("本"), 100, 0 },
        { U("返品"), 3, U("個"), -1.25, -4 } });

    const std::vector<report::Page> printed = pages();

    ASSERT_EQ(printed.size(), 1u);
    const report::Page& page = printed[0];
    // Quantity 0 and amount 0 print blank, while price 100 still prints decimals "00".
    EXPECT_EQ(TextsOf(page, DetailReport, U("txt数量")), QStringList({ U("12"), QString(), U("3") }));
    EXPECT_EQ(TextsOf(page, DetailReport, U("txt数量小数部")), QStringList({ U("50"), QString(), U("00") }));
    EXPECT_EQ(TextsOf(page, DetailReport, U("txt単価")), QStringList({ U("1"), U("100"), U("-1") }));
    EXPECT_EQ(TextsOf(page, DetailReport, U("txt単価小数部")), QStringList({ U("25"), U("00"), U("25") }));
    EXPECT_EQ(TextsOf(page, DetailReport, U("txt金額")), QStringList({ U("16"), QString(), U("-4") }));
}

TEST_F(PrintData, FiguresBetweenMinusOneAndZeroKeepTheirSign)
{
    struct Case {
        const char* decimals;
        double value; // as quantity, as unit price and as amount of one line
        const char* integer;
        const char* decimalPart;
        const char* amount;
    };
    // Values between -1 and 0 print "-0"; the amount rounds, so -0.5 gives "-1" and -0.05 gives
    // "-0"; 0.5 leaves the integer part empty.
    const Case cases[] = {
        { "使用する", -0.5, "-0", "50", "-1" },
        { "使用する", -0.05, "-0", "05", "-0" },
        { "使用する", -0.99, "-0", "99", "-1" },
        { "使用する", -1.25, "-1", "25", "-1" },
        { "使用する", 0.5, "", "50", "1" },
        { "使用しない", -0.5, "-0", "", "-1" },
        { "使用しない", -0.4, "-0", "", "-0" },
        { "使用しない", 0.4, "", "", "" },
    };
    for (const Case& c : cases) {
        settings().小数 = U(c.decimals);
        setLines({ { U("値引"), c.value, U("式"), c.value, c.value } });

        const std::vector<report::Page> printed = pages();

        ASSERT_EQ(printed.size(), 1u);
        const std::string what = std::string(c.decimals) + " " + std::to_string(c.value);
        EXPECT_EQ(TextOf(printed[0], DetailReport, U("txt数量")), U(c.integer)) << what;
        EXPECT_EQ(TextOf(printed[0], DetailReport, U("txt数量小数部")), U(c.decimalPart)) << what;
        EXPECT_EQ(TextOf(printed[0], DetailReport, U("txt単価")), U(c.integer)) << what;
        EXPECT_EQ(TextOf(printed[0], DetailReport, U("txt単価小数部")), U(c.decimalPart)) << what;
        EXPECT_EQ(TextOf(printed[0], DetailReport, U("txt金額")), U(c.amount)) << what;
    }
}

TEST_F(PrintData, WithoutDecimalsTheFiguresAreTruncated)
{
    // 小数 is not set here; 2.75 prints as 2 and 1234.5 as 1,234.
    setLines({ { U("ネジ"), 2.75, U("箱"), 1234.5, 3395 } });

    const std::vector<report::Page> printed = pages();

    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(TextOf(printed[0], DetailReport, U("txt数量")), U("2"));
    EXPECT_EQ(TextOf(printed[0], DetailReport, U("txt数量小数部")), QString());
    EXPECT_EQ(TextOf(printed[0], DetailReport, U("txt単価")), U("1,234"));
    EXPECT_EQ(TextOf(printed[0], DetailReport, U("txt単価小数部")), QString());
    EXPECT_EQ(TextOf(printed[0], DetailReport, U("txt金額")), U("3,395"));
}

TEST_F(PrintData, HeaderValuesComeFromTheSlipPrinted)
{
    setNumberedLines(1);
    print::SlipOnScreen withCode = slip();
    print::SlipOnScreen withoutCode = slip();
    withoutCode.郵便番号.clear();
    // Clearing the postcode and resetting the total must blank their fields on both reports.
    withoutCode.合計.reset();

    const std::vector<report::Page> first = pages(withCode);
    const std::vector<report::Page> second = pages(withoutCode);

    // The detail report adds 〒 before the postcode; the slip report prints it bare.
    EXPECT_EQ(TextOf(first[0], DetailReport, U("txt郵便番号")), U("〒530-0001"));
    EXPECT_EQ(TextOf(first[0], SlipReport, U("txt郵便番号")), U("530-0001"));
    EXPECT_EQ(TextOf(first[0], SlipReport, U("txt金額7")), U("5"));
    EXPECT_EQ(TextOf(second[0], DetailReport, U("txt郵便番号")), QString());
    EXPECT_EQ(TextOf(second[0], SlipReport, U("txt郵便番号")), QString());
    EXPECT_EQ(TextOf(second[0], SlipReport, U("txt金額7")), QString());
    EXPECT_EQ(TextOf(second[0], DetailReport, U("txtトータルページ")), U("1"));
}

} // namespace
