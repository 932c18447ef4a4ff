/*
 * Checks report layout, where `Report::run` places bands on pages as named items, and also format
 * events, sub-reports, sheet sizes and the painter. The helpers build a 250-point square sheet,
 * text fields, rows numbered from 1, and look up placed items by name. Layout tests trace twip
 * positions from the margins, band heights and field offsets. The painter tests render at 288 dots
 * to the inch, where one dot is 5 twips, and bound the red pixels to see where text landed. Each
 * painter test calls `ui::InstallFontSubstitutions` before fonts are resolved.
 */
#include "platform/report/Report.h"
#include "platform/report/Painter.h"
#include "platform/ui/Fonts.h"

#include <QFontInfo>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A square sheet of 5000 twips with margins of 500: the body runs from the page header down to 4200.
void SquareSheet(report::Report& r)
{
    // 250 points at 20 twips a point gives the 5000-twip sheet.
    r.page.size = QPageSize(QSizeF(250, 250), QPageSize::Point);
    r.page.margins = QMargins(500, 500, 500, 500);
}

// Builds a text field with a name, a rect in twips relative to its band, and an optional fixed
// text, leaving its other members at their defaults.
report::TextField Field(const QString& name, QRect rect, const QString& text = QString())
{
    report::TextField field;
    field.name = name;
    field.rect = rect;
    field.text = text;
    return field;
}

// Rows with the one column n holding 1 to count; a count of zero gives no rows.
std::vector<report::Row> Numbers(int count)
{
    std::vector<report::Row> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({ { QStringLiteral("n"), i } });
    return rows;
}

// Pointers into page.items in placing order, matched on name alone whatever report placed them;
// they stay valid only while the page lives.
std::vector<const report::PlacedItem*> Named(const report::Page& page, const QString& name)
{
    std::vector<const report::PlacedItem*> found;
    for (const report::PlacedItem& item : page.items)
        if (item.name == name)
            found.push_back(&item);
    return found;
}

// The body runs from 500 to the footer top at 4200. The header takes 500 to 1000, then 1000-twip
// details fill 1000 to 4000, and a fourth would end at 5000, so it starts a new page. Seven rows
// therefore split 3, 3 and 1. A detail field's left of 100 and top of 50 land at 600 and 1050 plus
// 1000 a row, while the footer rule sits at 4200, shifted right by the 500 margin.
TEST(Report, BandsThatDoNotFitStartTheNextPageWithItsHeaderAndFooter)
{
    report::Report r(QStringLiteral("list"));
    SquareSheet(r);
    r.pageHeader.height = 500;
    r.pageHeader.fields = { Field(QStringLiteral("page"), { 0, 0, 500, 200 }),
        Field(QStringLiteral("pages"), { 600, 0, 500, 200 }) };
    r.pageHeader.fields[0].counter = report::Counter::PageNumber;
    r.pageHeader.fields[1].counter = report::Counter::PageCount;
    r.detail.height = 1000;
    r.detail.fields = { Field(QStringLiteral("n"), { 100, 50, 800, 200 }) };
    r.detail.fields[0].dataField = QStringLiteral("n");
    r.pageFooter.height = 300;
    r.pageFooter.lines = { { QStringLiteral("rule"), QLine(0, 0, 4000, 0) } };
    // The rows come from a callable that run() invokes.
    r.data = [] { return Numbers(7); };

    const std::vector<report::Page> pages = r.run();

    ASSERT_EQ(pages.size(), 3u);
    const std::vector<std::vector<QString>> numbers = { { "1", "2", "3" }, { "4", "5", "6" }, { "7" } };
    for (int p = 0; p < 3; ++p) {
        const report::Page& page = pages[p];
        EXPECT_EQ(page.find(QStringLiteral("list"), QStringLiteral("page"))->text, QString::number(p + 1));
        // Every page shows the total of 3, so the count is filled in once all pages are laid out.
        EXPECT_EQ(page.find(QStringLiteral("list"), QStringLiteral("pages"))->text, QStringLiteral("3"));
        // Header fields are offset by the margins only.
        EXPECT_EQ(page.find(QStringLiteral("list"), QStringLiteral("page"))->rect, QRect(500, 500, 500, 200));
        const auto details = Named(page, QStringLiteral("n"));
        ASSERT_EQ(details.size(), numbers[p].size()) << "page " << p + 1;
        for (size_t i = 0; i < details.size(); ++i) {
            EXPECT_EQ(details[i]->text, numbers[p][i]);
            EXPECT_EQ(details[i]->rect, QRect(600, 1050 + 1000 * static_cast<int>(i), 800, 200));
        }
        EXPECT_EQ(
            page.find(QStringLiteral("list"), QStringLiteral("rule"))->line, QLine(500, 4200, 4500, 4200))
            << "the footer sits at the bottom of every page";
    }
}

// With no rows, one page is still made with its header, and the detail band is never placed.
TEST(Report, AReportWithoutRowsPrintsItsHeaderOnOnePage)
{
    report::Report r(QStringLiteral("list"));
    SquareSheet(r);
    r.pageHeader.height = 500;
    r.pageHeader.fields = { Field(QStringLiteral("title"), { 0, 0, 1000, 200 }, QStringLiteral("売上一覧")) };
    r.detail.height = 300;
    r.detail.fields = { Field(QStringLiteral("n"), { 0, 0, 800, 200 }) };
    r.data = [] { return std::vector<report::Row>(); };

    const std::vector<report::Page> pages = r.run();

    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(
        pages[0].find(QStringLiteral("list"), QStringLiteral("title"))->text, QStringLiteral("売上一覧"));
    EXPECT_TRUE(Named(pages[0], QStringLiteral("n")).empty());
}

// Format callbacks change their band before it is placed. The group footer grows to 700 and moves
// total down to 400, so total's top is 500 margin + 100 group header + 2 × 300 details + 400 =
// 1600. The page footer hides itself, so its field is never placed.
TEST(Report, FormatEventsChangeTextsHeightsAndVisibilityBeforeTheBandIsPlaced)
{
    report::Report r(QStringLiteral("slip"));
    SquareSheet(r);
    r.groupHeader.height = 100;
    r.detail.height = 300;
    r.detail.fields = { Field(QStringLiteral("n"), { 0, 0, 800, 200 }) };
    r.detail.fields[0].dataField = QStringLiteral("n");
    r.detail.fields[0].format = QStringLiteral("00");
    // Gets the field's value and its format; 7 padded to the format's two characters gives 07, and
    // a null value gives -.
    r.formatValue = [](const QVariant& v, const QString& format) {
        return v.isNull() ? QStringLiteral("-")
                          : QStringLiteral("%1").arg(v.toInt(), format.size(), 10, QLatin1Char('0'));
    };
    r.groupFooter.fields = { Field(QStringLiteral("total"), { 0, 0, 800, 200 }) };
    // Captures r by reference, so it edits the very section that run() is placing.
    r.groupFooter.format = [&r] {
        r.groupFooter.height = 700;
        r.groupFooter.field(QStringLiteral("total")).rect.moveTop(400);
        r.groupFooter.field(QStringLiteral("total")).text = QStringLiteral("合計");
    };
    r.pageFooter.fields = { Field(QStringLiteral("hidden"), { 0, 0, 800, 200 }, QStringLiteral("x")) };
    r.pageFooter.format = [&r] { r.pageFooter.visible = false; };
    // The second row has no n, so its field's value comes to formatValue as null.
    r.data = [] { return std::vector<report::Row> { { { QStringLiteral("n"), 7 } }, {} }; };

    const report::Page page = r.run().at(0);

    const auto details = Named(page, QStringLiteral("n"));
    ASSERT_EQ(details.size(), 2u);
    EXPECT_EQ(details[0]->text, QStringLiteral("07"));
    EXPECT_EQ(details[1]->text, QStringLiteral("-"));
    EXPECT_EQ(page.find(QStringLiteral("slip"), QStringLiteral("total"))->rect.top(), 500 + 100 + 600 + 400);
    EXPECT_EQ(page.find(QStringLiteral("slip"), QStringLiteral("total"))->text, QStringLiteral("合計"));
    EXPECT_EQ(page.find(QStringLiteral("slip"), QStringLiteral("hidden")), nullptr);
}

// The area at (100, 200) in the outer page header sits at (600, 700) on the page. The inner group
// header's head therefore lands at (610, 700), and details start at 700 + 200 = 900, one every
// 400. Row 2 ends at 1700, the area's bottom, and row 3 would end at 2100, so only rows 1 and 2
// are placed.
TEST(Report, ASubReportFillsItsAreaAndIsCutOffAtItsBottom)
{
    report::Report inner(QStringLiteral("inner"));
    inner.groupHeader.height = 200;
    inner.groupHeader.fields
        = { Field(QStringLiteral("head"), { 10, 0, 500, 150 }, QStringLiteral("見出し")) };
    inner.detail.height = 400;
    inner.detail.fields = { Field(QStringLiteral("n"), { 20, 0, 500, 150 }) };
    inner.detail.fields[0].dataField = QStringLiteral("n");
    inner.data = [] { return Numbers(5); };
    report::Report outer(QStringLiteral("outer"));
    SquareSheet(outer);
    outer.pageHeader.height = 3000;
    // The entry holds a pointer to inner, which must outlive outer.run().
    outer.pageHeader.subReports = { { QStringLiteral("area"), QRect(100, 200, 3000, 1000), &inner } };
    outer.pageHeader.fields = { Field(QStringLiteral("n"), { 0, 2000, 500, 150 }, QStringLiteral("outer")) };

    const report::Page page = outer.run().at(0);

    EXPECT_EQ(page.find(QStringLiteral("inner"), QStringLiteral("head"))->rect, QRect(610, 700, 500, 150));
    std::vector<QString> texts;
    std::vector<int> tops;
    // Both reports place an item named n, so items are told apart by their report too.
    for (const report::PlacedItem& item : page.items)
        if (item.report == QStringLiteral("inner") && item.name == QStringLiteral("n")) {
            texts.push_back(item.text);
            tops.push_back(item.rect.top());
        }
    EXPECT_EQ(texts, (std::vector<QString> { "1", "2" })) << "rows below the area's 1000 twips are left out";
    EXPECT_EQ(tops, (std::vector<int> { 900, 1300 }));
    EXPECT_EQ(page.find(QStringLiteral("outer"), QStringLiteral("n"))->text, QStringLiteral("outer"));
}

// field() throws report::Error on a name the section does not have, rather than returning a
// default.
TEST(Report, UnknownFieldNamesAreReported)
{
    report::Section band;
    EXPECT_THROW(band.field(QStringLiteral("txtNone")), report::Error);
}

// Sizes are the paper's millimetres at 1440 twips an inch, rounded to the nearest twip, so A4's
// 210 mm gives 11906; landscape swaps width and height.
TEST(Report, SheetsMeasureInTwipsTurnedByTheOrientation)
{
    const std::pair<QPageSize::PageSizeId, QSize> cases[] = {
        { QPageSize::JisB5, { 10318, 14570 } },
        { QPageSize::B5, { 9978, 14173 } },
        { QPageSize::A4, { 11906, 16838 } },
    };
    for (const auto& [id, twips] : cases) {
        EXPECT_EQ((report::Page { QPageSize(id), QPageLayout::Portrait, {} }.sheetTwips()), twips);
        EXPECT_EQ(
            (report::Page { QPageSize(id), QPageLayout::Landscape, {} }.sheetTwips()), twips.transposed());
    }
}

// 1440 twips is one inch, 288 dots, and 284 twips is about 57 dots, so the red ink must lie in the
// 57-dot box at (288, 288), its centre within 3 dots of 288 + 28.
TEST(ReportPainter, TextsAreDrawnInsideTheirBoxesInTheirColour)
{
    ui::InstallFontSubstitutions();
    report::Page page { QPageSize(QSizeF(250, 250), QPageSize::Point), QPageLayout::Portrait, {} };
    report::PlacedItem digit;
    digit.rect = QRect(1440, 1440, 284, 284);
    digit.text = QStringLiteral("8");
    digit.font = { QStringLiteral("OCRB"), 14.5 };
    digit.colour = QColor(255, 0, 0);
    digit.align = report::Align::Center;
    page.items = { digit };

    const QImage image = report::RenderPage(page, 288);

    // 250 points is 250/72 inch, which at 288 dots to the inch gives 1000 dots.
    ASSERT_EQ(image.size(), QSize(1000, 1000)) << "5000 twips at 288 dots to the inch";
    QRect ink;
    // Only strongly red, weakly green pixels count as ink, so the white background does not.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).green() < 100)
                ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isNull());
    EXPECT_TRUE(QRect(288, 288, 57, 57).contains(ink))
        << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    EXPECT_NEAR(ink.center().x(), 288 + 28, 3) << "centred";
}

// Each text is too long for its box, whether it is kept to one line or wrapped. The ink must stay
// within a dot of the box yet reach at least nine tenths of its width.
TEST(ReportPainter, OverlongTextsStayInsideTheirBoxes)
{
    ui::InstallFontSubstitutions();
    const QString longName = QString::fromUtf8("株式会社山田商店大阪支店営業部第一課販売促進係ご担当者様");
    const QString longWord = QStringLiteral("Supercalifragilisticexpialidocious-Incorporated");
    struct Case {
        const char* what;
        QString text;
        report::Lines lines;
        report::Align align;
        QRect box;
    };
    const Case cases[] = {
        { "one line, left", longName, report::Lines::One, report::Align::Left, { 1000, 1000, 2000, 283 } },
        { "one line, right", longName, report::Lines::One, report::Align::Right, { 1000, 1000, 2000, 283 } },
        { "one line, centred", longWord, report::Lines::One, report::Align::Center,
            { 1000, 1000, 1500, 283 } },
        { "wrapping, Japanese", longName + longName, report::Lines::Wrap, report::Align::Left,
            { 1000, 1000, 1500, 600 } },
        { "wrapping, one long word", longWord, report::Lines::Wrap, report::Align::Left,
            { 1000, 1000, 1200, 600 } },
    };
    for (const Case& c : cases) {
        report::Page page { QPageSize(QSizeF(250, 250), QPageSize::Point), QPageLayout::Portrait, {} };
        report::PlacedItem item;
        item.rect = c.box;
        item.text = c.text;
        item.font = { QString::fromUtf8("ＭＳ Ｐ明朝"), 12 };
        item.colour = QColor(255, 0, 0);
        item.align = c.align;
        item.lines = c.lines;
        page.items = { item };

        const QImage image = report::RenderPage(page, 288);

        QRect ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).green() < 100)
                    ink |= QRect(x, y, 1, 1);
        // Twips divided by 5 give dots at 288 to the inch.
        const QRect box(c.box.topLeft() / 5, c.box.size() / 5); // 288 dots to the inch: 5 twips a dot
        ASSERT_FALSE(ink.isNull()) << c.what;
        EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(ink))
            << c.what << ": ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height()
            << " in box " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
        // Shrunk and cut, not dropped: the text still fills its box's width.
        EXPECT_GE(ink.width(), box.width() * 9 / 10) << c.what;
    }
}

// The font name OCRB resolves through the substitutions to the family OCR B in its regular face.
// The pixel size of 290 is 14.5 points at 20 twips a point, so fonts are sized in twips.
TEST(ReportPainter, OcrBPrintsWithItsRegularFace)
{
    ui::InstallFontSubstitutions();

    const QFontInfo ocr(report::ToQFont({ QStringLiteral("OCRB"), 14.5 }));

    EXPECT_EQ(ocr.family(), QStringLiteral("OCR B"));
    EXPECT_EQ(ocr.styleName(), QStringLiteral("Regular"));
    EXPECT_EQ(report::ToQFont({ QStringLiteral("OCRB"), 14.5 }).pixelSize(), 290) << "twips";
}

} // namespace
