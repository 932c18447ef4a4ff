#include "PrintTestSupport.h"

#include "platform/report/Painter.h"

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <array>

using namespace print_testing;

namespace {

QString U(const char* text)
{
    return QString::fromUtf8(text);
}

constexpr double Tolerance = 0.5; // mm

// The words whose middles lie in the rectangle, left to right.
std::vector<Word> WordsIn(const std::vector<Word>& words, const QRectF& mm)
{
    std::vector<Word> found;
    for (const Word& w : words)
        if (mm.contains(w.mm.center()))
            found.push_back(w);
    std::sort(
        found.begin(), found.end(), [](const Word& a, const Word& b) { return a.mm.left() < b.mm.left(); });
    return found;
}

// The page as poppler rasterises it, in grey.
QImage Raster(const QString& pdf, int page, int dotsPerInch)
{
    const QString prefix = pdf + QStringLiteral("-raster");
    RunTool(QStringLiteral("pdftoppm"),
        { QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dotsPerInch), QStringLiteral("-f"),
            QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"),
            pdf, prefix });
    return QImage(prefix + QStringLiteral(".pgm"));
}

class SlipPdf : public PrintTest {
protected:
    // A two-page slip with a filled transfer form on page 1, written as the preview's "PDF保存" writes it.
    void SetUp() override
    {
        PrintTest::SetUp();
        setNumberedLines(12);
        printed = pages();
        report::WritePdf(printed, pdf, U("納品書 123"));
    }

    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("slip.pdf"));
    std::vector<report::Page> printed;
};

TEST_F(SlipPdf, PagesAreJisB5)
{
    const QString info = RunTool(QStringLiteral("pdfinfo"), { pdf });

    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral(R"(Pages:\s+2\n)")))) << info.toStdString();
    const QRegularExpressionMatch size
        = QRegularExpression(QStringLiteral(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)")).match(info);
    ASSERT_TRUE(size.hasMatch()) << info.toStdString();
    EXPECT_NEAR(size.captured(1).toDouble() * MmPerPoint, 182, Tolerance);
    EXPECT_NEAR(size.captured(2).toDouble() * MmPerPoint, 257, Tolerance);
}

TEST_F(SlipPdf, TotalDigitsStandInsideTheirBoxesOnBothParts)
{
    constexpr int Dpi = 600;
    const std::vector<Word> words = WordsOf(pdf, 1);
    const QImage page = Raster(pdf, 1, Dpi);
    ASSERT_FALSE(page.isNull());
    const auto toMm = [](int pixel) { return (pixel + 0.5) * 25.4 / Dpi; };

    // The boxes of the pre-printed form, on the sheet: the print starts 270 twips from the left and 310
    // from the top edge.
    struct Part {
        const char* name;
        int top;
        int height;
        std::array<std::pair<int, int>, 8> boxes; // left, width
    };
    const Part parts[] = {
        { "main", 8770, 283,
            { { { 4350, 212 }, { 4630, 213 }, { 4890, 283 }, { 5210, 213 }, { 5500, 213 }, { 5780, 210 },
                { 6090, 212 }, { 6370, 213 } } } },
        { "receipt", 10580, 284,
            { { { 7510, 213 }, { 7800, 213 }, { 8050, 283 }, { 8370, 213 }, { 8670, 212 }, { 8950, 213 },
                { 9230, 212 }, { 9540, 213 } } } },
    };
    for (const Part& part : parts) {
        const char* prefix = part.name;
        std::vector<QRectF> boxes;
        for (const auto& [left, width] : part.boxes)
            boxes.push_back(Mm(QRect(270 + left, 310 + part.top, width, part.height)));
        const QRectF row = boxes.front().united(boxes.back()).adjusted(-2, -2, 2, 2);

        // poppler reads the digits back in order; a word may join neighbouring boxes, but its first and
        // last glyph lie in the boxes of its first and last digit.
        QString read;
        for (const Word& w : WordsIn(words, row)) {
            const QRectF& first = boxes[3 + read.size()];
            read += w.text;
            const QRectF& last = boxes[std::min<qsizetype>(2 + read.size(), 7)];
            EXPECT_GE(w.mm.left(), first.left() - Tolerance) << prefix << " " << w.text.toStdString();
            EXPECT_LE(w.mm.right(), last.right() + Tolerance) << prefix << " " << w.text.toStdString();
            EXPECT_NEAR(w.mm.top(), first.top(), Tolerance) << prefix << " " << w.text.toStdString();
        }
        EXPECT_EQ(read, U("12345")) << prefix;

        // Every inked dot of the row lies within half a millimetre of a box that holds a digit, and the ink
        // of every such box is centred in it to within half a millimetre.
        std::vector<QRectF> ink(8);
        for (int y = qFloor(row.top() * Dpi / 25.4); y <= qCeil(row.bottom() * Dpi / 25.4); ++y) {
            for (int x = qFloor(row.left() * Dpi / 25.4); x <= qCeil(row.right() * Dpi / 25.4); ++x) {
                if (qGray(page.pixel(x, y)) > 128)
                    continue;
                const QPointF dot(toMm(x), toMm(y));
                const auto box = std::find_if(boxes.begin() + 3, boxes.end(), [&](const QRectF& b) {
                    return b.adjusted(-Tolerance, -Tolerance, Tolerance, Tolerance).contains(dot);
                });
                ASSERT_NE(box, boxes.end())
                    << prefix << ": ink outside the digit boxes at " << dot.x() << ", " << dot.y() << " mm";
                QRectF& seen = ink[box - boxes.begin()];
                seen = seen.isNull() ? QRectF(dot, QSizeF(0.01, 0.01))
                                     : seen.united(QRectF(dot, QSizeF(0.01, 0.01)));
            }
        }
        for (int box = 0; box < 8; ++box) {
            if (box < 3) {
                EXPECT_TRUE(ink[box].isNull()) << prefix << " box " << box << " stays blank";
                continue;
            }
            ASSERT_FALSE(ink[box].isNull()) << prefix << " box " << box;
            EXPECT_NEAR(ink[box].center().x(), boxes[box].center().x(), Tolerance)
                << prefix << " box " << box;
        }
    }
}

TEST_F(SlipPdf, SecondPageLeavesTheFormBlank)
{
    const std::vector<Word> words = WordsOf(pdf, 2);
    const QRectF form = Mm(QRect(270, 310 + 8190, 10318 - 270, 13680 - 8190));

    for (const Word& w : words)
        EXPECT_FALSE(form.intersects(w.mm)) << w.text.toStdString();
    EXPECT_TRUE(std::any_of(words.begin(), words.end(), [](const Word& w) { return w.text == U("品物12"); }));
}

TEST_F(SlipPdf, DigitsUseTheRegularOcrBFaceAndTextAMinchoFace)
{
    const QString fonts = RunTool(QStringLiteral("pdffonts"), { pdf });

    EXPECT_TRUE(fonts.contains(QStringLiteral("OCRB-Regular"))) << fonts.toStdString();
    for (const char* other : { "Outline", "Inverted", "Sharp", "Oblique" })
        EXPECT_FALSE(fonts.contains(U(other))) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QStringLiteral("IPAPMincho"))) << fonts.toStdString();
    for (const QString& line : fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2)) {
        EXPECT_TRUE(line.contains(QStringLiteral(" yes "))) << "embedded: " << line.toStdString();
    }
}

} // namespace
