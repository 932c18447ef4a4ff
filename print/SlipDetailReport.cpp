#include "print/SlipDetailReport.h"

#include "core/Format.h"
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

// What the pre-printed form carries, drawn on plain paper at the places of the fields it belongs to.
constexpr int FrameWidth = 25; // twips: the outlines
constexpr int RuleWidth = 10; // the rules inside them
constexpr int CaptionHeight = 240; // the row of captions over the date, number and staff
constexpr double CaptionSize = 9;
constexpr int TablePadding = 60; // between the outermost fields of the lines and the table's sides
constexpr int PointWidth = 120; // wide enough for the point at the size of its number
constexpr int TitleRuleGap = 45;
// Where the footer of a page of ten lines starts: the totals always print at that height.
constexpr int FooterTop = HeaderHeight + LinesPerPage * LineHeight;

// The columns of the lines under their headings; each holds its fields from first to last.
struct Column {
    const char* heading;
    const char* first;
    const char* last;
};
const Column Columns[] = {
    // The reduced-rate mark stands in the column of the name it marks.
    { "品名", "txt軽減", "txt商品名" },
    { "単位", "txt単位", "txt単位" },
    { "数量", "txt数量", "txt数量小数部" },
    { "単価", "txt単価", "txt単価小数部" },
    { "金額", "txt金額", "txt金額" },
};

// The point between the integer part of a quantity or price and its two decimals.
struct DecimalPoint {
    const char* field;
    const char* integer;
    const char* decimals;
    const char* decimalsColumn;
    const char* column; // holds the point on a line whose number has decimals
};
const DecimalPoint DecimalPoints[] = {
    { "txt数量小数点", "txt数量", "txt数量小数部", "数量小数部", "数量小数点" },
    { "txt単価小数点", "txt単価", "txt単価小数部", "単価小数部", "単価小数点" },
};

struct Caption {
    const char* field; // the field it names
    const char* name;
    const char* text;
};
// Over the date, number and staff, as the slip screen names them.
const Caption HeaderCaptions[] = {
    { "txt日付", "lbl日付", "日付" },
    { "txt伝票番号", "lbl伝票番号", "伝票番号" },
    { "txt担当者", "lbl担当者", "担当" },
};
// At the left of the totals' boxes, at the size of the totals: these are right-aligned.
const Caption TotalCaptions[] = {
    { "txt税抜計", "lbl税抜計", "税抜額" },
    { "txt税計", "lbl税計", "消費税" },
    { "txt合計", "lbl合計", "合計" },
};
constexpr int TotalCaptionInset = 80;
constexpr int TotalCaptionWidth = 760;

QString U(const char* text)
{
    return QString::fromUtf8(text);
}

int RightOf(const QRect& rect)
{
    return rect.left() + rect.width();
}

int BottomOf(const QRect& rect)
{
    return rect.top() + rect.height();
}

// The edges of cells side by side around the spans (left, right) they hold: halfway between neighbouring
// spans, and padding beyond the outer ones.
std::vector<int> CellEdges(const std::vector<std::pair<int, int>>& spans, int padding)
{
    std::vector<int> edges { spans.front().first - padding };
    for (size_t i = 1; i < spans.size(); ++i)
        edges.push_back((spans[i - 1].second + spans[i].first) / 2);
    edges.push_back(spans.back().second + padding);
    return edges;
}

report::TextField CaptionField(
    const QString& name, const QString& text, const QRect& rect, double size, Align align)
{
    report::TextField field;
    field.name = name;
    field.rect = rect;
    field.text = text;
    field.font = { U(Mincho), size };
    field.align = align;
    return field;
}

// A line's decimal points, where its number has decimals.
std::vector<report::Row> MarkDecimalPoints(std::vector<report::Row> rows)
{
    for (report::Row& row : rows)
        for (const DecimalPoint& point : DecimalPoints)
            if (!row.value(U(point.decimalsColumn)).toString().isEmpty())
                row.insert(U(point.column), QStringLiteral("."));
    return rows;
}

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

QString CustomerWithHonorific(const PrintValues& values)
{
    return values.敬称.isEmpty() ? values.顧客名 : values.顧客名 + QLatin1Char(' ') + values.敬称;
}

bool ShowsTotals(const PrintValues& values, const QString& setting)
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

rpt売伝明細K::rpt売伝明細K(const core::Settings& settings, InvoiceItems invoice, Paper paper)
    : report_(QStringLiteral("rpt売伝明細K"))
    , settings_(settings)
    , invoice_(std::move(invoice))
    , paper_(paper)
{
    Design(report_.groupHeader, HeaderHeight, HeaderFields);
    report_.groupHeader.field(QStringLiteral("Label2")).text = QStringLiteral("/");
    Design(report_.detail, LineHeight, LineFields);
    Design(report_.groupFooter, FooterHeight, FooterFields);
    report_.groupHeader.format = [this] { GroupHeader1_Format(); };
    report_.groupFooter.format = [this] { GroupFooter1_Format(); };
    report_.formatValue = FormatReportValue;
    // The lines of the page being printed, in the order given.
    report_.data = [this] {
        std::vector<report::Row> rows = MarkReducedLines(lines_, invoice_.軽減行);
        if (paper_ == Paper::Plain)
            rows = MarkDecimalPoints(std::move(rows));
        return rows;
    };
    if (paper_ == Paper::Plain)
        DrawFrame();
}

void rpt売伝明細K::SetPage(const PrintValues& values, std::vector<report::Row> lines)
{
    values_ = values;
    lines_ = std::move(lines);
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
    const PrintValues& values = values_;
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
    const core::Settings& settings = settings_;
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
    const int offset = LineHeight * (LinesPerPage - values_.行数);
    band.height = FooterHeight + offset;
    for (const FieldDesign& design : FooterFields)
        band.field(QString::fromUtf8(design.name)).rect.moveTop(design.top + offset);
}

void rpt売伝明細K::FillMemo()
{
    report::Section& band = report_.groupFooter;
    band.field(QStringLiteral("txtメモタイトル")).text = settings_.メモタイトル;
    band.field(QStringLiteral("txtメモ")).text = values_.メモ;
}

void rpt売伝明細K::FillTotals()
{
    const PrintValues& values = values_;
    report::Section& band = report_.groupFooter;
    const bool shown = ShowsTotals(values, settings_.合計印刷);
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
    const bool shown = ShowsTotals(values_, settings_.合計印刷);
    const char* const fields[] = { "txt税率別1", "txt税率別2" };
    for (size_t i = 0; i < std::size(fields); ++i) {
        const bool printed = shown && i < invoice_.税率別.size();
        band.field(QString::fromUtf8(fields[i])).text
            = printed ? RateFiguresText(RateText(invoice_.税率別[i].rate), invoice_.税率別[i]) : QString();
    }
    band.field(QStringLiteral("txt軽減注記")).text
        = invoice_.軽減行.isEmpty() ? QString() : QStringLiteral("※は軽減税率対象");
}

void rpt売伝明細K::DrawFrame()
{
    MakeRoomForHeadings();
    DrawHeaderCaptions();
    DrawLineTable();
    DrawTotalCaptions();
    AddDecimalPoints();
}

// The headings take the row above the first line, into which the company details and the registration
// number reach on the pre-printed form; on plain paper these end above the headings.
void rpt売伝明細K::MakeRoomForHeadings()
{
    report::Section& band = report_.groupHeader;
    QRect& number = band.field(QStringLiteral("txt登録番号")).rect;
    QRect& company = band.field(QStringLiteral("txt自社情報")).rect;
    number.moveTop(HeaderHeight - LineHeight - number.height());
    company.setHeight(number.top() - company.top());
}

// The title underlined twice, the date, number and staff in cells under their captions, the page number
// in a box.
void rpt売伝明細K::DrawHeaderCaptions()
{
    report::Section& band = report_.groupHeader;
    const QRect title = band.field(QStringLiteral("txtタイトル")).rect;
    for (int y : { BottomOf(title) + TitleRuleGap, BottomOf(title) + 2 * TitleRuleGap })
        AddRule(band, QStringLiteral("枠タイトル"), QLine(title.left(), y, RightOf(title), y), RuleWidth);

    std::vector<std::pair<int, int>> spans;
    for (const Caption& caption : HeaderCaptions) {
        const QRect value = band.field(U(caption.field)).rect;
        spans.emplace_back(value.left(), RightOf(value));
    }
    const std::vector<int> edges = CellEdges(spans, 0);
    const QRect values = band.field(U(HeaderCaptions[0].field)).rect;
    const int top = values.top() - CaptionHeight;
    const QString frame = QStringLiteral("枠日付");
    AddBox(band, frame, QRect(edges.front(), top, edges.back() - edges.front(), BottomOf(values) - top),
        FrameWidth);
    AddRule(band, frame, QLine(edges.front(), values.top(), edges.back(), values.top()), RuleWidth);
    for (size_t i = 0; i < std::size(HeaderCaptions); ++i) {
        if (i > 0)
            AddRule(band, frame, QLine(edges[i], top, edges[i], BottomOf(values)), RuleWidth);
        band.fields.push_back(CaptionField(U(HeaderCaptions[i].name), U(HeaderCaptions[i].text),
            QRect(edges[i], top, edges[i + 1] - edges[i], CaptionHeight), CaptionSize, Align::Center));
    }

    const QRect page = band.field(QStringLiteral("txtカレントページ"))
                           .rect.united(band.field(QStringLiteral("txtトータルページ")).rect);
    AddBox(band, QStringLiteral("枠頁"), page, FrameWidth);
}

// The headings over the columns of the lines, in the row above the first line, and the rules of all ten
// lines at their pitch: drawn with the header, so that the lines a page leaves empty are ruled as well.
void rpt売伝明細K::DrawLineTable()
{
    report::Section& line = report_.detail;
    std::vector<std::pair<int, int>> spans;
    for (const Column& column : Columns)
        spans.emplace_back(line.field(U(column.first)).rect.left(), RightOf(line.field(U(column.last)).rect));
    const std::vector<int> edges = CellEdges(spans, TablePadding);
    const report::TextField value = line.field(U(Columns[0].last));

    report::Section& band = report_.groupHeader;
    const QString frame = QStringLiteral("枠明細");
    const int top = HeaderHeight - LineHeight;
    AddBox(band, frame, QRect(edges.front(), top, edges.back() - edges.front(), FooterTop - top), FrameWidth);
    for (int row = 0; row < LinesPerPage; ++row) {
        const int y = HeaderHeight + row * LineHeight;
        AddRule(band, frame, QLine(edges.front(), y, edges.back(), y), row == 0 ? FrameWidth : RuleWidth);
    }
    for (size_t i = 0; i < std::size(Columns); ++i) {
        if (i > 0)
            AddRule(band, frame, QLine(edges[i], top, edges[i], FooterTop), RuleWidth);
        band.fields.push_back(CaptionField(U("lbl") + U(Columns[i].heading), U(Columns[i].heading),
            QRect(edges[i], top + value.rect.top(), edges[i + 1] - edges[i], value.rect.height()),
            value.font.size, Align::Center));
    }
}

// The captions inside the boxes of the three totals, and the line under the memo's title, where a page of
// ten lines puts them: the totals print there on every page.
void rpt売伝明細K::DrawTotalCaptions()
{
    report::Section& band = report_.groupHeader;
    report::Section& footer = report_.groupFooter;
    for (const Caption& caption : TotalCaptions) {
        const report::TextField& total = footer.field(U(caption.field));
        // As wide beyond the amount as the table is beyond its fields, so that the two end together.
        const QRect box = total.rect.translated(0, FooterTop).adjusted(-TablePadding, 0, TablePadding, 0);
        AddBox(band, QStringLiteral("枠合計"), box, FrameWidth);
        band.fields.push_back(CaptionField(U(caption.name), U(caption.text),
            QRect(box.left() + TotalCaptionInset, box.top(), TotalCaptionWidth, box.height()),
            total.font.size, Align::Left));
    }
    const QRect memo = footer.field(QStringLiteral("txtメモタイトル")).rect.translated(0, FooterTop);
    AddRule(band, QStringLiteral("枠メモ"), QLine(memo.left(), BottomOf(memo), RightOf(memo), BottomOf(memo)),
        RuleWidth);
}

// The point between each integer part and its decimals, at the size of the integer part.
void rpt売伝明細K::AddDecimalPoints()
{
    report::Section& line = report_.detail;
    for (const DecimalPoint& point : DecimalPoints) {
        const report::TextField integer = line.field(U(point.integer));
        const int middle = (RightOf(integer.rect) + line.field(U(point.decimals)).rect.left()) / 2;
        report::TextField field = CaptionField(U(point.field), QString(),
            QRect(middle - PointWidth / 2, integer.rect.top(), PointWidth, integer.rect.height()),
            integer.font.size, Align::Center);
        field.dataField = U(point.column);
        line.fields.push_back(field);
    }
}

} // namespace print
