/*
 * Tests how a slip's registration number, its tax figures per rate, the reduced-rate marks and the
 * reduced-rate note print on the detail report. The fixture sets numbered lines, marks some of
 * them reduced and builds a slip with two rate totals. Each test renders that slip with pages()
 * and then checks the placed items by report and name. The last test writes a PDF and reads its
 * words back with their positions. Lines must exist before markReduced runs, because it walks the
 * current lines() by 行番号.
 */
#include "PrintTestSupport.h"

#include "platform/db/Database.h"
#include "platform/report/Painter.h"

#include <QTemporaryDir>

using namespace print_testing;

namespace {

// Turns a UTF-8 literal into a QString; every item name and expected text here goes through it
// because they hold Japanese text.
QString U(const char* text)
{
    return QString::fromUtf8(text);
}

// The slip area on the sheet: the print's margins (270, 310) plus the area's place in the page band.
const QRect SlipArea(270 + 100, 310 + 75, 9705, 7905);
// The detail-report items of the qualified-invoice print; the layout test checks only items whose
// name is one of these.
const char* const NewItems[] = { "txt登録番号", "txt軽減", "txt軽減注記", "txt税率別1", "txt税率別2" };

// Builds one per-rate total from whole-yen amounts; the tests expect Rate(0.10, false, 12000,
// 1200) to print as "10%対象 ¥12,000 消費税 ¥1,200".
core::RateTotal Rate(double rate, bool reduced, qint64 taxable, qint64 tax)
{
    return { rate, reduced, db::Money::whole(taxable), db::Money::whole(tax) };
}

class InvoicePrint : public PrintTest {
protected:
    // Marks the given lines reduced-rate, and only those.
    void markReduced(const std::vector<int>& reduced)
    {
        // Every line is reassigned, so a mark left from an earlier case is cleared; matching is by
        // 行番号, so { 1, 3 } marks the first and third numbered lines.
        for (print::SlipLine& line : lines())
            line.軽減 = std::find(reduced.begin(), reduced.end(), line.行番号) != reduced.end();
    }

    // A slip of 2020 with a 10 % and a reduced 8 % part.
    print::SlipOnScreen invoice(const QString& number = U("T7123456789012")) const
    {
        // Only the number and the rate totals are overridden: 12,000 at 10 % and a reduced 3,000
        // at 8 %.
        print::SlipOnScreen s = slip();
        s.登録番号 = number;
        s.税率別 = { Rate(0.10, false, 12000, 1200), Rate(0.08, true, 3000, 240) };
        return s;
    }
};

TEST_F(InvoicePrint, NumberFiguresMarksAndNotePrintForAQualifiedInvoiceOrReducedLines)
{
    struct Case {
        const char* name;
        const char* number;
        std::vector<int> reduced;
        std::vector<int> exempt; // lines marked 非課税
        bool reducedRate; // the slip's date has a reduced rate: the figures hold it
        const char* registration;
        const char* standard;
        const char* second;
        QStringList marks;
        const char* note;
    };
    const QString none;
    const QString mark = U("※");
    const char* const tenPercent = "10%対象 ¥12,000 消費税 ¥1,200";
    const char* const reducedPercent = "8%対象 ¥3,000 消費税 ¥240";
    const char* const note = "※は軽減税率対象";
    const Case cases[] = {
        { "neither", "", {}, {}, true, "", "", "", { none, none, none }, "" },
        { "number only", "T7123456789012", {}, {}, true, "登録番号 T7123456789012", tenPercent,
            reducedPercent, { none, none, none }, "" },
        { "reduced line only", "", { 2 }, {}, true, "", tenPercent, reducedPercent, { none, mark, none },
            note },
        { "both", "T7123456789012", { 1, 3 }, {}, true, "登録番号 T7123456789012", tenPercent, reducedPercent,
            { mark, none, mark }, note },
        { "reduced line also exempt", "", { 2 }, { 2 }, true, "", "", "", { none, none, none }, "" },
        { "one reduced and one exempt reduced line", "", { 1, 2 }, { 2 }, true, "", tenPercent,
            reducedPercent, { mark, none, none }, note },
        { "reduced line before the reduced rate", "", { 2 }, {}, false, "", "", "", { none, none, none },
            "" },
        { "qualified invoice before the reduced rate", "T7123456789012", { 2 }, {}, false,
            "登録番号 T7123456789012", "8%対象 ¥15,000 消費税 ¥1,200", "", { none, none, none }, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setNumberedLines(3);
        markReduced(c.reduced);
        // A reduced-rate line also marked 非課税 bears no tax: it comes to print as a plain line.
        for (int line : c.exempt)
            lines()[line - 1].軽減 = false;
        print::SlipOnScreen s = invoice(U(c.number));
        // A date without a reduced rate carries one plain 8 % total of 15,000 and 1,200, so only
        // the first rate item prints.
        if (!c.reducedRate)
            s.税率別 = { Rate(0.08, false, 15000, 1200) };

        const std::vector<report::Page> printed = pages(s);

        ASSERT_EQ(printed.size(), 1u);
        const report::Page& page = printed.front();
        EXPECT_EQ(TextOf(page, DetailReport, U("txt登録番号")), U(c.registration));
        EXPECT_EQ(TextOf(page, DetailReport, U("txt税率別1")), U(c.standard));
        EXPECT_EQ(TextOf(page, DetailReport, U("txt税率別2")), U(c.second));
        // TextsOf yields one text per placement, so the marks compare line by line.
        EXPECT_EQ(TextsOf(page, DetailReport, U("txt軽減")), c.marks);
        EXPECT_EQ(TextsOf(page, DetailReport, U("txt商品名")),
            (QStringList { U("品物1"), U("品物2"), U("品物3") }));
        EXPECT_EQ(TextOf(page, DetailReport, U("txt軽減注記")), U(c.note));
    }
}

TEST_F(InvoicePrint, FiguresPerRateGoWithTheTotalsAndMarksWithTheirLines)
{
    setNumberedLines(12);
    markReduced({ 11 });
    // Each setting is paired with the index of the page expected to carry the totals.
    const std::pair<const char*, int> settings[] = { { "最初のページ", 0 }, { "最終のページ", 1 } };
    for (const auto& [setting, carrying] : settings) {
        SCOPED_TRACE(setting);
        this->settings().合計印刷 = U(setting);

        const std::vector<report::Page> printed = pages(invoice(QString()));

        ASSERT_EQ(printed.size(), 2u);
        for (int page = 0; page < 2; ++page) {
            const bool totals = page == carrying;
            EXPECT_EQ(
                TextOf(printed[page], DetailReport, U("txt合計")), totals ? U("12,345") : U("********"));
            EXPECT_EQ(TextOf(printed[page], DetailReport, U("txt税率別1")),
                totals ? U("10%対象 ¥12,000 消費税 ¥1,200") : QString());
            EXPECT_EQ(TextOf(printed[page], DetailReport, U("txt税率別2")),
                totals ? U("8%対象 ¥3,000 消費税 ¥240") : QString());
            // The note prints on both pages even though only the second page holds a reduced line.
            EXPECT_EQ(TextOf(printed[page], DetailReport, U("txt軽減注記")), U("※は軽減税率対象"));
        }
        EXPECT_EQ(TextsOf(printed[1], DetailReport, U("txt軽減")), (QStringList { U("※"), QString() }));
        // Joining the texts checks that the first page has no mark, however many lines it has.
        EXPECT_EQ(TextsOf(printed[0], DetailReport, U("txt軽減")).join(QString()), QString());
    }
}

// Wherever the new items land, on a full page and on a short one, they stay inside the slip area and
// take no place that an item of the page's layout takes, whether that item prints text or not.
TEST_F(InvoicePrint, NewItemsLieInTheSlipAreaClearOfEveryOtherItem)
{
    // Ten lines fill the page and three leave it short.
    for (int lines : { 10, 3 }) {
        SCOPED_TRACE(lines);
        setNumberedLines(lines);
        // Marking the first and the last line gives the two marks counted below.
        markReduced({ 1, lines });

        const std::vector<report::Page> printed = pages(invoice());

        ASSERT_EQ(printed.size(), 1u);
        const report::Page& page = printed.front();
        int checked = 0;
        for (const report::PlacedItem& item : page.items) {
            const bool added = std::any_of(std::begin(NewItems), std::end(NewItems),
                [&](const char* name) { return item.name == U(name) && item.report == DetailReport; });
            // Only new items with text are checked; an empty one may lie anywhere.
            if (!added || item.text.isEmpty())
                continue;
            ++checked;
            EXPECT_TRUE(SlipArea.contains(item.rect)) << item.name.toStdString();
            for (const report::PlacedItem& other : page.items) {
                // Every text item counts as an obstacle, even an empty one; other kinds, such as
                // lines, are skipped.
                if (&other != &item && other.kind == report::PlacedItem::Kind::Text) {
                    EXPECT_FALSE(item.rect.intersects(other.rect))
                        << item.name.toStdString() << " meets " << other.name.toStdString();
                }
            }
        }
        EXPECT_EQ(checked, 6); // the number, two marks, the note, two rates
    }
}

// What a reader finds on the printed sheet: the new texts inside the slip area, each word inside its
// item's box, and no word of another item touching them.
TEST_F(InvoicePrint, QualifiedInvoiceReadsBackFromPdf)
{
    setNumberedLines(10);
    lines()[1].品名 = U("特選 国産 有機栽培 こしひかり 新米 五キロ 袋詰め 産地直送品");
    markReduced({ 2 });
    const std::vector<report::Page> printed = pages(invoice());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(U("invoice.pdf"));
    report::WritePdf(printed, pdf, U("納品書 123"));

    constexpr double Tolerance = 0.5; // mm
    const std::vector<Word> words = WordsOf(pdf, 1);

    struct Expected {
        const char* name;
        int line; // which of the item's places: the detail lines have one each
        const char* text;
    };
    const Expected expected[] = {
        { "txt登録番号", 0, "登録番号 T7123456789012" },
        { "txt軽減", 1, "※" },
        { "txt軽減注記", 0, "※は軽減税率対象" },
        { "txt税率別1", 0, "10%対象 ¥12,000 消費税 ¥1,200" },
        { "txt税率別2", 0, "8%対象 ¥3,000 消費税 ¥240" },
    };
    // The slip area in mm, grown by the tolerance on each side.
    const QRectF area = Mm(SlipArea).adjusted(-Tolerance, -Tolerance, Tolerance, Tolerance);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        std::vector<const report::PlacedItem*> places;
        for (const report::PlacedItem& item : printed.front().items)
            if (item.report == DetailReport && item.name == U(e.name))
                places.push_back(&item);
        ASSERT_GT(places.size(), size_t(e.line));
        const QRectF box = Mm(places[e.line]->rect).adjusted(-Tolerance, -Tolerance, Tolerance, Tolerance);
        QStringList read;
        std::vector<QRectF> own;
        for (const Word& w : words) {
            // A word belongs to the item when its centre lies in the box; the whole word must then
            // fit the box and the area.
            if (!box.contains(w.mm.center()))
                continue;
            read << w.text;
            own.push_back(w.mm);
            EXPECT_TRUE(box.contains(w.mm)) << w.text.toStdString();
            EXPECT_TRUE(area.contains(w.mm)) << w.text.toStdString();
        }
        // The words join with single spaces, so "登録番号 T7123456789012" reads back as two words.
        EXPECT_EQ(read.join(QLatin1Char(' ')), U(e.text));
        // No word of any other item may overlap a word of this item.
        for (const Word& w : words) {
            if (box.contains(w.mm.center()))
                continue;
            for (const QRectF& mine : own)
                EXPECT_FALSE(mine.intersects(w.mm)) << e.name << " touches " << w.text.toStdString();
        }
    }
}

} // namespace
