#include "print/CalibrationReport.h"

#include "platform/report/Painter.h"
#include "print/ReportSupport.h"
#include "print/SlipReport.h"

#include <QFontMetricsF>
#include <cmath>

namespace print {

namespace {

constexpr double TwipsPerMm = 1440 / 25.4;
// A hairline, so that the digits inside stay easy to read.
constexpr int OutlineWidth = 8;
constexpr int TickWidth = 6;
constexpr double NumberGap = 0.4; // mm between a number and the end of its tick
const report::Font RulerFont { QStringLiteral("ＭＳ Ｐゴシック"), 6 };
const report::Font NoteFont { QStringLiteral("ＭＳ Ｐ明朝"), 10 };
const QRect NoteArea(1417, 1701, 8504, 1134); // 25 mm from the left, 30 mm from the top, 150 × 20 mm

int Twips(double mm)
{
    return static_cast<int>(std::lround(mm * TwipsPerMm));
}

// Every millimetre 2 mm long, every fifth 3.5 mm, every tenth 5 mm.
double TickLength(int mm)
{
    return mm % 10 == 0 ? 5 : mm % 5 == 0 ? 3.5 : 2;
}

int TrailingNumber(const QString& name)
{
    qsizetype start = name.size();
    while (start > 0 && name[start - 1].isDigit())
        --start;
    return name.mid(start).toInt();
}

// Digits in the digit boxes, each box its own (the account number 1234567890123, the amount 12345678);
// in the other boxes what they are for, so that the user can tell them apart on the sheet.
QString SampleText(const QString& name)
{
    if (name.startsWith(QStringLiteral("txt口座番号")) || name.startsWith(QStringLiteral("txt金額")))
        return QString::number((TrailingNumber(name) + 1) % 10);
    QString caption = name.mid(3);
    while (!caption.isEmpty() && caption.back().isDigit())
        caption.chop(1);
    return caption;
}

void AddLine(report::Section& band, QLine line, int width)
{
    band.lines.push_back({ QString(), line, width });
}

void AddOutline(report::Section& band, const QRect& box)
{
    const QPoint topRight(box.left() + box.width(), box.top());
    const QPoint bottomLeft(box.left(), box.top() + box.height());
    const QPoint bottomRight(topRight.x(), bottomLeft.y());
    AddLine(band, { box.topLeft(), topRight }, OutlineWidth);
    AddLine(band, { topRight, bottomRight }, OutlineWidth);
    AddLine(band, { bottomRight, bottomLeft }, OutlineWidth);
    AddLine(band, { bottomLeft, box.topLeft() }, OutlineWidth);
}

// The form's fields with their samples and outlines, laid out from the corner at which the slip page
// starts them.
void DesignForm(report::Report& form)
{
    for (const FieldDesign& design : TransferFormFields()) {
        report::TextField field = MakeField(design);
        field.text = SampleText(field.name);
        AddOutline(form.pageHeader, field.rect);
        form.pageHeader.fields.push_back(std::move(field));
    }
}

// The size of a ruler number as it prints, in twips.
QSizeF NumberSize(const QString& text)
{
    const QFontMetricsF metrics(report::ToQFont(RulerFont));
    return QSizeF(metrics.horizontalAdvance(text) + 2, metrics.ascent() + metrics.descent());
}

// A number of the ruler in its box on the sheet, left out where it would cover one of the form's boxes:
// the ticks then still tell where it stands.
void AddNumber(report::Section& band, int mm, QRect box, const std::vector<QRect>& formBoxes)
{
    for (const QRect& formBox : formBoxes)
        if (box.intersects(formBox))
            return;
    report::TextField number;
    number.name = QStringLiteral("ruler%1").arg(mm);
    number.rect = box;
    number.text = QString::number(mm);
    number.font = RulerFont;
    number.align = report::Align::Center;
    band.fields.push_back(std::move(number));
}

enum class Edge { Top, Left };

// Ticks every millimetre from the sheet's corner along one edge, and the numbers every ten: below a tick
// of the top edge, beside one of the left edge, centred on it.
void DesignRuler(report::Section& band, Edge edge, int lengthMm, const std::vector<QRect>& formBoxes)
{
    const auto at = [edge](int along, int across) {
        return edge == Edge::Top ? QPoint(along, across) : QPoint(across, along);
    };
    for (int mm = 1; mm <= lengthMm; ++mm) {
        const int along = Twips(mm);
        AddLine(band, { at(along, 0), at(along, Twips(TickLength(mm))) }, TickWidth);
        if (mm % 10 != 0)
            continue;
        const QSize size = NumberSize(QString::number(mm)).toSize() + QSize(1, 1);
        const int beyond = Twips(TickLength(mm) + NumberGap);
        const QRect box = edge == Edge::Top ? QRect(QPoint(along - size.width() / 2, beyond), size)
                                            : QRect(QPoint(beyond, along - size.height() / 2), size);
        AddNumber(band, mm, box, formBoxes);
    }
}

QString Note(double topMargin, double leftMargin)
{
    return QStringLiteral("試し印刷　用紙TOPマージン %1　レフト %2\n"
                          "払込取扱票に重ねて、数字が枠の中に入っているかを見てください。ずれていれば、"
                          "下へ 1 mm ずらすには用紙TOPマージンを、右へ 1 mm ずらすにはレフトを約 57 "
                          "増やします (上や左へは減らします)。")
        .arg(std::lround(topMargin))
        .arg(std::lround(leftMargin));
}

void AddNote(report::Section& band, double topMargin, double leftMargin)
{
    report::TextField note;
    note.name = QStringLiteral("txtマージン");
    note.rect = NoteArea;
    note.text = Note(topMargin, leftMargin);
    note.font = NoteFont;
    note.lines = report::Lines::Wrap;
    band.fields.push_back(std::move(note));
}

} // namespace

std::vector<report::Page> Prepare試し印刷(double topMargin, double leftMargin)
{
    report::Report form(QStringLiteral("rpt試し印刷取扱票"));
    DesignForm(form);

    report::Report sheet(QStringLiteral("rpt試し印刷"));
    sheet.page.size = QPageSize(QPageSize::JisB5);
    sheet.page.orientation = QPageLayout::Portrait;
    const QSize sheetTwips = report::Page { sheet.page.size, sheet.page.orientation, {} }.sheetTwips();
    const QSizeF sheetMm = sheet.page.size.size(QPageSize::Millimeter);
    // The sheet's own corner is the ruler's zero; the form starts where the slip page starts it.
    const QMargins margins = SlipPageMargins(leftMargin, topMargin);
    const QPoint formCorner(margins.left(), margins.top());
    std::vector<QRect> formBoxes;
    for (const report::TextField& field : form.pageHeader.fields)
        formBoxes.push_back(field.rect.translated(formCorner));

    report::Section& band = sheet.pageHeader;
    band.height = sheetTwips.height();
    band.subReports.push_back({ QStringLiteral("SubRpt取扱票"), QRect(formCorner, sheetTwips), &form });
    DesignRuler(band, Edge::Top, static_cast<int>(sheetMm.width()), formBoxes);
    DesignRuler(band, Edge::Left, static_cast<int>(sheetMm.height()), formBoxes);
    AddNote(band, topMargin, leftMargin);
    return sheet.run();
}

} // namespace print
