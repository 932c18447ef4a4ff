#include "print/SlipReport.h"

#include "core/Format.h"
#include "core/ModZaziz.h"
#include "platform/ui/Twips.h"
#include "print/ReportSupport.h"

#include <algorithm>
#include <cmath>

namespace print {

namespace {

using report::Align;

constexpr int HeaderHeight = 13680;
constexpr int MarginLeft = 270;
constexpr int MarginTop = 310;
constexpr int MarginBottom = 20;
constexpr qint64 LargestAmount = 99999999;
const QRect DetailArea(100, 75, 9705, 7905);
const char* const Ocrb = "OCRB";

struct Box {
    int left;
    int top;
    int width;
    int height;
};

constexpr Box AccountMain[13] = { { 20, 8770, 260, 283 }, { 300, 8770, 260, 283 }, { 580, 8770, 260, 283 },
    { 870, 8770, 260, 283 }, { 1160, 8770, 260, 283 }, { 1590, 8770, 260, 283 }, { 2030, 8770, 260, 283 },
    { 2320, 8770, 260, 283 }, { 2610, 8770, 260, 283 }, { 2880, 8770, 260, 283 }, { 3180, 8770, 260, 283 },
    { 3470, 8770, 260, 283 }, { 3750, 8770, 284, 283 } };

constexpr Box AmountMain[8] = { { 4350, 8770, 212, 283 }, { 4630, 8770, 213, 283 }, { 4890, 8770, 283, 283 },
    { 5210, 8770, 213, 283 }, { 5500, 8770, 213, 283 }, { 5780, 8770, 210, 285 }, { 6090, 8770, 212, 283 },
    { 6370, 8770, 213, 283 } };

constexpr Box AccountReceipt[13] = { { 7520, 8770, 213, 283 }, { 7810, 8770, 213, 283 },
    { 8060, 8770, 283, 283 }, { 8380, 8770, 213, 283 }, { 8660, 8770, 212, 283 }, { 9100, 8770, 213, 283 },
    { 7810, 9380, 213, 284 }, { 8090, 9380, 212, 284 }, { 8350, 9380, 284, 284 }, { 8630, 9380, 283, 284 },
    { 8910, 9380, 284, 284 }, { 9200, 9380, 283, 284 }, { 9490, 9380, 284, 284 } };

constexpr Box AmountReceipt[8] = { { 7510, 10580, 213, 284 }, { 7800, 10580, 213, 284 },
    { 8050, 10580, 283, 284 }, { 8370, 10580, 213, 284 }, { 8670, 10580, 212, 284 },
    { 8950, 10580, 213, 284 }, { 9230, 10580, 212, 284 }, { 9540, 10580, 213, 284 } };

const FieldDesign TextFields[] = {
    { "txt地域", 370, 8190, 993, 284, 12, Align::Center },
    { "txt加入者名", 340, 9150, 3614, 520, 11 },
    { "txt特殊取扱", 5400, 9142, 1276, 425, 12 },
    { "txt通信欄", 354, 9720, 6307, 1701, 11.5 },
    { "txt郵便番号", 1450, 11780, 1350, 200, 8 },
    { "txt住所", 520, 11940, 5000, 400, 9 },
    { "txt顧客名", 870, 12300, 4600, 320, 10 },
    { "txt電話番号", 2600, 12720, 2300, 220, 9 },
    { "txt承認地域", 3400, 12930, 425, 212, 8, Align::Center },
    { "txt私製承認", 3880, 12930, 1000, 212, 7, Align::Left, Ocrb },
    { "txt加入者1", 7490, 9730, 2180, 567, 10 },
    { "txt受領書住所", 7650, 11110, 2100, 540, 8 },
    { "txt顧客名1", 7611, 11660, 2100, 567, 9 },
};

// The fields printed in the form's own colour besides the 26 account-number boxes.
const char* const ColourATextFields[]
    = { "txt地域", "txt承認地域", "txt加入者名", "txt加入者1", "txt私製承認" };

QString BoxName(const char* prefix, int index)
{
    return QString::fromUtf8(prefix) + QString::number(index);
}

template <size_t N> void DesignBoxes(report::Section& band, const char* prefix, const Box (&boxes)[N])
{
    for (size_t i = 0; i < N; ++i) {
        const Box& box = boxes[i];
        report::TextField field;
        field.name = BoxName(prefix, static_cast<int>(i));
        field.rect = QRect(box.left, box.top, box.width, box.height);
        field.font = { QString::fromUtf8(Ocrb), 14.5 };
        field.align = Align::Center;
        band.fields.push_back(field);
    }
}

// Moves the whole print on the sheet by the margin settings, but never off its edge.
int Margin(int designed, double setting)
{
    return std::max(0, designed + static_cast<int>(std::lround(setting)));
}

bool CarriesForm(const core::PrintValues& values, const QString& setting)
{
    if (setting == QStringLiteral("最初のページ"))
        return values.頁 == 1;
    if (setting == QStringLiteral("最終のページ"))
        return values.頁 == values.頁数;
    return true;
}

QString AfterPostalMark(const QString& code)
{
    const qsizetype mark = code.indexOf(QStringLiteral("〒"));
    return mark < 0 ? code : code.mid(mark + 1);
}

QString BoxText(QChar c)
{
    return c == QLatin1Char(' ') ? QString() : QString(c);
}

} // namespace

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

std::array<QString, 13> AccountBoxes(const QString& displayForm)
{
    std::array<QString, 13> boxes;
    for (int k = 0; k < 13 && k < displayForm.size(); ++k)
        boxes[k] = BoxText(displayForm[k]);
    return boxes;
}

rpt売上伝票KN::rpt売上伝票KN(InvoiceItems invoice)
    : report_(QStringLiteral("rpt売上伝票KN"))
    , detail_(std::move(invoice))
{
    const core::Settings& settings = core::app().settings;
    report_.page.size = QPageSize(QPageSize::JisB5);
    report_.page.orientation = QPageLayout::Portrait;
    report_.page.margins = QMargins(Margin(MarginLeft, settings.K770LeftMargin),
        Margin(MarginTop, settings.K770TopMargin), 0, MarginBottom);

    report::Section& band = report_.pageHeader;
    band.height = HeaderHeight;
    band.subReports.push_back({ QStringLiteral("SubRpt売伝明細K"), DetailArea, &detail_.report() });
    DesignBoxes(band, "txt口座番号", AccountMain);
    DesignBoxes(band, "txt金額", AmountMain);
    DesignBoxes(band, "txt口座番号a", AccountReceipt);
    DesignBoxes(band, "txt金額a", AmountReceipt);
    for (const FieldDesign& design : TextFields)
        band.fields.push_back(MakeField(design));
    band.format = [this] { PageHeader_Format(); };
}

std::vector<report::Page> rpt売上伝票KN::Generate()
{
    return report_.run();
}

void rpt売上伝票KN::Clear取扱票印刷()
{
    for (report::TextField& field : report_.pageHeader.fields)
        field.text.clear();
}

void rpt売上伝票KN::PageHeader_Format()
{
    Clear取扱票印刷();
    if (!CarriesForm(core::app().SlipPrintValues, core::app().settings.取扱票印刷))
        return;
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

void rpt売上伝票KN::FillPayer()
{
    const core::PrintValues& values = core::app().SlipPrintValues;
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
    const std::array<QString, 8> amount = AmountBoxes(core::app().SlipPrintValues.合計);
    for (int i = 0; i < 8; ++i) {
        set(BoxName("txt金額", i), amount[i]);
        set(BoxName("txt金額a", i), amount[i]);
    }
}

void rpt売上伝票KN::FillAccountHolder()
{
    const core::Settings& settings = core::app().settings;
    set(QStringLiteral("txt地域"), settings.地域);
    set(QStringLiteral("txt加入者名"), settings.加入者名);
    set(QStringLiteral("txt加入者1"), settings.加入者名);
    set(QStringLiteral("txt承認地域"), settings.承認地域);
}

void rpt売上伝票KN::FillAccountNumber()
{
    const std::array<QString, 13> account = AccountBoxes(core::app().settings.口座番号);
    for (int k = 0; k < 13; ++k) {
        set(BoxName("txt口座番号", k), account[k]);
        set(BoxName("txt口座番号a", k), account[k]);
    }
}

void rpt売上伝票KN::ApplyColourA()
{
    report::Section& band = report_.pageHeader;
    const QColor colourA = ui::BgrColor(core::app().settings.取扱票文字色A);
    for (int k = 0; k < 13; ++k) {
        band.field(BoxName("txt口座番号", k)).colour = colourA;
        band.field(BoxName("txt口座番号a", k)).colour = colourA;
    }
    for (const char* name : ColourATextFields)
        band.field(QString::fromUtf8(name)).colour = colourA;
}

} // namespace print
