#include "platform/report/Painter.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace report {

namespace {

constexpr double TwipsPerPoint = 20;
constexpr int TwipsPerInch = 1440;

// Some families (OCR B among them) also hold Outline and Inverted faces of equal weight; only the
// Regular one may print, so it is asked for by name wherever the family has one.
bool HasRegularStyle(const QString& family)
{
    static QHash<QString, bool> known;
    const auto cached = known.constFind(family);
    if (cached != known.constEnd())
        return *cached;
    const bool regular = QFontDatabase::styles(QFont::substitute(family)).contains(QStringLiteral("Regular"));
    known.insert(family, regular);
    return regular;
}

// A box of several lines wraps its text and cuts off what does not fit. A box of one line keeps its
// text on that line and lets it run over the edge rather than lose it (a postal code a font draws a
// little wider than the box was made for).
int Flags(const PlacedItem& item, const QFont& font)
{
    const int horizontal = item.align == Align::Center ? Qt::AlignHCenter
        : item.align == Align::Right                   ? Qt::AlignRight
                                                       : Qt::AlignLeft;
    const bool oneLine = item.rect.height() < 2 * QFontMetricsF(font).lineSpacing();
    return horizontal | Qt::AlignTop | (oneLine ? Qt::TextDontClip : Qt::TextWordWrap);
}

void PaintItem(const PlacedItem& item, QPainter& painter)
{
    if (item.kind == PlacedItem::Kind::Line) {
        painter.setPen(QPen(item.colour, item.lineWidth));
        painter.drawLine(item.line);
        return;
    }
    if (item.text.isEmpty())
        return;
    const QFont font = ToQFont(item.font);
    painter.setFont(font);
    painter.setPen(item.colour);
    painter.drawText(item.rect, Flags(item, font), item.text);
}

QPageLayout LayoutOf(const Page& page)
{
    QPageLayout layout(page.size, page.orientation, QMarginsF());
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

} // namespace

QFont ToQFont(const Font& font)
{
    QFont result(font.family);
    result.setPixelSize(qRound(font.size * TwipsPerPoint));
    result.setHintingPreference(QFont::PreferNoHinting);
    if (font.bold)
        result.setBold(true);
    else if (HasRegularStyle(font.family))
        result.setStyleName(QStringLiteral("Regular"));
    return result;
}

void PaintPage(const Page& page, QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    painter.save();
    painter.scale(double(device->logicalDpiX()) / TwipsPerInch, double(device->logicalDpiY()) / TwipsPerInch);
    for (const PlacedItem& item : page.items)
        PaintItem(item, painter);
    painter.restore();
}

bool PaintPages(const std::vector<Page>& pages, QPagedPaintDevice& device)
{
    if (pages.empty())
        return true;
    device.setPageLayout(LayoutOf(pages.front()));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            // A printer takes no new paper in the middle of a job unless the page asks for another.
            if (!LayoutOf(pages[i]).isEquivalentTo(LayoutOf(pages[i - 1])))
                device.setPageLayout(LayoutOf(pages[i]));
            device.newPage();
        }
        PaintPage(pages[i], painter);
    }
    return painter.end();
}

void WritePdf(const std::vector<Page>& pages, const QString& path, const QString& title)
{
    QPdfWriter writer(path);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Zaziz"));
    // One device unit per twip.
    writer.setResolution(TwipsPerInch);
    if (!PaintPages(pages, writer))
        throw Error(QStringLiteral("ファイル %1 に書き込めません。").arg(path));
}

QImage RenderPage(const Page& page, int dotsPerInch)
{
    const QSize sheet = page.sheetTwips();
    QImage image(sheet * dotsPerInch / TwipsPerInch, QImage::Format_RGB32);
    const int dotsPerMetre = qRound(dotsPerInch / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintPage(page, painter);
    return image;
}

} // namespace report
