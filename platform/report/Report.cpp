/*
 * Lays out a report's bands as placed items, either cut into pages (run) or stacked in one fixed
 * area for a sub-report (runInArea). WalkBody yields the body bands in print order, binding each
 * row into the detail fields just before the detail band is added. Every band goes through
 * Prepare, so its format event runs and may hide it. Paginator stacks the bands down each page and
 * opens a new page when a band would cross the page footer. It records page-count fields so that
 * finish can fill them once the total is known.
 */
#include "platform/report/Report.h"

#include <algorithm>

namespace report {

namespace {

// Runs the band's format event; false when the band is then hidden.
bool Prepare(Section& band)
{
    if (band.format)
        band.format();
    return band.visible;
}

void Bind(Report& report, const Row& row)
{
    for (TextField& field : report.detail.fields) {
        if (field.dataField.isEmpty())
            continue;
        const QVariant value = row.value(field.dataField);
        // With formatValue set, the value and the field's format decide the text; otherwise it is
        // the value's plain text.
        field.text = report.formatValue ? report.formatValue(value, field.format) : value.toString();
    }
}

// The bands between the page header and the page footer, in print order.
template <typename Add> void WalkBody(Report& report, Add add)
{
    // The rows are read once per walk, before any band is added; a single empty row makes the
    // detail band print once.
    const std::vector<Row> rows = report.data ? report.data() : std::vector<Row>(1);
    add(report.groupHeader);
    for (const Row& row : rows) {
        // The shared detail fields take the row's texts before add, so the detail band's format
        // event sees this row.
        Bind(report, row);
        add(report.detail);
    }
    add(report.groupFooter);
}

PlacedItem Placed(const QString& report, const TextField& field, QPoint origin, int pageNumber)
{
    PlacedItem item;
    item.kind = PlacedItem::Kind::Text;
    item.report = report;
    item.name = field.name;
    item.rect = field.rect.translated(origin);
    // A page-count field keeps its own text here; Paginator::finish overwrites it with the total.
    item.text = field.counter == Counter::PageNumber ? QString::number(pageNumber) : field.text;
    item.font = field.font;
    item.colour = field.colour;
    item.align = field.align;
    item.lines = field.lines;
    return item;
}

PlacedItem Placed(const QString& report, const Line& line, QPoint origin)
{
    PlacedItem item;
    item.kind = PlacedItem::Kind::Line;
    item.report = report;
    item.name = line.name;
    item.line = line.line.translated(origin);
    item.colour = line.colour;
    item.lineWidth = line.width;
    return item;
}

void Translate(PlacedItem& item, QPoint by)
{
    item.rect.translate(by);
    item.line.translate(by);
}

// Places a band's items with its top-left corner at origin. Returns the indices of page-count fields,
// which only the end of the run can fill.
std::vector<size_t> Place(
    const Report& report, const Section& band, QPoint origin, int pageNumber, std::vector<PlacedItem>& out)
{
    std::vector<size_t> pageCounts;
    for (const TextField& field : band.fields) {
        if (field.counter == Counter::PageCount)
            pageCounts.push_back(out.size());
        out.push_back(Placed(report.name(), field, origin, pageNumber));
    }
    for (const Line& line : band.lines)
        out.push_back(Placed(report.name(), line, origin));
    for (const SubReport& area : band.subReports) {
        if (!area.report)
            continue;
        // The sub-report places its items from (0,0). For example, a band at (720,2000) with its
        // area at (100,300) shifts them by (820,2300).
        for (PlacedItem item : area.report->runInArea(area.rect.size())) {
            Translate(item, origin + area.rect.topLeft());
            out.push_back(std::move(item));
        }
    }
    return pageCounts;
}

int TopOf(const PlacedItem& item)
{
    // A line may run upward, so its top is the smaller y of its two ends.
    return item.kind == PlacedItem::Kind::Line ? std::min(item.line.y1(), item.line.y2()) : item.rect.top();
}

// Cuts a report into pages: a band that does not fit above the page footer starts the next page.
class Paginator {
public:
    explicit Paginator(Report& report)
        : report_(report)
        , sheet_(Page { report.page.size, report.page.orientation, {} }.sheetTwips())
    {
        startPage();
    }

    void add(Section& band)
    {
        if (!Prepare(band))
            return;
        // y_ > bodyTop_ keeps a band taller than the body on the page where it starts, instead of
        // opening empty pages. For example, with a top margin of 720 and a header of 500, a
        // 20000-twip band at 1220 is still placed.
        if (y_ + band.height > bodyBottom() && y_ > bodyTop_) {
            finishPage();
            startPage();
        }
        place(band, y_);
        y_ += band.height;
    }

    std::vector<Page> finish()
    {
        // Only the last page's footer is placed here; each earlier page's footer is placed just
        // before the next page starts.
        finishPage();
        const QString count = QString::number(pages_.size());
        // Items are only ever appended to a page, so the recorded indices stay valid.
        for (const auto& [page, item] : pageCounts_)
            pages_[page].items[item].text = count;
        return std::move(pages_);
    }

private:
    void startPage()
    {
        pages_.push_back({ report_.page.size, report_.page.orientation, {} });
        // Each page starts at its top margin, and the page header is re-prepared for every page.
        y_ = report_.page.margins.top();
        if (Prepare(report_.pageHeader)) {
            place(report_.pageHeader, y_);
            y_ += report_.pageHeader.height;
        }
        bodyTop_ = y_;
    }

    void finishPage()
    {
        if (Prepare(report_.pageFooter))
            place(report_.pageFooter,
                sheet_.height() - report_.page.margins.bottom() - report_.pageFooter.height);
    }

    int bodyBottom() const
    {
        // On portrait A4 with a bottom margin of 720 and a footer of 400: 16838 - 720 - 400 =
        // 15718.
        return sheet_.height() - report_.page.margins.bottom() - report_.pageFooter.height;
    }

    void place(const Section& band, int top)
    {
        // Items always go onto the newest page, and its number is the 1-based page count.
        const size_t page = pages_.size() - 1;
        const QPoint origin(report_.page.margins.left(), top);
        for (size_t item : Place(report_, band, origin, static_cast<int>(pages_.size()), pages_[page].items))
            pageCounts_.emplace_back(page, item);
    }

    Report& report_;
    QSize sheet_;
    std::vector<Page> pages_;
    std::vector<std::pair<size_t, size_t>> pageCounts_;
    int y_ = 0;
    int bodyTop_ = 0;
};

} // namespace

TextField& Section::field(const QString& name)
{
    const auto found = std::find_if(
        fields.begin(), fields.end(), [&](const TextField& field) { return field.name == name; });
    if (found == fields.end())
        throw Error(QStringLiteral("レポートにフィールド %1 がありません。").arg(name));
    return *found;
}

QSize Page::sheetTwips() const
{
    // Millimetres, not points: the size in points is rounded to whole points.
    const QSizeF mm = size.size(QPageSize::Millimeter);
    // A width of 210 mm gives 210 × 1440 / 25.4 = 11905.5, which qRound makes 11906.
    const QSize portrait(qRound(mm.width() * 1440 / 25.4), qRound(mm.height() * 1440 / 25.4));
    return orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
}

const PlacedItem* Page::find(const QString& report, const QString& name) const
{
    const auto found = std::find_if(items.begin(), items.end(),
        [&](const PlacedItem& item) { return item.report == report && item.name == name; });
    // The first match wins when a report places two items with the same name.
    return found == items.end() ? nullptr : &*found;
}

std::vector<Page> Report::run()
{
    Paginator paginator(*this);
    WalkBody(*this, [&](Section& band) { paginator.add(band); });
    return paginator.finish();
}

std::vector<PlacedItem> Report::runInArea(QSize area)
{
    std::vector<PlacedItem> items;
    int y = 0;
    const auto add = [&](Section& band) {
        if (!Prepare(band))
            return;
        // A sub-report has no pages of its own.
        Place(*this, band, QPoint(0, y), 1, items);
        y += band.height;
    };
    add(pageHeader);
    WalkBody(*this, add);
    add(pageFooter);
    // Only items whose top is at or below the area's height go. For an area 2000 high, an item
    // with its top at 1990 stays even if it reaches past the bottom.
    std::erase_if(items, [&](const PlacedItem& item) { return TopOf(item) >= area.height(); });
    return items;
}

} // namespace report
