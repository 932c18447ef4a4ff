#include "PrintTestSupport.h"

#include "platform/report/Painter.h"

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <array>

using namespace print_testing;
using testing_support::WordsIn;

namespace {

QString U(const char* text)
{
    return QString::fromUtf8(text);
}

constexpr double Tolerance = 0.5; // mm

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

// A slip whose texts are longer than their boxes: a 40-character name of a product on nine lines and one of
// 100 characters on the tenth, and a long customer name, telephone and address.
// A return: the figures print with the sign before the yen mark, and the transfer form asks for nothing.
TEST_F(PrintTest, ANegativeSlipPrintsMinusYenAndLeavesTheAmountBoxesEmpty)
{
    setLines({ { U("返品"), -2, U("個"), 123, -246 } });
    print::SlipOnScreen slip = PrintTest::slip();
    slip.登録番号 = U("T7123456789012");
    slip.税抜計 = -246;
    slip.消費税 = -25;
    slip.合計 = -271;
    slip.税率別 = { { 0.10, false, db::Money::whole(-246), db::Money::whole(-25) } };
    QTemporaryDir dir;
    const QString pdf = dir.filePath(U("return.pdf"));
    const std::vector<report::Page> printed = pages(slip);
    report::WritePdf(printed, pdf, U("納品書 123"));

    const QString text = RunTool(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") });
    EXPECT_TRUE(text.contains(U("10%対象 -¥246 消費税 -¥25"))) << text.toStdString();
    EXPECT_FALSE(text.contains(U("¥-"))) << text.toStdString();
    for (int box = 0; box < 8; ++box)
        EXPECT_EQ(TextOf(printed.at(0), SlipReport, U("txt金額%1").arg(box)), QString())
            << "the transfer form asks for nothing";
}

class OverlongSlipPdf : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        std::vector<Line> lines;
        for (int i = 1; i <= 9; ++i)
            lines.push_back({ LongProduct, i * 1000, QStringLiteral("ケース"), 123456, i * 123456000.0 });
        // The longest name a product can have.
        lines.push_back({ QString(LongProduct + LongProduct + LongProduct).left(100), 1, U("式"), 1, 1 });
        setLines(lines);
        print::SlipOnScreen slip = PrintTest::slip();
        slip.顧客名 = LongCustomer;
        slip.電話番号 = QStringLiteral("06-6345-1234 内線 5678 (営業部直通) 携帯 090-1234-5678");
        slip.顧客住所 = QStringLiteral("大阪府大阪市北区梅田一丁目二番三号 大阪駅前第一ビル十二階 1203号室 "
                                       "ザジズ商会内 山田商店大阪支店 経理部 御中");
        printed = pages(slip);
        report::WritePdf(printed, pdf, U("納品書 123"));
    }

    const QString LongProduct
        = U("特製手打ち讃岐うどん詰め合わせ（つゆ付き）贈答用化粧箱入り三十人前業務用お徳用品");
    const QString LongCustomer = U("株式会社山田商店大阪支店営業部第一課販売促進係ご担当者様");
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("slip.pdf"));
    std::vector<report::Page> printed;
};

TEST_F(OverlongSlipPdf, NoWordOfAFieldReachesIntoAnotherFieldsBox)
{
    ASSERT_EQ(LongProduct.size(), 40);
    const report::Page& page = printed.at(0);
    // Boxes touch in the design; a word only counts as inside a box when it enters it by more than this.
    constexpr double Margin = 0.3; // mm
    const auto sideways = [](const QRectF& box) { return box.adjusted(Margin, 0, -Margin, 0); };
    const std::vector<Word> words = WordsOf(pdf, 1);
    ASSERT_FALSE(words.empty());
    for (const Word& w : words) {
        // The middle of the glyphs' height: their boxes reach above and below the ink.
        const QRectF body = w.mm.adjusted(0, w.mm.height() / 4, 0, -w.mm.height() / 4);
        std::vector<const report::PlacedItem*> entered;
        for (const report::PlacedItem& item : page.items)
            if (item.kind == report::PlacedItem::Kind::Text && sideways(Mm(item.rect)).intersects(body))
                entered.push_back(&item);
        std::sort(entered.begin(), entered.end(),
            [](const auto* a, const auto* b) { return a->rect.left() < b->rect.left(); });
        // poppler joins characters of neighbouring boxes into one word (the digits of the form, the page
        // number and its "/"): each box then holds one character of it.
        QString joined;
        QStringList names;
        for (const report::PlacedItem* item : entered) {
            joined += item->text;
            names.append(item->name);
            if (entered.size() > 1) {
                EXPECT_EQ(item->text.size(), 1) << w.text.toStdString() << " in " << item->name.toStdString();
            }
        }
        ASSERT_FALSE(entered.empty()) << w.text.toStdString() << " outside every box";
        if (entered.size() > 1) {
            EXPECT_EQ(joined, w.text)
                << w.text.toStdString() << " enters " << names.join(U(", ")).toStdString();
        }
    }
}

TEST_F(OverlongSlipPdf, OverlongOneLineTextsAreShrunkThenCutAtTheirBoxesEnd)
{
    const std::vector<Word> words = WordsOf(pdf, 1);
    struct Case {
        const char* field;
        QString full;
        int atLeast; // characters that still print once the text is shrunk
    };
    const Case cases[] = {
        { "txt商品名", LongProduct, 30 },
        // On the form the customer's name has one line.
        { "txt顧客名", LongCustomer, 20 },
    };
    for (const Case& c : cases) {
        const report::PlacedItem& item = ItemOf(
            printed.at(0), c.field == std::string_view("txt商品名") ? DetailReport : SlipReport, U(c.field));
        QString read;
        for (const Word& w : WordsIn(words, Mm(item.rect)))
            read += w.text;
        EXPECT_GE(read.size(), c.atLeast) << c.field << ": " << read.toStdString();
        EXPECT_TRUE(c.full.startsWith(read)) << c.field << ": " << read.toStdString();
    }
}

} // namespace
