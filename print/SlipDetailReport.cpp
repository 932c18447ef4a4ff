#include "print/SlipDetailReport.h"

#include "core/Format.h"
#include "core/ModZaziz.h"
#include "print/PrintLines.h"
#include "print/RateFigures.h"
#include "print/ReportSupport.h"

namespace print {

namespace {

using report::Align;
constexpr report::Lines Wrap = report::Lines::Wrap;
const char* const Mincho = "ＭＳ Ｐ明朝";

constexpr int HeaderHeight = 3180;
constexpr int LineHeight = 310;
constexpr int FooterHeight = 1400;
const QString RecordSource = QStringLiteral("select * from  w売伝明細印刷");
const QString HiddenTotal = QStringLiteral("********");
const QString ReducedMark = QStringLiteral("※");
const QString ReducedMarkColumn = QStringLiteral("軽減印");

const FieldDesign HeaderFields[] = {
    { "txtタイトル", 780, 135, 2976, 283, 14.5, Align::Center },
    { "txt日付", 4606, 360, 2126, 284, 11.5, Align::Center },
    { "txt伝票番号", 6700, 360, 1488, 284, 12, Align::Center },
    { "txt担当者", 8200, 360, 1275, 284, 11.5, Align::Center },
    { "txtカレントページ", 3614, 638, 496, 283, 10, Align::Right },
    { "Label2", 4110, 638, 213, 283, 10 },
    { "txtトータルページ", 4323, 638, 567, 283, 10, Align::Left },
    { "txt郵便番号", 425, 780, 1347, 212, 10 },
    { "txt住所", 425, 992, 4252, 709, 10, Align::Left, Mincho, "", "", Wrap },
    { "txt自社名", 4890, 990, 4575, 420, 14.5 },
    { "txt自社情報", 4890, 1410, 4575, 1635, 10, Align::Left, Mincho, "", "", Wrap },
    { "txt顧客名", 420, 1772, 4425, 855, 14.5, Align::Left, Mincho, "", "", Wrap },
    // The strip between the end of the company details (3045) and the end of the band.
    { "txt登録番号", 4890, 3045, 4575, 135, 6.5 },
};

const FieldDesign LineFields[] = {
    // Left of the name, where no line field prints, so that a long name cut at its box keeps the mark.
    { "txt軽減", 100, 0, 240, 283, 12, Align::Center, "ＭＳ Ｐ明朝", "軽減印" },
    { "txt商品名", 425, 0, 4323, 283, 12, Align::Left, "ＭＳ Ｐ明朝", "品名" },
    { "txt単位", 4800, 0, 550, 283, 12, Align::Center, "ＭＳ Ｐ明朝", "単位" },
    { "txt数量", 5360, 0, 960, 283, 12, Align::Right, "ＭＳ Ｐ明朝", "数量", "#,###" },
    { "txt数量小数部", 6350, 0, 284, 283, 11.5, Align::Left, "ＭＳ Ｐ明朝", "数量小数部" },
    { "txt単価", 6680, 0, 1040, 283, 12, Align::Right, "ＭＳ Ｐ明朝", "単価", "#,###" },
    { "txt単価小数部", 7730, 0, 355, 283, 11.5, Align::Left, "ＭＳ Ｐ明朝", "単価小数部" },
    { "txt金額", 8120, 0, 1275, 283, 12, Align::Right, "ＭＳ Ｐ明朝", "金額", "#,###" },
};

// Tops as on a page of ten lines; fewer lines move them down by the height of the missing ones.
const FieldDesign FooterFields[] = {
    { "txt税抜計", 3190, 0, 1914, 283, 12, Align::Right },
    { "txt税計", 5480, 0, 1771, 283, 12, Align::Right },
    { "txt合計", 7630, 0, 1771, 283, 12, Align::Right },
    { "txtメモタイトル", 360, 240, 2160, 285, 12, Align::Center },
    { "txtメモ", 360, 600, 8505, 1035, 12, Align::Left, Mincho, "", "", Wrap },
    // Left of the totals, above the memo title: under the lines and their marks.
    { "txt軽減注記", 360, 0, 2760, 240, 9 },
    // Between the totals and the memo, right of the memo title: the standard rate, then the reduced one.
    { "txt税率別1", 2560, 300, 3400, 260, 9, Align::Right },
    { "txt税率別2", 6001, 300, 3400, 260, 9, Align::Right },
};

void Design(report::Section& band, int height, const auto& fields)
{
    band.height = height;
    for (const FieldDesign& design : fields)
        band.fields.push_back(MakeField(design));
}

// A font name replaces the designed one only when it is given; a size whenever it is set.
void ApplyFontSetting(report::TextField& field, const QString& name, int size)
{
    if (!name.isEmpty())
        field.font.family = name;
    if (size != 0)
        field.font.size = size;
}

QString CustomerWithHonorific(const core::PrintValues& values)
{
    return values.敬称.isEmpty() ? values.顧客名 : values.顧客名 + QLatin1Char(' ') + values.敬称;
}

bool ShowsTotals(const core::PrintValues& values, const QString& setting)
{
    if (setting == QStringLiteral("最終のページ"))
        return values.頁 == values.頁数;
    return values.頁 == 1;
}

// The rows of the page's lines, the reduced-rate ones carrying their mark.
std::vector<report::Row> MarkReducedLines(std::vector<report::Row> rows, const QSet<int>& reduced)
{
    for (report::Row& row : rows)
        if (reduced.contains(row.value(QStringLiteral("行番号")).toInt()))
            row.insert(ReducedMarkColumn, ReducedMark);
    return rows;
}

QString Total(const QVariant& value, const QString& format)
{
    if (value.isNull() || value.toString().isEmpty())
        return QString();
    return FormatSigned(value.toDouble(), format);
}

} // namespace

rpt売伝明細K::rpt売伝明細K(InvoiceItems invoice)
    : report_(QStringLiteral("rpt売伝明細K"))
    , invoice_(std::move(invoice))
{
    Design(report_.groupHeader, HeaderHeight, HeaderFields);
    report_.groupHeader.field(QStringLiteral("Label2")).text = QStringLiteral("/");
    Design(report_.detail, LineHeight, LineFields);
    Design(report_.groupFooter, FooterHeight, FooterFields);
    report_.groupHeader.format = [this] { GroupHeader1_Format(); };
    report_.groupFooter.format = [this] { GroupFooter1_Format(); };
    report_.formatValue = FormatReportValue;
    // The lines of the page being printed, in the order they were stored.
    report_.data = [this] {
        db::Database& work = *core::app().dbWork;
        return MarkReducedLines(
            KeepSmallNegativeSigns(ReportRows(work, RecordSource), work), invoice_.軽減行);
    };
}

void rpt売伝明細K::GroupHeader1_Format()
{
    FillHeader();
    ApplyFontSettings();
}

void rpt売伝明細K::GroupFooter1_Format()
{
    PlaceFooter();
    FillMemo();
    FillTotals();
    FillRateFigures();
}

void rpt売伝明細K::FillHeader()
{
    const core::PrintValues& values = core::app().SlipPrintValues;
    report::Section& band = report_.groupHeader;
    band.field(QStringLiteral("txtタイトル")).text = values.伝票タイトル;
    band.field(QStringLiteral("txt日付")).text = values.日付;
    band.field(QStringLiteral("txt伝票番号")).text = values.伝票番号;
    band.field(QStringLiteral("txt担当者")).text = values.担当;
    band.field(QStringLiteral("txtカレントページ")).text = QString::number(values.頁);
    band.field(QStringLiteral("txtトータルページ")).text = QString::number(values.頁数);
    band.field(QStringLiteral("txt郵便番号")).text = values.郵便番号;
    band.field(QStringLiteral("txt住所")).text = values.顧客住所;
    band.field(QStringLiteral("txt自社名")).text = values.自社名;
    band.field(QStringLiteral("txt自社情報")).text = values.自社情報;
    band.field(QStringLiteral("txt顧客名")).text = CustomerWithHonorific(values);
    band.field(QStringLiteral("txt登録番号")).text
        = invoice_.登録番号.isEmpty() ? QString() : QStringLiteral("登録番号 ") + invoice_.登録番号;
}

void rpt売伝明細K::ApplyFontSettings()
{
    const core::Settings& settings = core::app().settings;
    report::Section& band = report_.groupHeader;
    ApplyFontSetting(band.field(QStringLiteral("txt自社名")), settings.自社名フォント, settings.自社名サイズ);
    ApplyFontSetting(
        band.field(QStringLiteral("txt自社情報")), settings.自社情報フォント, settings.自社情報サイズ);
    ApplyFontSetting(band.field(QStringLiteral("txt顧客名")), settings.顧客名フォント, settings.顧客名サイズ);
    for (const char* name : { "txt住所", "txt郵便番号" })
        ApplyFontSetting(
            band.field(QString::fromUtf8(name)), settings.顧客情報フォント, settings.顧客情報サイズ);
}

void rpt売伝明細K::PlaceFooter()
{
    report::Section& band = report_.groupFooter;
    // The totals stay at the height of a full page whatever the number of lines.
    const int offset = LineHeight * (LinesPerPage - core::app().SlipPrintValues.行数);
    band.height = FooterHeight + offset;
    for (const FieldDesign& design : FooterFields)
        band.field(QString::fromUtf8(design.name)).rect.moveTop(design.top + offset);
}

void rpt売伝明細K::FillMemo()
{
    report::Section& band = report_.groupFooter;
    band.field(QStringLiteral("txtメモタイトル")).text = core::app().settings.メモタイトル;
    band.field(QStringLiteral("txtメモ")).text = core::app().SlipPrintValues.メモ;
}

void rpt売伝明細K::FillTotals()
{
    const core::PrintValues& values = core::app().SlipPrintValues;
    report::Section& band = report_.groupFooter;
    const bool shown = ShowsTotals(values, core::app().settings.合計印刷);
    band.field(QStringLiteral("txt税抜計")).text
        = shown ? Total(values.税抜計, QStringLiteral("#,##")) : HiddenTotal;
    band.field(QStringLiteral("txt税計")).text
        = shown ? Total(values.消費税, QStringLiteral("#,###")) : HiddenTotal;
    band.field(QStringLiteral("txt合計")).text
        = shown ? Total(values.合計, QStringLiteral("#,###")) : HiddenTotal;
}

// The figures per rate go with the totals, on their page only; the note goes with the marks, on every page.
void rpt売伝明細K::FillRateFigures()
{
    report::Section& band = report_.groupFooter;
    const bool shown = ShowsTotals(core::app().SlipPrintValues, core::app().settings.合計印刷);
    const char* const fields[] = { "txt税率別1", "txt税率別2" };
    for (size_t i = 0; i < std::size(fields); ++i) {
        const bool printed = shown && i < invoice_.税率別.size();
        band.field(QString::fromUtf8(fields[i])).text
            = printed ? RateFiguresText(RateText(invoice_.税率別[i].rate), invoice_.税率別[i]) : QString();
    }
    band.field(QStringLiteral("txt軽減注記")).text
        = invoice_.軽減行.isEmpty() ? QString() : QStringLiteral("※は軽減税率対象");
}

} // namespace print
