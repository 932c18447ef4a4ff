#include "PrintTestSupport.h"

#include "platform/db/Database.h"
#include "platform/report/Painter.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace print_testing;

namespace {

QString U(const char* text)
{
    return QString::fromUtf8(text);
}

// The slip area on the sheet: the print's margins (270, 310) plus the area's place in the page band.
const QRect SlipArea(270 + 100, 310 + 75, 9705, 7905);
const char* const NewItems[] = { "txt登録番号", "txt軽減", "txt軽減注記", "txt税率別1", "txt税率別2" };

core::RateTotal Rate(double rate, bool reduced, qint64 taxable, qint64 tax)
{
    return { rate, reduced, db::Money::whole(taxable), db::Money::whole(tax) };
}

class InvoicePrint : public PrintTest {
protected:
    // The field the slip screen's lines get for the reduced rate, and the lines given marked with it.
    void markReduced(const std::vector<int>& lines)
    {
        work().appendField(U("w明細"), { U("軽減税率"), db::Boolean });
        for (int line : lines)
            work().execute(U("update w明細 set 軽減税率 = True where 行番号 = ") + QString::number(line));
    }

    // A slip of 2020 with a 10 % and a reduced 8 % part.
    static print::SlipOnScreen invoice(const QString& number = U("T7123456789012"))
    {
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
        bool field; // the work table has the reduced-rate field
        std::vector<int> reduced;
        const char* registration;
        const char* standard;
        const char* second;
        QStringList marks;
        const char* note;
    };
    const QString none;
    const Case cases[] = {
        { "neither", "", false, {}, "", "", "", { none, none, none }, "" },
        { "field but no reduced line", "", true, {}, "", "", "", { none, none, none }, "" },
        { "number only", "T7123456789012", true, {}, "登録番号 T7123456789012",
            "10%対象 ¥12,000 消費税 ¥1,200", "8%対象 ¥3,000 消費税 ¥240", { none, none, none }, "" },
        { "reduced line only", "", true, { 2 }, "", "10%対象 ¥12,000 消費税 ¥1,200",
            "8%対象 ¥3,000 消費税 ¥240", { none, U("※"), none }, "※は軽減税率対象" },
        { "both", "T7123456789012", true, { 1, 3 }, "登録番号 T7123456789012",
            "10%対象 ¥12,000 消費税 ¥1,200", "8%対象 ¥3,000 消費税 ¥240", { U("※"), none, U("※") },
            "※は軽減税率対象" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setNumberedLines(3);
        if (c.field)
            markReduced(c.reduced);

        const std::vector<report::Page> printed = pages(invoice(U(c.number)));

        ASSERT_EQ(printed.size(), 1u);
        const report::Page& page = printed.front();
        EXPECT_EQ(TextOf(page, DetailReport, U("txt登録番号")), U(c.registration));
        EXPECT_EQ(TextOf(page, DetailReport, U("txt税率別1")), U(c.standard));
        EXPECT_EQ(TextOf(page, DetailReport, U("txt税率別2")), U(c.second));
        EXPECT_EQ(TextsOf(page, DetailReport, U("txt軽減")), c.marks);
        EXPECT_EQ(TextsOf(page, DetailReport, U("txt商品名")),
            (QStringList { U("品物1"), U("品物2"), U("品物3") }));
        EXPECT_EQ(TextOf(page, DetailReport, U("txt軽減注記")), U(c.note));
        if (c.field)
            work().execute(U("alter table w明細 drop column 軽減税率"));
    }
}

TEST_F(InvoicePrint, FiguresPerRateGoWithTheTotalsAndMarksWithTheirLines)
{
    setNumberedLines(12);
    markReduced({ 11 });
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
            EXPECT_EQ(TextOf(printed[page], DetailReport, U("txt軽減注記")), U("※は軽減税率対象"));
        }
        EXPECT_EQ(TextsOf(printed[1], DetailReport, U("txt軽減")), (QStringList { U("※"), QString() }));
        EXPECT_EQ(TextsOf(printed[0], DetailReport, U("txt軽減")).join(QString()), QString());
    }
}

// Wherever the new items land, on a full page and on a short one, they stay inside the slip area and
// take no place that an item of the page's layout takes, whether that item prints text or not.
TEST_F(InvoicePrint, NewItemsLieInTheSlipAreaClearOfEveryOtherItem)
{
    for (int lines : { 10, 3 }) {
        SCOPED_TRACE(lines);
        setNumberedLines(lines);
        markReduced({ 1, lines });

        const std::vector<report::Page> printed = pages(invoice());

        ASSERT_EQ(printed.size(), 1u);
        const report::Page& page = printed.front();
        int checked = 0;
        for (const report::PlacedItem& item : page.items) {
            const bool added = std::any_of(std::begin(NewItems), std::end(NewItems),
                [&](const char* name) { return item.name == U(name) && item.report == DetailReport; });
            if (!added || item.text.isEmpty())
                continue;
            ++checked;
            EXPECT_TRUE(SlipArea.contains(item.rect)) << item.name.toStdString();
            for (const report::PlacedItem& other : page.items) {
                if (&other != &item && other.kind == report::PlacedItem::Kind::Text) {
                    EXPECT_FALSE(item.rect.intersects(other.rect))
                        << item.name.toStdString() << " meets " << other.name.toStdString();
                }
            }
        }
        EXPECT_EQ(checked, 6); // the number, two marks, the note, two rates
        work().execute(U("alter table w明細 drop column 軽減税率"));
    }
}

// What a reader finds on the printed sheet: the new texts inside the slip area, each word inside its
// item's box, and no word of another item touching them.
TEST_F(InvoicePrint, QualifiedInvoiceReadsBackFromPdf)
{
    setNumberedLines(10);
    work().execute(U("update w明細 set 品名 = '特選 国産 有機栽培 こしひかり 新米 五キロ 袋詰め 産地直送品' "
                     "where 行番号 = 2"));
    markReduced({ 2 });
    const std::vector<report::Page> printed = pages(invoice());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(U("invoice.pdf"));
    report::WritePdf(printed, pdf, U("納品書 123"));

    constexpr double MmPerPoint = 25.4 / 72;
    constexpr double MmPerTwip = 25.4 / 1440;
    constexpr double Tolerance = 0.5;
    const auto mm = [](const QRect& twips) {
        return QRectF(twips.x() * MmPerTwip, twips.y() * MmPerTwip, twips.width() * MmPerTwip,
            twips.height() * MmPerTwip);
    };
    struct Word {
        QRectF box;
        QString text;
    };
    std::vector<Word> words;
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    const QString xml = RunTool(U("pdftotext"), { U("-bbox"), pdf, U("-") });
    for (const QRegularExpressionMatch& m : word.globalMatch(xml))
        words.push_back({ QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) * MmPerPoint,
                              QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()) * MmPerPoint),
            m.captured(5) });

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
    const QRectF area = mm(SlipArea).adjusted(-Tolerance, -Tolerance, Tolerance, Tolerance);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        std::vector<const report::PlacedItem*> places;
        for (const report::PlacedItem& item : printed.front().items)
            if (item.report == DetailReport && item.name == U(e.name))
                places.push_back(&item);
        ASSERT_GT(places.size(), size_t(e.line));
        const QRectF box = mm(places[e.line]->rect).adjusted(-Tolerance, -Tolerance, Tolerance, Tolerance);
        QStringList read;
        std::vector<QRectF> own;
        for (const Word& w : words) {
            if (!box.contains(w.box.center()))
                continue;
            read << w.text;
            own.push_back(w.box);
            EXPECT_TRUE(box.contains(w.box)) << w.text.toStdString();
            EXPECT_TRUE(area.contains(w.box)) << w.text.toStdString();
        }
        EXPECT_EQ(read.join(QLatin1Char(' ')), U(e.text));
        for (const Word& w : words) {
            if (box.contains(w.box.center()))
                continue;
            for (const QRectF& mine : own)
                EXPECT_FALSE(mine.intersects(w.box)) << e.name << " touches " << w.text.toStdString();
        }
    }
}

} // namespace
