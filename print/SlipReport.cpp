/*
 * Lays out each page of a sales slip on JIS B5 as one report whose page-header band holds the
 * detail subreport and every transfer-form field. The band's format callback, PageHeader_Format,
 * runs for each page: it first blanks the whole band, then either fills the form's boxes from the
 * stored page values or, on plain paper, outlines the form's place and shows a caption there.
 * Generate must store the page values before running the report, because the callback reads them.
 * The free helpers split the total and the account number into one character per box, and the same
 * characters go to both the main and the receipt part. The settings fix the page's offset on the
 * sheet, which pages carry the form, and the form's colour.
 */
#include "print/SlipReport.h"

#include "core/Format.h"
#include "platform/ui/Twips.h"
#include "print/ReportSupport.h"

#include <cmath>

namespace print {

namespace {

using report::Align;

// Height of the page-header band in twips: tall enough for the detail area and for the lowest form
// fields, which end above 13680.
constexpr int HeaderHeight = 13680;
constexpr int MarginLeft = 270;
constexpr int MarginTop = 310;
constexpr int MarginBottom = 20;
// Eight nines, the largest total that the eight amount boxes can hold; AmountBoxes leaves every
// box blank for a rounded total above it.
constexpr qint64 LargestAmount = 99999999;
// The detail subreport's rectangle in the band, in twips; it ends at 7980, above the first form
// field at 8190.
const QRect DetailArea(100, 75, 9705, 7905);
const char* const Ocrb = "OCRB";
const char* const Mincho = "ＭＳ Ｐ明朝";
constexpr report::Lines One = report::Lines::One;
constexpr report::Lines Wrap = report::Lines::Wrap;

// Every field of the transfer form: where it prints, in what face, size, alignment and colour, and
// whether it keeps to one line.
const FieldDesign FormFields[] = {
    // The account number, one character a box: the main part.
    { "txt口座番号0", 20, 8770, 260, 283, 14.5, Align::Center, Ocrb, "", "", One, Ink::ColourA },
    { "txt口座番号1", 300, 8770, 260, 283, 14.5, Align::Center, Ocrb, "", "", One, Ink::ColourA },
    { "txt口座番号2", 580, 8770, 260, 283, 14.5, Align::Center, Ocrb, "", "", One, Ink::ColourA },
    { "txt口座番号3", 870, 8770, 260, 283, 14.5, Align::Center, Ocrb, "", "", One, Ink::ColourA },
    { "txt口座番号4", 1160, 8770, 260, 283, 14.5, Align::Center, Ocrb, "", "", One, Ink::ColourA },
    { "txt口座番号5", 1590, 8770, 260, 283, 14.5, Align::Center, Ocrb, "", "", One, Ink::ColourA },
    { "txt口座番号6", 2030, 8770, 260, 283, 14.5, Align::Center, Ocrb, "", "", One, Ink::ColourA },
    { "txt口座番号7", 2320, 8770, 260, 283, 14.5, Align::Center, Ocrb, "", "", One, Ink::ColourA },
    { "txt口座番号8", 2610, 8770, 260, 283, 14.5, Align::Center, Ocrb, "", "", One, Ink::ColourA },
    { "txt口座番号9", 2880, 8770, 260, 283, 14.5, Align::Center, Ocrb, "", "", One, Ink::ColourA },
    { "txt口座番号10", 3180, 8770, 260, 283, 14.5, Align::Center, Ocrb, "", "", One, Ink::ColourA },
    { "txt口座番号11", 3470, 8770, 260, 283, 14.5, Align::Center, Ocrb, "", "", One, Ink::ColourA },
    { "txt口座番号12", 3750, 8770, 284, 283, 14.5, Align::Center, Ocrb, "", "", One, Ink::ColourA },
    // The amount, one digit a box: the main part.
    { "txt金額0", 4350, 8770, 212, 283, 14.5, Align::Center, Ocrb, "", "", One, Ink::Black },
    { "txt金額1", 4630, 8770, 213, 283, 14.5, Align::Center, Ocrb, "", "", One, Ink::Black },
    { "txt金額2", 4890, 8770, 283, 283, 14.5, Align::Center, Ocrb, "", "", One, Ink::Black },
    { "txt金額3", 5210, 8770, 213, 283, 14.5, Align::Center, Ocrb, "", "", One, Ink::Black },
    { "txt金額4", 5500, 8770, 213, 283, 14.5, Align::Center, Ocrb, "", "", One, Ink::Black },
    { "txt金額5", 5780, 8770, 210, 285, 14.5, Align::Center, Ocrb, "", "", One, Ink::Black },
    { "txt金額6", 6090, 8770, 212, 283, 14.5, Align::Center, Ocrb, "", "", One, Ink::Black },
    { "txt金額7", 6370, 8770, 213, 283, 14.5, Align::Center, Ocrb, "", "", One, Ink::Black },
    // The receipt part: the account number in two rows, then the amount.
    { "txt口座番号a0", 7520, 8770, 213, 283, 14.5, Align::Center, Ocrb, "", "", One, Ink::ColourA },
    { "txt口座番号a1", 7810, 8770, 213, 283, 14.5, Align::Center, Ocrb, "", "", One, Ink::ColourA },
    { "txt口座番号a2", 8060, 8770, 283, 283, 14.5, Align::Center, Ocrb, "", "", One, Ink::ColourA },
    { "txt口座番号a3", 8380, 8770, 213, 283, 14.5, Align::Center, Ocrb, "", "", One, Ink::ColourA },
    { "txt口座番号a4", 8660, 8770, 212, 283, 14.5, Align::Center, Ocrb, "", "", One, Ink::ColourA },
    { "txt口座番号a5", 9100, 8770, 213, 283, 14.5, Align::Center, Ocrb, "", "", One, Ink::ColourA },
    { "txt口座番号a6", 7810, 9380, 213, 284, 14.5, Align::Center, Ocrb, "", "", One, Ink::ColourA },
    { "txt口座番号a7", 8090, 9380, 212, 284, 14.5, Align::Center, Ocrb, "", "", One, Ink::ColourA },
    { "txt口座番号a8", 8350, 9380, 284, 284, 14.5, Align::Center, Ocrb, "", "", One, Ink::ColourA },
    { "txt口座番号a9", 8630, 9380, 283, 284, 14.5, Align::Center, Ocrb, "", "", One, Ink::ColourA },
    { "txt口座番号a10", 8910, 9380, 284, 284, 14.5, Align::Center, Ocrb, "", "", One, Ink::ColourA },
    { "txt口座番号a11", 9200, 9380, 283, 284, 14.5, Align::Center, Ocrb, "", "", One, Ink::ColourA },
    { "txt口座番号a12", 9490, 9380, 284, 284, 14.5, Align::Center, Ocrb, "", "", One, Ink::ColourA },
    { "txt金額a0", 7510, 10580, 213, 284, 14.5, Align::Center, Ocrb, "", "", One, Ink::Black },
    { "txt金額a1", 7800, 10580, 213, 284, 14.5, Align::Center, Ocrb, "", "", One, Ink::Black },
    { "txt金額a2", 8050, 10580, 283, 284, 14.5, Align::Center, Ocrb, "", "", One, Ink::Black },
    { "txt金額a3", 8370, 10580, 213, 284, 14.5, Align::Center, Ocrb, "", "", One, Ink::Black },
    { "txt金額a4", 8670, 10580, 212, 284, 14.5, Align::Center, Ocrb, "", "", One, Ink::Black },
    { "txt金額a5", 8950, 10580, 213, 284, 14.5, Align::Center, Ocrb, "", "", One, Ink::Black },
    { "txt金額a6", 9230, 10580, 212, 284, 14.5, Align::Center, Ocrb, "", "", One, Ink::Black },
    { "txt金額a7", 9540, 10580, 213, 284, 14.5, Align::Center, Ocrb, "", "", One, Ink::Black },
    // The texts of the payer, the holder and the message column.
    { "txt地域", 370, 8190, 993, 284, 12, Align::Center, Mincho, "", "", One, Ink::ColourA },
    { "txt加入者名", 340, 9150, 3614, 520, 11, Align::Left, Mincho, "", "", Wrap, Ink::ColourA },
    { "txt特殊取扱", 5400, 9142, 1276, 425, 12, Align::Left, Mincho, "", "", One, Ink::Black },
    { "txt通信欄", 354, 9720, 6307, 1701, 11.5, Align::Left, Mincho, "", "", Wrap, Ink::Black },
    { "txt郵便番号", 1450, 11780, 1350, 200, 8, Align::Left, Mincho, "", "", One, Ink::Black },
    { "txt住所", 520, 11940, 5000, 400, 9, Align::Left, Mincho, "", "", Wrap, Ink::Black },
    { "txt顧客名", 870, 12300, 4600, 320, 10, Align::Left, Mincho, "", "", One, Ink::Black },
    { "txt電話番号", 2600, 12720, 2300, 220, 9, Align::Left, Mincho, "", "", One, Ink::Black },
    { "txt承認地域", 3400, 12930, 425, 212, 8, Align::Center, Mincho, "", "", One, Ink::ColourA },
    { "txt私製承認", 3880, 12930, 1000, 212, 7, Align::Left, Ocrb, "", "", One, Ink::ColourA },
    { "txt加入者1", 7490, 9730, 2180, 567, 10, Align::Left, Mincho, "", "", Wrap, Ink::ColourA },
    { "txt受領書住所", 7650, 11110, 2100, 540, 8, Align::Left, Mincho, "", "", Wrap, Ink::Black },
    { "txt顧客名1", 7611, 11660, 2100, 567, 9, Align::Left, Mincho, "", "", Wrap, Ink::Black },
};

// On plain paper: the place of the transfer form, around its fields, and what it says there.
constexpr int FormPlacePadding = 120;
constexpr int FormPlaceOutline = 25;
const QString FormPlaceCaption = QStringLiteral("払込取扱票は専用の用紙に印刷してください");
constexpr double FormPlaceCaptionSize = 12;
// The caption field is this tall; the constructor centres it vertically on the form's place.
constexpr int FormPlaceCaptionHeight = 340;

// The smallest rectangle that holds every form field, grown by FormPlacePadding on each side. The
// loop starts from a null QRect, and united() with a null rectangle returns the other one, so the
// first field's box starts the union.
QRect FormPlace()
{
    QRect place;
    for (const FieldDesign& design : FormFields)
        place = place.united(QRect(design.left, design.top, design.width, design.height));
    return place.adjusted(-FormPlacePadding, -FormPlacePadding, FormPlacePadding, FormPlacePadding);
}

// Builds the numbered field names used in the table: for example, prefix "txt金額a" and index 3 give
// "txt金額a3".
QString BoxName(const char* prefix, int index)
{
    return QString::fromUtf8(prefix) + QString::number(index);
}

// The settings calibrate the print to one printer's paper feed, so they move it by the whole amount,
// negative ones too; what then falls off the sheet does not print.
int Margin(int designed, double setting)
{
    // The setting is rounded to whole twips and added: a designed 270 with a setting of -30.6
    // gives 270 + (-31) = 239.
    return designed + static_cast<int>(std::lround(setting));
}

// "最初のページ" puts the form on page 1 only and "最終のページ" on the last page only; any other value puts
// it on every page. With 3 pages and "最終のページ", only page 3 carries it.
bool CarriesForm(const PrintValues& values, const QString& setting)
{
    if (setting == QStringLiteral("最初のページ"))
        return values.頁 == 1;
    if (setting == QStringLiteral("最終のページ"))
        return values.頁 == values.頁数;
    return true;
}

// Drops everything up to and including the first "〒", so "〒123-4567" prints as "123-4567". A code
// without the mark is kept whole, because the form already prints its own mark.
QString AfterPostalMark(const QString& code)
{
    const qsizetype mark = code.indexOf(QStringLiteral("〒"));
    return mark < 0 ? code : code.mid(mark + 1);
}

// A blank in the source leaves its box empty instead of printing a space.
QString BoxText(QChar c)
{
    return c == QLatin1Char(' ') ? QString() : QString(c);
}

} // namespace

// An example with 12345: the eight-digit form is "00012345". The flag `leading` stays true through
// the three zeros, so boxes 0–2 are empty and boxes 3–7 get 1 to 5. A zero after the first other
// digit still prints. A total of 0 leaves all eight boxes empty.
std::array<QString, 8> AmountBoxes(const QVariant& total)
{
    std::array<QString, 8> boxes;
    if (total.isNull() || total.toString().isEmpty())
        return boxes;
    const double value = total.toDouble();
    // A negative or too large total cannot be written in the boxes; the machines must not read a wrong one.
    if (std::round(value) < 0 || std::round(value) > LargestAmount)
        return boxes;
    const QString digits = core::FormatNumber(value, QStringLiteral("00000000"));
    bool leading = true;
    for (int i = 0; i < 8; ++i) {
        leading = leading && digits[i] == QLatin1Char('0');
        boxes[i] = leading ? QString() : BoxText(digits[i]);
    }
    return boxes;
}

// Box k takes character k of the display form. A form shorter than 13 characters leaves the
// remaining boxes empty, and characters past the thirteenth are ignored.
std::array<QString, 13> AccountBoxes(const QString& displayForm)
{
    std::array<QString, 13> boxes;
    for (int k = 0; k < 13 && k < displayForm.size(); ++k)
        boxes[k] = BoxText(displayForm[k]);
    return boxes;
}

QMargins SlipPageMargins(double leftSetting, double topSetting)
{
    // Only the left and top margins follow the settings. The right margin is zero and the bottom
    // is fixed, so moving the print shifts it without shrinking the page.
    return QMargins(Margin(MarginLeft, leftSetting), Margin(MarginTop, topSetting), 0, MarginBottom);
}

std::span<const FieldDesign> TransferFormFields()
{
    return FormFields;
}

rpt売上伝票KN::rpt売上伝票KN(const core::Settings& settings, InvoiceItems invoice, Paper paper)
    : report_(QStringLiteral("rpt売上伝票KN"))
    , settings_(settings)
    , detail_(settings, std::move(invoice), paper)
    , paper_(paper)
{
    // The slip and the form below it are designed for B5 portrait, and every twip position in
    // FormFields assumes it.
    report_.page.size = QPageSize(QPageSize::JisB5);
    report_.page.orientation = QPageLayout::Portrait;
    report_.page.margins = SlipPageMargins(settings.K770LeftMargin, settings.K770TopMargin);

    report::Section& band = report_.pageHeader;
    band.height = HeaderHeight;
    // The detail report is a member, so the pointer stays valid as long as this object does.
    band.subReports.push_back({ QStringLiteral("SubRpt売伝明細K"), DetailArea, &detail_.report() });
    // All the fields are added once and reused for every page. The format callback only changes
    // their texts, which is why it must blank them first.
    for (const FieldDesign& design : FormFields)
        band.fields.push_back(MakeField(design));
    // Only plain paper gets the caption field. It starts empty, and ShowFormPlace sets its text on
    // the pages that carry the form.
    if (paper_ == Paper::Plain) {
        const QRect place = FormPlace();
        band.fields.push_back(
            MakeField({ "lbl専用用紙", place.left(), place.center().y() - FormPlaceCaptionHeight / 2,
                place.width(), FormPlaceCaptionHeight, FormPlaceCaptionSize, Align::Center }));
    }
    // The callback captures `this`, so a copy would run it against the original object; for this
    // reason copying is deleted.
    band.format = [this] { PageHeader_Format(); };
}

// values_ is set before run() because PageHeader_Format reads it while the report runs. The lines
// go to the detail subreport for this page.
std::vector<report::Page> rpt売上伝票KN::Generate(const PrintValues& values, std::vector<report::Row> lines)
{
    values_ = values;
    detail_.SetPage(values, std::move(lines));
    return report_.run();
}

// Blanks every header text and removes the drawn lines, including the outline from ShowFormPlace.
// Without this, a page that does not carry the form would keep the previous page's texts and
// frame.
void rpt売上伝票KN::Clear取扱票印刷()
{
    for (report::TextField& field : report_.pageHeader.fields)
        field.text.clear();
    report_.pageHeader.lines.clear();
}

// The band is cleared before the page check, so pages without the form print the band empty. On
// plain paper no variable text is filled, because a form printed there is not accepted. The colour
// is applied last, after all texts are set.
void rpt売上伝票KN::PageHeader_Format()
{
    Clear取扱票印刷();
    if (!CarriesForm(values_, settings_.取扱票印刷))
        return;
    if (paper_ == Paper::Plain) {
        ShowFormPlace();
        return;
    }
    FillPayer();
    FillAmount();
    FillAccountHolder();
    FillAccountNumber();
    ApplyColourA();
}

void rpt売上伝票KN::set(const QString& field, const QString& text)
{
    report_.pageHeader.field(field).text = text;
}

// The payer's address and name go to both the main part and the receipt part. The postal code
// loses its mark first.
void rpt売上伝票KN::FillPayer()
{
    const PrintValues& values = values_;
    set(QStringLiteral("txt郵便番号"), AfterPostalMark(values.郵便番号));
    set(QStringLiteral("txt住所"), values.顧客住所);
    set(QStringLiteral("txt受領書住所"), values.顧客住所);
    set(QStringLiteral("txt顧客名"), values.顧客名);
    set(QStringLiteral("txt顧客名1"), values.顧客名);
    set(QStringLiteral("txt電話番号"), values.電話番号);
    set(QStringLiteral("txt通信欄"), values.通信欄);
    set(QStringLiteral("txt私製承認"), values.私製承認);
}

void rpt売上伝票KN::FillAmount()
{
    // The same eight characters fill the main part's boxes and the receipt part's boxes, so the
    // two parts always show the same amount.
    const std::array<QString, 8> amount = AmountBoxes(values_.合計);
    for (int i = 0; i < 8; ++i) {
        set(BoxName("txt金額", i), amount[i]);
        set(BoxName("txt金額a", i), amount[i]);
    }
}

// Region, holder and account number as the slip's transfer-form page shows them: the user may have
// changed them there, and the settings only take the change when the slip is registered.
void rpt売上伝票KN::FillAccountHolder()
{
    // The approval region comes from the settings, not from the page values, unlike the region and
    // holder above.
    const PrintValues& values = values_;
    set(QStringLiteral("txt地域"), values.地域);
    set(QStringLiteral("txt加入者名"), values.加入者名);
    set(QStringLiteral("txt加入者1"), values.加入者名);
    set(QStringLiteral("txt承認地域"), settings_.承認地域);
}

void rpt売上伝票KN::FillAccountNumber()
{
    // The same 13 characters fill both parts. In the receipt part, boxes a0–a5 form the upper row
    // and a6–a12 the lower row, as placed in FormFields.
    const std::array<QString, 13> account = AccountBoxes(values_.口座番号);
    for (int k = 0; k < 13; ++k) {
        set(BoxName("txt口座番号", k), account[k]);
        set(BoxName("txt口座番号a", k), account[k]);
    }
}

void rpt売上伝票KN::ShowFormPlace()
{
    // Outlines the whole form area computed by FormPlace and puts the caption inside it, so the
    // plain sheet shows where the pre-printed form would be.
    AddBox(report_.pageHeader, QStringLiteral("枠取扱票"), FormPlace(), FormPlaceOutline);
    set(QStringLiteral("lbl専用用紙"), FormPlaceCaption);
}

void rpt売上伝票KN::ApplyColourA()
{
    // Inks the form fields with the colour that the settings give for colour A, read again for
    // each page.
    ApplyInk(report_.pageHeader, FormFields, ui::BgrColor(settings_.取扱票文字色A));
}

} // namespace print
