/*
 * Lays out the printed sales list with the platform's report engine. The constructor designs the
 * page header from the field and caption tables and the detail band from the slips, turned into
 * named rows. It also builds a group footer with one line per tax rate. Generate only sets the
 * paper and runs the report, so the rows taken at construction print the same on any paper. The
 * engine calls back into this object for the rows and for PageHeader_Format, which fills the
 * header's changing boxes from the heading. Those callbacks hold this, so the class can be neither
 * copied nor moved.
 */
#include "saleslist/SalesListReport.h"

#include "core/Format.h"
#include "core/ScreenParts.h"
#include "print/RateFigures.h"
#include "print/ReportSupport.h"
#include "saleslist/ListFormat.h"
#include "saleslist/RateTotals.h"

namespace saleslist {

namespace {

using print::FieldDesign;
using report::Align;

constexpr int HeaderHeight = 1155;
constexpr int DetailHeight = 310;
constexpr int RateGap = 100; // between the last row's rule and the first line per rate
// QMargins takes left, top, right, bottom.
const QMargins Margins(1000, 800, 100, 700);

// HeaderLabels, the page counters and PageHeader_Format find these fields by name, so a name
// changed here must change there too.
const FieldDesign HeaderFields[] = {
    { "Label1", 354, 142, 1276, 283, 14.5 },
    { "lbl顧客名", 1913, 150, 780, 284, 12 },
    { "txt顧客名", 2764, 142, 4110, 283, 12 },
    { "Label3", 992, 500, 638, 212, 12 },
    { "txt開始", 1701, 500, 1275, 212, 12 },
    { "Label4", 2976, 500, 284, 212, 12 },
    { "txt終了", 3260, 500, 1346, 212, 12 },
    { "Label13", 5740, 500, 1134, 213, 12, Align::Center },
    { "txt合計金額", 7087, 500, 1346, 284, 12, Align::Right },
    { "Label7", 8504, 213, 567, 212, 12 },
    { "Field2", 9071, 213, 425, 212, 12, Align::Right },
    { "Label8", 9496, 213, 213, 212, 12 },
    { "Field3", 9709, 213, 354, 212, 12, Align::Right },
    { "Label9", 142, 850, 1134, 213, 12, Align::Center },
    { "Label10", 1913, 850, 1134, 213, 12, Align::Center },
    { "Label11", 4470, 855, 1845, 210, 12, Align::Center },
    { "Label12", 8291, 850, 1134, 213, 12, Align::Center },
};

// Captions for the fixed fields only. txt顧客名, txt開始, txt終了 and txt合計金額 get their text in
// PageHeader_Format, and Field2 and Field3 get theirs from the page counters.
const std::pair<const char*, const char*> HeaderLabels[] = {
    { "Label1", "売上一覧" },
    { "lbl顧客名", "顧客名" },
    { "Label3", "期間" },
    { "Label4", "～" },
    { "Label13", "合計金額" },
    { "Label7", "Page" },
    { "Label8", "/" },
    { "Label9", "日　付" },
    { "Label10", "伝票番号" },
    { "Label11", "顧　客　名" },
    { "Label12", "金　　額" },
};

// The entry after the font name is the row key each field shows, one of the four keys Rows writes;
// txt合計 also carries its number format.
const FieldDesign DetailFields[] = {
    { "txt日付", 0, 30, 1590, 285, 12, Align::Center, "ＭＳ Ｐ明朝", "日付" },
    { "txt伝票番号", 1701, 30, 1417, 283, 12, Align::Center, "ＭＳ Ｐ明朝", "伝票番号" },
    { "Field1", 3330, 30, 4545, 285, 12, Align::Left, "ＭＳ Ｐ明朝", "顧客名" },
    { "txt合計", 8010, 30, 1590, 285, 12, Align::Right, "ＭＳ Ｐ明朝", "合計", "#,##0" },
};

// The page shows a period date in the era setting's form.
QString PeriodText(const std::optional<QDate>& date)
{
    // A missing date leaves its box blank rather than showing a default date.
    return date ? core::FormatDate(*date, ListDateFormat()) : QString();
}

// One row per slip, in the order given, keyed by the names the detail fields read; the values stay
// raw, and FormatListValue and the fields' formats turn them into text.
std::vector<report::Row> Rows(const std::vector<ListedSlip>& slips)
{
    std::vector<report::Row> rows;
    for (const ListedSlip& slip : slips)
        rows.push_back({ { QStringLiteral("日付"), slip.date }, { QStringLiteral("伝票番号"), slip.number },
            { QStringLiteral("顧客名"), slip.customer }, { QStringLiteral("合計"), slip.total } });
    return rows;
}

} // namespace

rpt売上一覧::rpt売上一覧(
    ListHeading heading, const std::vector<ListedSlip>& slips, const std::vector<core::RateTotal>& rates)
    : report_(QStringLiteral("rpt売上一覧"))
    , heading_(std::move(heading))
    , rows_(Rows(slips))
{
    report_.page.orientation = QPageLayout::Portrait;
    report_.page.margins = Margins;
    report_.pageHeader.height = HeaderHeight;
    for (const FieldDesign& design : HeaderFields)
        report_.pageHeader.fields.push_back(print::MakeField(design));
    for (const auto& [name, text] : HeaderLabels)
        report_.pageHeader.field(QString::fromUtf8(name)).text = QString::fromUtf8(text);
    report_.pageHeader.field(QStringLiteral("Field2")).counter = report::Counter::PageNumber;
    report_.pageHeader.field(QStringLiteral("Field3")).counter = report::Counter::PageCount;
    report_.pageHeader.lines = { { QStringLiteral("Line3"), QLine(0, 850, 9780, 850) },
        { QStringLiteral("Line2"), QLine(0, 1080, 9780, 1080) } };
    // The callback holds this, so the report must not run after this object is gone.
    report_.pageHeader.format = [this] { PageHeader_Format(); };

    report_.detail.height = DetailHeight;
    for (const FieldDesign& design : DetailFields)
        report_.detail.fields.push_back(print::MakeField(design));
    report_.detail.lines = { { QStringLiteral("Line1"), QLine(0, 300, 9765, 300) } };
    report_.pageFooter.height = 0;
    report_.formatValue = FormatListValue;
    // Each run gets its own copy of the rows taken at construction, so a preview and a later print
    // list the same slips.
    report_.data = [this] { return rows_; };
    // Detail dates follow the same era setting as the header's period.
    report_.detail.field(QStringLiteral("txt日付")).format = ListDateFormat();
    DesignRateTotals(rates);
}

std::vector<report::Page> rpt売上一覧::Generate(const QPageSize& paper)
{
    // Only the paper changes between runs; the design stays as the constructor left it.
    report_.page.size = paper;
    return report_.run();
}

// One line per rate after the last row, right-aligned under the amounts, so they land on the last page.
void rpt売上一覧::DesignRateTotals(const std::vector<core::RateTotal>& rates)
{
    report::Section& band = report_.groupFooter;
    band.fields.clear();
    // With no rates the band takes no space. With two rates it is 100 + 310 × 2 = 720: a gap, then
    // one detail-high line each.
    band.height = rates.empty() ? 0 : RateGap + DetailHeight * static_cast<int>(rates.size());
    for (size_t i = 0; i < rates.size(); ++i) {
        // Line i starts at 100 + 310 × i, so the lines fall at 100, 410, 720 and so on.
        const int top = RateGap + DetailHeight * static_cast<int>(i);
        // The fields are named txt税率別0, txt税率別1, … by their position in rates.
        const QByteArray name = QStringLiteral("txt税率別%1").arg(i).toUtf8();
        report::TextField field
            = print::MakeField({ name.constData(), 3330, top, 6270, 285, 12, Align::Right });
        // The text is fixed here from the rates given to the constructor; later runs do not
        // recompute it.
        field.text = print::RateFiguresText(RateCaption(rates[i]), rates[i]);
        band.fields.push_back(field);
    }
}

void rpt売上一覧::PageHeader_Format()
{
    set(QStringLiteral("txt開始"), PeriodText(heading_.from));
    set(QStringLiteral("txt終了"), PeriodText(heading_.to));
    // A heading without a total leaves the header's total box blank.
    const std::optional<double>& total = heading_.total;
    set(QStringLiteral("txt合計金額"),
        total ? core::FormatNumber(*total, QStringLiteral("#,###")) : QString());
    set(QStringLiteral("txt顧客名"), heading_.customer);
}

void rpt売上一覧::set(const QString& field, const QString& text)
{
    // Every set() writes to a page header field, found by name.
    report_.pageHeader.field(field).text = text;
}

} // namespace saleslist
