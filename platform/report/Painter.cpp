#include "platform/report/Painter.h"

#include <QFontDatabase>
#include <QHash>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>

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

// Nothing prints smaller than this to make a text fit its box, unless the design asks for smaller.
constexpr double SmallestReadablePoints = 6;

struct LaidLine {
    QString text;
    double width = 0;
    double baseline = 0; // from the top of the box
    double bottom = 0; // of its lowest glyph
};

// The lines of a text in a box of that width. A one-line box breaks anywhere, so that its one line
// ends at the last character that fits; a wrapping box breaks between words where it can.
std::vector<LaidLine> LayOut(const QString& text, const QFont& font, double width, Lines lines)
{
    QString flowing = text;
    flowing.replace(QLatin1Char('\n'), lines == Lines::One ? QChar(QLatin1Char(' ')) : QChar::LineSeparator);
    QTextLayout layout(flowing, font);
    QTextOption option;
    option.setWrapMode(
        lines == Lines::One ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    std::vector<LaidLine> laid;
    double y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        laid.push_back({ flowing.mid(line.textStart(), line.textLength()), line.naturalTextWidth(),
            y + line.ascent(), y + line.ascent() + line.descent() });
        y += line.height();
    }
    layout.endLayout();
    return laid;
}

// How many of the lines print: one of a one-line box; of a wrapping box those above its bottom, but at
// least the first.
size_t PrintedLines(const std::vector<LaidLine>& laid, const PlacedItem& item)
{
    if (item.lines == Lines::One)
        return std::min<size_t>(laid.size(), 1);
    size_t count = std::min<size_t>(laid.size(), 1);
    while (count < laid.size() && laid[count].bottom <= item.rect.height())
        ++count;
    return count;
}

bool Fits(const std::vector<LaidLine>& laid, const PlacedItem& item)
{
    if (item.lines == Lines::One)
        return laid.size() <= 1;
    return laid.empty() || laid.back().bottom <= item.rect.height();
}

// The largest pixel size from the designed one down to the smallest readable one at which the whole
// text fits its box; the smallest when none does.
int FittingPixelSize(const PlacedItem& item, QFont font)
{
    const int designed = font.pixelSize();
    const int smallest = std::min(designed, qRound(SmallestReadablePoints * TwipsPerPoint));
    const auto fits = [&](int pixels) {
        font.setPixelSize(pixels);
        return Fits(LayOut(item.text, font, item.rect.width(), item.lines), item);
    };
    if (fits(designed))
        return designed;
    int low = smallest; // fits, or the last resort
    int high = designed; // does not fit
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        (fits(middle) ? low : high) = middle;
    }
    return low;
}

double LineLeft(const PlacedItem& item, double width)
{
    switch (item.align) {
    case Align::Center:
        return item.rect.left() + (item.rect.width() - width) / 2;
    case Align::Right:
        return item.rect.left() + item.rect.width() - width;
    default:
        return item.rect.left();
    }
}

// Draws the text shrunk to fit its box, and what still does not fit is left out: the characters after the
// box's right edge on a line, the lines below its bottom (the first line always prints).
void PaintText(const PlacedItem& item, QPainter& painter)
{
    QFont font = ToQFont(item.font);
    font.setPixelSize(FittingPixelSize(item, font));
    std::vector<LaidLine> laid = LayOut(item.text, font, item.rect.width(), item.lines);
    laid.resize(PrintedLines(laid, item));
    painter.setFont(font);
    painter.setPen(item.colour);
    for (const LaidLine& line : laid)
        painter.drawText(QPointF(LineLeft(item, line.width), item.rect.top() + line.baseline), line.text);
}

void PaintItem(const PlacedItem& item, QPainter& painter)
{
    if (item.kind == PlacedItem::Kind::Line) {
        painter.setPen(QPen(item.colour, item.lineWidth));
        painter.drawLine(item.line);
        return;
    }
    if (!item.text.isEmpty())
        PaintText(item, painter);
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
