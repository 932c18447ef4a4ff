/*
 * Tests the plain-paper print, where the slip draws its own frame: the headings, captions, rules
 * and the place of the transfer form. The fixture turns decimals on, sets eleven lines and writes
 * the framed pages to a temporary PDF once in SetUp. Tests read that PDF's words, or compare the
 * framed pages with the pre-printed pages from pages(). Item rectangles are in layout units, and
 * Mm converts them to millimetres before they are compared with the words of the PDF.
 */
#include "PrintTestSupport.h"

#include "platform/report/Painter.h"

#include <QTemporaryDir>
#include <algorithm>

using namespace print_testing;
using testing_support::TextIn;

namespace {

QString U(const char* text)
{
    return QString::fromUtf8(text);
}

// Where the slip area starts on the sheet with the margin settings at 0, and its size.
constexpr int AreaLeft = 270 + 100;
constexpr int AreaTop = 310 + 75;
constexpr int AreaHeight = 7905;
// The detail rows start 3180 below the area top; row n starts at FirstLine + n * Pitch.
constexpr int FirstLine = AreaTop + 3180;
constexpr int Pitch = 310;
const QString FormCaption = QStringLiteral("払込取扱票は専用の用紙に印刷してください");

// Everything below the slip area: the transfer form's place.
const QRectF FormPlace = Mm(QRect(0, AreaTop + AreaHeight, 10318, 14570 - AreaTop - AreaHeight));

// A two-page slip on plain paper, the transfer form on page 1, a quantity and a price with decimals on its
// first line; written as the preview's "PDF保存" writes it.
class PlainPaper : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        settings().小数 = U("使用する");
        // Two lines carry decimals; nine more, 品物3 to 品物11, take quantity i, price 100 and amount
        // i * 100. Eleven lines give ten on page 1 and one on page 2.
        std::vector<Line> lines { { U("ボールペン"), 12.5, U("本"), 1280.25, 16003 },
            { U("封筒"), 3, U("束"), 50, 150 } };
        for (int i = 3; i <= 11; ++i)
            lines.push_back({ QStringLiteral("品物%1").arg(i), i, U("個"), 100, i * 100 });
        setLines(lines);
        // Written once here, so every test reads the same PDF unless it calls write again.
        write(slip());
    }

    // Replaces both framed and the PDF file, so a test that calls this reads its own slip.
    void write(const print::SlipOnScreen& slip)
    {
        framed = pages(slip, print::Paper::Plain);
        report::WritePdf(framed, pdf, U("納品書 123"));
    }

    QTemporaryDir dir;
    // dir must be declared before pdf, since members initialise in declaration order and pdf's
    // initialiser uses dir.
    QString pdf = dir.filePath(QStringLiteral("slip.pdf"));
    std::vector<report::Page> framed;
};

TEST_F(PlainPaper, EachHeadingStandsOverItsColumnsValues)
{
    const std::vector<Word> words = WordsOf(pdf, 1);
    const report::Page& page = framed.at(0);
    struct Column {
        const char* heading;
        const char* first; // the fields of the column's value
        const char* last;
        const char* value; // on the first line, as printed
    };
    // first and last differ where a value splits into an integer field and a decimal field; their
    // rectangles are united so the whole value is read.
    const Column columns[] = {
        { "品名", "txt商品名", "txt商品名", "ボールペン" },
        { "単位", "txt単位", "txt単位", "本" },
        { "数量", "txt数量", "txt数量小数部", "12.50" },
        { "単価", "txt単価", "txt単価小数部", "1,280.25" },
        { "金額", "txt金額", "txt金額", "16,003" },
    };
    for (const Column& c : columns) {
        const QRectF values = Mm(
            ItemOf(page, DetailReport, U(c.first)).rect.united(ItemOf(page, DetailReport, U(c.last)).rect));
        EXPECT_EQ(TextIn(words, values), U(c.value)) << c.heading;
        std::vector<Word> headings;
        std::copy_if(words.begin(), words.end(), std::back_inserter(headings),
            [&](const Word& w) { return w.text == U(c.heading); });
        // Each heading word must occur exactly once on the page.
        ASSERT_EQ(headings.size(), 1u) << c.heading;
        const QPointF heading = headings[0].mm.center();
        EXPECT_GT(heading.x(), values.left()) << c.heading;
        EXPECT_LT(heading.x(), values.right()) << c.heading;
        // In the row right above the first line.
        EXPECT_LT(heading.y(), values.top()) << c.heading;
        // Pitch becomes millimetres through MmPerTwip, so the heading's centre must lie within one
        // row above the values.
        EXPECT_GT(heading.y(), values.top() - Pitch * MmPerTwip) << c.heading;
    }
}

TEST_F(PlainPaper, CaptionsNameTheValuesBesideThem)
{
    const std::vector<Word> words = WordsOf(pdf, 1);
    const report::Page& page = framed.at(0);

    EXPECT_EQ(TextIn(words, Mm(ItemOf(page, DetailReport, U("txtタイトル")).rect)), U("納品書"));
    // The totals: the caption at the left of the box, the amount right-aligned after it.
    const std::pair<const char*, const char*> totals[]
        = { { "txt税抜計", "税抜額11,757" }, { "txt税計", "消費税588" }, { "txt合計", "合計12,345" } };
    for (const auto& [field, read] : totals)
        EXPECT_EQ(TextIn(words, Mm(ItemOf(page, DetailReport, U(field)).rect)), U(read)) << field;
    // Date, number and staff under their captions.
    const std::pair<const char*, const char*> header[]
        = { { "txt日付", "日付" }, { "txt伝票番号", "伝票番号" }, { "txt担当者", "担当" } };
    for (const auto& [field, caption] : header) {
        const QRectF value = Mm(ItemOf(page, DetailReport, U(field)).rect);
        // A box of the value's size placed right above it.
        const QRectF above(value.left(), value.top() - value.height(), value.width(), value.height());
        EXPECT_EQ(TextIn(words, above), U(caption)) << field;
    }
}

TEST_F(PlainPaper, TheTransferFormsPlaceHoldsOnlyItsCaption)
{
    // Page 1 carries the form, so its place shows only the caption; page 2 shows nothing there.
    EXPECT_EQ(TextIn(WordsOf(pdf, 1), FormPlace), FormCaption);
    EXPECT_EQ(TextIn(WordsOf(pdf, 2), FormPlace), QString()) << "a page that does not carry the form";

    // The outline encloses every field of the form, below the slip area.
    QRect outline;
    for (const report::PlacedItem& item : framed.at(0).items)
        if (item.name == U("枠取扱票"))
            outline = outline.united(QRect(item.line.p1(), item.line.p2()).normalized());
    ASSERT_FALSE(outline.isNull());
    EXPECT_GT(outline.top(), AreaTop + AreaHeight);
    // Kept whole: a range over the items of a temporary's page would outlive the pages.
    const std::vector<report::Page> plain = pages();
    // Every slip-report field of the pre-printed print must fall inside the frame's outline.
    for (const report::PlacedItem& item : plain.at(0).items)
        if (item.report == SlipReport)
            EXPECT_TRUE(outline.contains(item.rect)) << item.name.toStdString();
    EXPECT_EQ(framed.at(1).find(SlipReport, U("枠取扱票")), nullptr);
}

TEST_F(PlainPaper, RulesRunAtThePitchOfTheLinesAndBetweenTheirFields)
{
    std::vector<int> expectedRows;
    // Rows -1 to 10 give twelve rules, from FirstLine - 310 (above the headings) to FirstLine +
    // 3100 (below the tenth line).
    for (int row = -1; row <= 10; ++row)
        expectedRows.push_back(FirstLine + row * Pitch);
    for (const report::Page& page : framed) {
        std::vector<int> rows;
        std::vector<int> columns;
        for (const report::PlacedItem& item : page.items) {
            if (item.kind != report::PlacedItem::Kind::Line || item.name != U("枠明細"))
                continue;
            // A line with dy of 0 is a row rule; any other counts as a column rule at x1.
            if (item.line.dy() == 0)
                rows.push_back(item.line.y1());
            else
                columns.push_back(item.line.x1());
        }
        std::sort(rows.begin(), rows.end());
        // Several segments can share one y, so duplicate rows are removed before comparing.
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        EXPECT_EQ(rows, expectedRows) << "the ten lines ruled on every page, however many it fills";
        EXPECT_EQ(columns.size(), 6u) << "the sides and four rules between five columns";
        for (const report::PlacedItem& item : page.items) {
            const bool onALine = item.report == DetailReport && item.kind == report::PlacedItem::Kind::Text
                && item.rect.top() >= FirstLine && item.rect.top() < FirstLine + 10 * Pitch;
            if (!onALine)
                continue;
            for (int x : columns)
                EXPECT_FALSE(x > item.rect.left() && x < item.rect.left() + item.rect.width())
                    << item.name.toStdString() << " crossed at " << x;
            // For example, a top of FirstLine + 650 gives row 2, and the item must end by
            // FirstLine + 930.
            const int row = (item.rect.top() - FirstLine) / Pitch;
            EXPECT_LE(item.rect.top() + item.rect.height(), FirstLine + (row + 1) * Pitch)
                << item.name.toStdString();
        }
    }
}

TEST_F(PlainPaper, CompanyDetailsEndAboveTheHeadings)
{
    print::SlipOnScreen slip = PrintTest::slip();
    // Eight lines of company details and a registration number must still end before the headings
    // row.
    slip.自社情報
        = U("大阪市中央区本町1-1-1\n本町ビル5階\nTEL 06-0000-0000\nFAX 06-0000-0001\n"
            "営業時間 9:00〜18:00\n定休日 日曜・祝日\nhttps://example.jp/\n振込先 ザジズ銀行 本町支店");
    slip.登録番号 = QStringLiteral("T7123456789012");
    write(slip);

    // The headings row: the full width of the sheet, one pitch above the first line.
    const QRectF headings = Mm(QRect(0, FirstLine - Pitch, 10318, Pitch));
    EXPECT_EQ(TextIn(WordsOf(pdf, 1), headings), U("品名単位数量単価金額"));
    EXPECT_EQ(TextOf(framed.at(0), DetailReport, U("txt登録番号")), U("登録番号 T7123456789012"));
}

// Plain paper adds the frame and moves nothing of the slip: every value prints where the pre-printed form
// has its place. The pre-printed form carries the frame itself, so its pages draw none of it.
TEST_F(PlainPaper, ValuesPrintWhereThePrePrintedFormHasThem)
{
    const std::vector<report::Page> preprinted = pages();
    // These two are placed differently on plain paper, so they are left out of the comparison.
    const QStringList moved { U("txt自社情報"), U("txt登録番号") }; // end above the headings

    ASSERT_EQ(preprinted.size(), framed.size());
    for (size_t p = 0; p < framed.size(); ++p) {
        for (const report::PlacedItem& item : preprinted[p].items) {
            // The pre-printed pages hold no line item of any kind.
            EXPECT_NE(item.kind, report::PlacedItem::Kind::Line) << item.name.toStdString();
            if (item.report != DetailReport || item.text.isEmpty() || moved.contains(item.name))
                continue;
            // Each detail item with text must reappear on the framed page with the same rectangle
            // and text.
            EXPECT_TRUE(std::any_of(framed[p].items.begin(), framed[p].items.end(),
                [&](const report::PlacedItem& f) {
                    return f.report == item.report && f.name == item.name && f.rect == item.rect
                        && f.text == item.text;
                }))
                << item.name.toStdString() << " " << item.text.toStdString();
        }
        for (const char* frame : { "lbl品名", "lbl合計", "txt数量小数点" })
            EXPECT_EQ(preprinted[p].find(DetailReport, U(frame)), nullptr) << frame;
        EXPECT_EQ(preprinted[p].find(SlipReport, U("lbl専用用紙")), nullptr);
    }
}

// No SetUp of its own beyond PrintTest, so each case sets its lines and writes no PDF.
class PlainPaperLines : public PrintTest { };

TEST_F(PlainPaperLines, APointStandsBetweenAnIntegerPartAndItsDecimals)
{
    struct Case {
        const char* decimals; // the setting 小数
        QVariant quantity;
        QVariant price;
        const char* quantityRead;
        const char* priceRead;
    };
    // A zero quantity prints nothing at all; without decimals, figures are truncated and no point
    // prints.
    const Case cases[] = {
        { "使用する", 12.5, 1280.25, "12.50", "1,280.25" },
        { "使用する", 3, 50, "3.00", "50.00" },
        { "使用する", 0, -1.25, "", "-1.25" },
        { "使用しない", 2.75, 1280.25, "2", "1,280" },
    };
    for (const Case& c : cases) {
        settings().小数 = U(c.decimals);
        setLines({ { U("品物"), c.quantity, U("個"), c.price, 1 } });
        const report::Page page = pages(slip(), print::Paper::Plain).at(0);
        // Reads a figure as printed: its integer field, its point and its decimals joined
        // together.
        const auto read = [&](const char* integer, const char* point, const char* decimals) {
            return TextOf(page, DetailReport, U(integer)) + TextOf(page, DetailReport, U(point))
                + TextOf(page, DetailReport, U(decimals));
        };
        EXPECT_EQ(read("txt数量", "txt数量小数点", "txt数量小数部"), U(c.quantityRead))
            << c.decimals << " " << c.quantity.toString().toStdString();
        EXPECT_EQ(read("txt単価", "txt単価小数点", "txt単価小数部"), U(c.priceRead))
            << c.decimals << " " << c.price.toString().toStdString();
    }
}

} // namespace
