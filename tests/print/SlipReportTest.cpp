/*
 * Checks the items that the two reports place on a slip's pages: the transfer form (SlipReport)
 * and the slip with its lines (DetailReport), looked up by item name. TransferForm tests cover the
 * right-aligned amount boxes, the account-number boxes, the pages that carry the form, the payer
 * fields, and each field's rectangle, font, alignment and colour on the pre-printed sheet.
 * SlipSection tests cover the header, the grid of lines, the footer that keeps the totals at a
 * fixed height, and the settings that hide totals or replace fonts. Positions are in twips, given
 * as the design's offsets plus the print origin Left/Top and the margin settings.
 */
#include "PrintTestSupport.h"

#include "platform/ui/Twips.h"
#include "print/SlipDetailReport.h"
#include "print/SlipReport.h"

using namespace print_testing;

namespace {

QString U(const char* text)
{
    return QString::fromUtf8(text);
}

// Box("txt金額", 3) gives "txt金額3".
QString Box(const char* prefix, int index)
{
    return U(prefix) + QString::number(index);
}

// Texts of prefix0 up to prefix(count-1) on the transfer form; a missing box fails the test
// through TextOf.
QStringList Boxes(const report::Page& page, const char* prefix, int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts.append(TextOf(page, SlipReport, Box(prefix, i)));
    return texts;
}

// Blank boxes print nothing; the others one character each.
QStringList Chars(const char* boxes)
{
    QStringList texts;
    // "___12345" gives three empty strings, then "1", "2", "3", "4" and "5".
    for (const QChar c : U(boxes))
        texts.append(c == QLatin1Char('_') ? QString() : QString(c));
    return texts;
}

// Where the sheet's printing starts with the margin settings at 0.
constexpr int Left = 270;
constexpr int Top = 310;
// The slip area's corner and the height of its group header.
constexpr int AreaLeft = Left + 100;
// The slip area starts 100 twips right of and 75 below the print origin; its first detail line
// starts SlipHeader below that.
constexpr int AreaTop = Top + 75;
constexpr int SlipHeader = 3180;

// Every field of the transfer form: 13 account boxes and 8 amount boxes on each of its two parts,
// plus 13 named fields, 55 in all; pages without the form must leave each of them empty.
const QStringList TransferFormFields = [] {
    QStringList names;
    for (int i = 0; i < 13; ++i)
        names << Box("txt口座番号", i) << Box("txt口座番号a", i);
    for (int i = 0; i < 8; ++i)
        names << Box("txt金額", i) << Box("txt金額a", i);
    for (const char* name :
        { "txt地域", "txt加入者名", "txt特殊取扱", "txt通信欄", "txt郵便番号", "txt住所", "txt顧客名",
            "txt電話番号", "txt承認地域", "txt私製承認", "txt加入者1", "txt受領書住所", "txt顧客名1" })
        names << U(name);
    return names;
}();

class TransferForm : public PrintTest { };

TEST_F(TransferForm, AmountDigitsStandRightAlignedInTheEightBoxes)
{
    struct Case {
        QVariant total;
        const char* boxes;
    };
    // Digits fill the boxes from the right, so 12345 takes boxes 3 to 7. Zero, null, an empty
    // string, a negative total and nine digits or more leave all eight boxes empty.
    const Case cases[] = {
        { 12345.0, "___12345" },
        { 0.0, "________" },
        { 10000000.0, "10000000" },
        { 100.0, "_____100" },
        { 99999999.0, "99999999" },
        { QVariant(), "________" },
        { QString(), "________" },
        // Nothing the post office's machines could misread: the boxes stay empty.
        { -500.0, "________" },
        { 100000000.0, "________" },
    };
    for (const Case& c : cases) {
        const std::array<QString, 8> boxes = print::AmountBoxes(c.total);
        EXPECT_EQ(QStringList(boxes.begin(), boxes.end()), Chars(c.boxes))
            << c.total.toString().toStdString();
    }
}

TEST_F(TransferForm, BothPartsCarryTheTotal)
{
    struct Case {
        std::optional<double> total;
        const char* boxes;
    };
    // A slip with no total (nullopt) leaves the boxes on both parts empty.
    const Case cases[] = { { 12345, "___12345" }, { 0, "________" }, { 10000000, "10000000" },
        { std::nullopt, "________" } };
    setNumberedLines(1);
    for (const Case& c : cases) {
        print::SlipOnScreen s = slip();
        s.合計 = c.total;
        const report::Page page = pages(s).at(0);
        EXPECT_EQ(Boxes(page, "txt金額", 8), Chars(c.boxes)) << c.boxes;
        EXPECT_EQ(Boxes(page, "txt金額a", 8), Chars(c.boxes)) << c.boxes;
    }
}

TEST_F(TransferForm, AccountNumberShowsItsDisplayFormOneCharacterPerBox)
{
    struct Case {
        QVariant stored;
        const char* boxes;
    };
    // Display forms of stored numbers, traced box by box: "0000010000012" shows as
    // "000001_____12", and the short "00123" fills the first five boxes and leaves eight blank.
    const Case cases[] = {
        { U("0012340000567"), "001234____567" },
        { U("0012345000678"), "0012345000678" },
        { U("0000010000012"), "000001_____12" },
        { U("00123"), "00123________" },
        { QVariant(), "_____________" },
    };
    setNumberedLines(1);
    for (const Case& c : cases) {
        // Set on the settings rather than on the slip, because slip() copies the account number
        // from the settings each time it is called.
        settings().口座番号 = core::AccountDisplayForm(c.stored);
        const report::Page page = pages().at(0);
        EXPECT_EQ(Boxes(page, "txt口座番号", 13), Chars(c.boxes)) << c.boxes;
        EXPECT_EQ(Boxes(page, "txt口座番号a", 13), Chars(c.boxes)) << c.boxes;
    }
}

TEST_F(TransferForm, PagesChosenBySettingCarryTheForm)
{
    struct Case {
        const char* setting;
        bool first;
        bool last;
    };
    const Case cases[] = {
        { "最初のページ", true, false },
        { "最終のページ", false, true },
        { "すべてのページ", true, true },
    };
    // 15 lines make two pages, so the first and last page differ.
    setNumberedLines(15);
    for (const Case& c : cases) {
        settings().取扱票印刷 = U(c.setting);
        const std::vector<report::Page> printed = pages();
        ASSERT_EQ(printed.size(), 2u);
        for (int p = 0; p < 2; ++p) {
            const bool carries = p == 0 ? c.first : c.last;
            const report::Page& page = printed[p];
            // The fixture's total of 12345 puts its first digit "1" in box 3, so box 3 shows
            // whether the form was filled.
            EXPECT_EQ(TextOf(page, SlipReport, U("txt金額3")), carries ? U("1") : QString())
                << c.setting << p;
            EXPECT_EQ(TextOf(page, SlipReport, U("txt承認地域")), carries ? U("大阪") : QString())
                << c.setting;
            EXPECT_EQ(TextOf(page, SlipReport, U("txt加入者1")), carries ? U("山田商店") : QString())
                << c.setting;
            if (carries)
                continue;
            // A page without the form must leave every field of it empty, not only the three
            // checked above.
            for (const QString& name : TransferFormFields)
                EXPECT_EQ(TextOf(page, SlipReport, name), QString())
                    << c.setting << " " << name.toStdString();
        }
    }
}

TEST_F(TransferForm, PayerFieldsRepeatTheSlipOnBothParts)
{
    setNumberedLines(1);
    // Cleared so the form's 承認地域 field shows it stays empty when the setting is empty.
    settings().承認地域.clear();

    const report::Page page = pages().at(0);

    const std::pair<const char*, const char*> expected[] = {
        { "txt郵便番号", "530-0001" },
        { "txt住所", "大阪府大阪市北区梅田1-2-3" },
        { "txt受領書住所", "大阪府大阪市北区梅田1-2-3" },
        { "txt顧客名", "株式会社山田商店" },
        { "txt顧客名1", "株式会社山田商店" },
        { "txt電話番号", "06-6345-1234" },
        { "txt通信欄", "4月分のお支払いをお願いします。" },
        { "txt私製承認", "12345" },
        { "txt地域", "大阪" },
        { "txt加入者名", "山田商店" },
        { "txt加入者1", "山田商店" },
        { "txt承認地域", "" },
        { "txt特殊取扱", "" },
    };
    for (const auto& [name, text] : expected)
        EXPECT_EQ(TextOf(page, SlipReport, U(name)), U(text)) << name;
    // The form prints the postcode 5300001 as 530-0001 without the mark, while the slip's own
    // field keeps 〒 in front.
    EXPECT_EQ(TextOf(page, DetailReport, U("txt郵便番号")), U("〒530-0001")) << "the slip keeps the mark";
}

TEST_F(TransferForm, FieldsStandWhereTheFormHasItsBoxes)
{
    struct Case {
        const char* name;
        QRect rect;
        const char* font;
        double size;
        report::Align align;
    };
    const Case cases[] = {
        { "txt口座番号0", { 20, 8770, 260, 283 }, "OCRB", 14.5, report::Align::Center },
        { "txt口座番号12", { 3750, 8770, 284, 283 }, "OCRB", 14.5, report::Align::Center },
        { "txt金額0", { 4350, 8770, 212, 283 }, "OCRB", 14.5, report::Align::Center },
        { "txt金額5", { 5780, 8770, 210, 285 }, "OCRB", 14.5, report::Align::Center },
        { "txt金額7", { 6370, 8770, 213, 283 }, "OCRB", 14.5, report::Align::Center },
        { "txt口座番号a5", { 9100, 8770, 213, 283 }, "OCRB", 14.5, report::Align::Center },
        { "txt口座番号a6", { 7810, 9380, 213, 284 }, "OCRB", 14.5, report::Align::Center },
        { "txt金額a0", { 7510, 10580, 213, 284 }, "OCRB", 14.5, report::Align::Center },
        { "txt金額a7", { 9540, 10580, 213, 284 }, "OCRB", 14.5, report::Align::Center },
        { "txt地域", { 370, 8190, 993, 284 }, "ＭＳ Ｐ明朝", 12, report::Align::Center },
        { "txt加入者名", { 340, 9150, 3614, 520 }, "ＭＳ Ｐ明朝", 11, report::Align::Left },
        { "txt通信欄", { 354, 9720, 6307, 1701 }, "ＭＳ Ｐ明朝", 11.5, report::Align::Left },
        { "txt郵便番号", { 1450, 11780, 1350, 200 }, "ＭＳ Ｐ明朝", 8, report::Align::Left },
        { "txt承認地域", { 3400, 12930, 425, 212 }, "ＭＳ Ｐ明朝", 8, report::Align::Center },
        { "txt私製承認", { 3880, 12930, 1000, 212 }, "OCRB", 7, report::Align::Left },
        { "txt顧客名1", { 7611, 11660, 2100, 567 }, "ＭＳ Ｐ明朝", 9, report::Align::Left },
    };
    setNumberedLines(1);
    // Margins of 100 and -50 shift every form item from the origin (Left, Top) by (+100, -50), as
    // the rects compared below expect.
    settings().K770LeftMargin = 100;
    settings().K770TopMargin = -50;

    const report::Page page = pages().at(0);

    EXPECT_EQ(page.size.id(), QPageSize::JisB5);
    EXPECT_EQ(page.orientation, QPageLayout::Portrait);
    // JIS B5 at 1440 twips per inch: 182 mm is 10318 twips and 257 mm is 14570.
    EXPECT_EQ(page.sheetTwips(), QSize(10318, 14570)) << "182 x 257 mm";
    for (const Case& c : cases) {
        const report::PlacedItem& item = ItemOf(page, SlipReport, U(c.name));
        EXPECT_EQ(item.rect, c.rect.translated(Left + 100, Top - 50)) << c.name;
        EXPECT_EQ(item.font, (report::Font { U(c.font), c.size })) << c.name;
        EXPECT_EQ(item.align, c.align) << c.name;
    }
}

TEST_F(TransferForm, EveryDigitBoxStandsAtItsBoxOfTheForm)
{
    struct Row {
        const char* prefix;
        std::vector<QRect> boxes;
    };
    const Row rows[] = {
        { "txt口座番号",
            { { 20, 8770, 260, 283 }, { 300, 8770, 260, 283 }, { 580, 8770, 260, 283 },
                { 870, 8770, 260, 283 }, { 1160, 8770, 260, 283 }, { 1590, 8770, 260, 283 },
                { 2030, 8770, 260, 283 }, { 2320, 8770, 260, 283 }, { 2610, 8770, 260, 283 },
                { 2880, 8770, 260, 283 }, { 3180, 8770, 260, 283 }, { 3470, 8770, 260, 283 },
                { 3750, 8770, 284, 283 } } },
        { "txt金額",
            { { 4350, 8770, 212, 283 }, { 4630, 8770, 213, 283 }, { 4890, 8770, 283, 283 },
                { 5210, 8770, 213, 283 }, { 5500, 8770, 213, 283 }, { 5780, 8770, 210, 285 },
                { 6090, 8770, 212, 283 }, { 6370, 8770, 213, 283 } } },
        { "txt口座番号a",
            { { 7520, 8770, 213, 283 }, { 7810, 8770, 213, 283 }, { 8060, 8770, 283, 283 },
                { 8380, 8770, 213, 283 }, { 8660, 8770, 212, 283 }, { 9100, 8770, 213, 283 },
                { 7810, 9380, 213, 284 }, { 8090, 9380, 212, 284 }, { 8350, 9380, 284, 284 },
                { 8630, 9380, 283, 284 }, { 8910, 9380, 284, 284 }, { 9200, 9380, 283, 284 },
                { 9490, 9380, 284, 284 } } },
        { "txt金額a",
            { { 7510, 10580, 213, 284 }, { 7800, 10580, 213, 284 }, { 8050, 10580, 283, 284 },
                { 8370, 10580, 213, 284 }, { 8670, 10580, 212, 284 }, { 8950, 10580, 213, 284 },
                { 9230, 10580, 212, 284 }, { 9540, 10580, 213, 284 } } },
    };
    setNumberedLines(1);

    const report::Page page = pages().at(0);

    for (const Row& row : rows) {
        for (int i = 0; i < static_cast<int>(row.boxes.size()); ++i) {
            const report::PlacedItem& item = ItemOf(page, SlipReport, Box(row.prefix, i));
            // No margin settings here, so each box stands at its design offset plus Left and Top.
            EXPECT_EQ(item.rect, row.boxes[i].translated(Left, Top)) << row.prefix << i;
            EXPECT_EQ(item.font, (report::Font { U("OCRB"), 14.5 })) << row.prefix << i;
            EXPECT_EQ(item.align, report::Align::Center) << row.prefix << i;
        }
    }
}

TEST_F(TransferForm, NegativeMarginSettingsMoveThePrintByTheirWholeAmount)
{
    setNumberedLines(1);
    settings().K770LeftMargin = -400;
    settings().K770TopMargin = -400;

    const report::Page page = pages().at(0);

    // Left 270 - 400 gives -130 and Top 310 - 400 gives -90: the whole margin applies, even past
    // the sheet's edge.
    EXPECT_EQ(ItemOf(page, SlipReport, U("txt金額0")).rect.topLeft(), QPoint(4350 - 130, 8770 - 90));
    // Partly off the sheet's left edge: placed where the margin puts it, the sheet cuts it.
    EXPECT_EQ(ItemOf(page, SlipReport, U("txt口座番号0")).rect.left(), 20 - 130);
}

TEST_F(TransferForm, ThirtyOneFieldsPrintInColourAAndTheRestInBlack)
{
    setNumberedLines(1);
    // The colour A setting is given in BGR order, so items are compared against ui::BgrColor of
    // the same value.
    settings().取扱票文字色A = 0x123456;

    const report::Page page = pages().at(0);

    QStringList coloured;
    for (const report::PlacedItem& item : page.items) {
        if (item.colour == ui::BgrColor(0x123456))
            coloured.append(item.name);
        else
            EXPECT_EQ(item.colour, QColor(Qt::black)) << item.name.toStdString();
    }
    QStringList expected;
    // 26 account-number boxes and 5 named fields make the 31 coloured items; every other item, on
    // both reports, must be black.
    for (int i = 0; i < 13; ++i)
        expected << Box("txt口座番号", i) << Box("txt口座番号a", i);
    expected << U("txt地域") << U("txt承認地域") << U("txt加入者名") << U("txt加入者1") << U("txt私製承認");
    coloured.sort();
    expected.sort();
    EXPECT_EQ(coloured, expected);
}

class SlipSection : public PrintTest { };

TEST_F(SlipSection, TotalsStayAtTheHeightOfTenLines)
{
    // The footer's tops on the sheet: totals, memo title and memo.
    const int footerTop = AreaTop + SlipHeader + 10 * 310;
    for (int lines : { 1, 3, 10 }) {
        setNumberedLines(lines);
        const report::Page page = pages().at(0);
        EXPECT_EQ(ItemOf(page, DetailReport, U("txt合計")).rect, QRect(AreaLeft + 7630, footerTop, 1771, 283))
            << lines;
        EXPECT_EQ(ItemOf(page, DetailReport, U("txt税抜計")).rect.top(), footerTop) << lines;
        EXPECT_EQ(ItemOf(page, DetailReport, U("txtメモタイトル")).rect.top(), footerTop + 240) << lines;
        EXPECT_EQ(ItemOf(page, DetailReport, U("txtメモ")).rect.top(), footerTop + 600) << lines;
        EXPECT_EQ(ItemOf(page, DetailReport, U("txt商品名")).rect.top(), AreaTop + SlipHeader) << lines;
    }
}

TEST_F(SlipSection, FooterGrowsByTheLinesAPageLacks)
{
    struct Case {
        int lines;
        int height;
    };
    // The footer is 1400 twips for a full page of ten lines, plus 310 for each missing line: 3
    // lines give 1400 + 7 * 310 = 3570 and 0 lines give 4500.
    const Case cases[] = { { 3, 3570 }, { 10, 1400 }, { 1, 4190 }, { 0, 4500 } };
    print::rpt売伝明細K section(settings());
    for (const Case& c : cases) {
        print::PrintValues values;
        values.行数 = c.lines;
        // The section is driven directly: SetPage with the page's 行数, then GroupFooter1_Format,
        // which must size the footer from that count.
        section.SetPage(values, {});
        section.GroupFooter1_Format();
        EXPECT_EQ(section.report().groupFooter.height, c.height) << c.lines;
        // The totals stay 1400 twips above the footer's bottom, so they keep their height on the
        // sheet as the footer grows.
        EXPECT_EQ(section.report().groupFooter.field(U("txt合計")).rect.top(), c.height - 1400) << c.lines;
    }
}

TEST_F(SlipSection, HeaderShowsTheSlipAndItsPageNumber)
{
    // 15 lines make two pages, so the page number reads 1 / 2 on page 1.
    setNumberedLines(15);

    const std::vector<report::Page> printed = pages();

    ASSERT_EQ(printed.size(), 2u);
    const std::pair<const char*, const char*> expected[] = {
        { "txtタイトル", "納品書" },
        { "txt日付", "2004/04/10" },
        { "txt伝票番号", "123" },
        { "txt担当者", "佐藤" },
        { "txtカレントページ", "1" },
        { "Label2", "/" },
        { "txtトータルページ", "2" },
        { "txt郵便番号", "〒530-0001" },
        { "txt住所", "大阪府大阪市北区梅田1-2-3" },
        { "txt自社名", "ザジズ商会" },
        { "txt自社情報", "大阪市中央区本町1-1\nTEL 06-0000-0000" },
        { "txt顧客名", "株式会社山田商店 御中" },
        { "txtメモタイトル", "メモ" },
        { "txtメモ", "毎度ありがとうございます。" },
    };
    for (const auto& [name, text] : expected)
        EXPECT_EQ(TextOf(printed[0], DetailReport, U(name)), U(text)) << name;
    EXPECT_EQ(TextOf(printed[1], DetailReport, U("txtカレントページ")), U("2"));
    EXPECT_EQ(TextOf(printed[1], DetailReport, U("txtメモ")), U("毎度ありがとうございます。"))
        << "on every page";
    EXPECT_EQ(ItemOf(printed[0], DetailReport, U("txtカレントページ")).align, report::Align::Right);
    EXPECT_EQ(ItemOf(printed[0], DetailReport, U("txtトータルページ")).align, report::Align::Left);
    EXPECT_EQ(ItemOf(printed[0], DetailReport, U("txtタイトル")).rect,
        QRect(AreaLeft + 780, AreaTop + 135, 2976, 283));
    EXPECT_EQ(ItemOf(printed[0], DetailReport, U("txt顧客名")).rect,
        QRect(AreaLeft + 420, AreaTop + 1772, 4425, 855));
}

TEST_F(SlipSection, AnEmptyHonorificLeavesTheNameAlone)
{
    setNumberedLines(1);
    print::SlipOnScreen s = slip();
    s.敬称.clear();

    // With no honorific the name stands alone, with no space after it.
    EXPECT_EQ(TextOf(pages(s).at(0), DetailReport, U("txt顧客名")), U("株式会社山田商店"));
}

TEST_F(SlipSection, TotalsPrintOnThePageTheSettingChooses)
{
    struct Case {
        const char* setting;
        bool first;
        bool last;
    };
    // With all pages chosen the figures are still expected on page 1 only; a page without them
    // prints asterisks in each total field.
    const Case cases[] = {
        { "最初のページ", true, false },
        { "最終のページ", false, true },
        { "すべてのページ", true, false },
    };
    const QStringList amounts = { U("11,757"), U("588"), U("12,345") };
    const QStringList hidden = { U("********"), U("********"), U("********") };
    // 11 lines make two pages; the fixture's totals print with thousands separators, e.g. 11,757.
    setNumberedLines(11);
    for (const Case& c : cases) {
        settings().合計印刷 = U(c.setting);
        const std::vector<report::Page> printed = pages();
        ASSERT_EQ(printed.size(), 2u);
        for (int p = 0; p < 2; ++p) {
            const QStringList totals = { TextOf(printed[p], DetailReport, U("txt税抜計")),
                TextOf(printed[p], DetailReport, U("txt税計")),
                TextOf(printed[p], DetailReport, U("txt合計")) };
            EXPECT_EQ(totals, (p == 0 ? c.first : c.last) ? amounts : hidden)
                << c.setting << " page " << p + 1;
        }
    }
}

TEST_F(SlipSection, EmptyTotalsPrintNothing)
{
    setNumberedLines(1);
    print::SlipOnScreen s = slip();
    // An empty subtotal and a tax of 0 both print nothing, while a total of 1000 prints as
    // "1,000".
    s.税抜計.reset();
    s.消費税 = 0;
    s.合計 = 1000;

    const report::Page page = pages(s).at(0);

    EXPECT_EQ(TextOf(page, DetailReport, U("txt税抜計")), QString());
    EXPECT_EQ(TextOf(page, DetailReport, U("txt税計")), QString());
    EXPECT_EQ(TextOf(page, DetailReport, U("txt合計")), U("1,000"));
}

TEST_F(SlipSection, FontSettingsReplaceTheDesignedFonts)
{
    struct Case {
        const char* field;
        report::Font designed;
    };
    const Case cases[] = {
        { "txt自社名", { U("ＭＳ Ｐ明朝"), 14.5 } },
        { "txt自社情報", { U("ＭＳ Ｐ明朝"), 10 } },
        { "txt顧客名", { U("ＭＳ Ｐ明朝"), 14.5 } },
        { "txt住所", { U("ＭＳ Ｐ明朝"), 10 } },
        { "txt郵便番号", { U("ＭＳ Ｐ明朝"), 10 } },
    };
    setNumberedLines(1);

    // Sizes of 0 keep the designed fonts, which the first set of pages records.
    settings().顧客名サイズ = 0;
    settings().顧客情報サイズ = 0;
    settings().自社名サイズ = 0;
    settings().自社情報サイズ = 0;
    const report::Page designed = pages().at(0);

    // The company-information font is left unset, so that field keeps its designed face and takes
    // only the size 9; the customer-information font and size apply to both the address and the
    // postcode.
    settings().自社名フォント = U("ＭＳ Ｐゴシック");
    settings().自社名サイズ = 20;
    settings().自社情報サイズ = 9;
    settings().顧客名サイズ = 14;
    settings().顧客情報フォント = U("IPAGothic");
    settings().顧客情報サイズ = 11;
    const report::Page set = pages().at(0);

    for (const Case& c : cases)
        EXPECT_EQ(ItemOf(designed, DetailReport, U(c.field)).font, c.designed) << c.field;
    const std::pair<const char*, report::Font> replaced[] = {
        { "txt自社名", { U("ＭＳ Ｐゴシック"), 20 } },
        { "txt自社情報", { U("ＭＳ Ｐ明朝"), 9 } },
        { "txt顧客名", { U("ＭＳ Ｐ明朝"), 14 } },
        { "txt住所", { U("IPAGothic"), 11 } },
        { "txt郵便番号", { U("IPAGothic"), 11 } },
    };
    for (const auto& [field, font] : replaced)
        EXPECT_EQ(ItemOf(set, DetailReport, U(field)).font, font) << field;
}

TEST_F(SlipSection, LinesStandOneUnderAnother)
{
    setNumberedLines(3);

    const report::Page page = pages().at(0);

    std::vector<QRect> rects;
    for (const report::PlacedItem& item : page.items)
        if (item.report == DetailReport && item.name == U("txt金額"))
            rects.push_back(item.rect);
    // Lines stand 310 twips apart, the first at the top of the detail band.
    const int first = AreaTop + SlipHeader;
    EXPECT_EQ(rects,
        (std::vector<QRect> { QRect(AreaLeft + 8120, first, 1275, 283),
            QRect(AreaLeft + 8120, first + 310, 1275, 283),
            QRect(AreaLeft + 8120, first + 620, 1275, 283) }));
}

} // namespace
