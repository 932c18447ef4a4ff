/*
 * Formats the values the slip reports print, and builds their bands from design rows: each
 * FieldDesign becomes one text field, boxes become four rules, and fields designed in colour A
 * take the colour chosen at print time.
 */
#include "print/ReportSupport.h"

#include "core/Format.h"

namespace print {

QString FormatReportValue(const QVariant& value, const QString& format)
{
    if (value.isNull())
        return QString();
    bool numeric = false;
    const double number = value.toDouble(&numeric);
    // A value held as text prints as typed even when it reads as a number, so "007" keeps its
    // zeros; only non-text numbers go through the format.
    if (format.isEmpty() || !numeric || value.metaType().id() == QMetaType::QString)
        return value.toString();
    return FormatSigned(number, format);
}

QString FormatSigned(double number, const QString& format)
{
    const QString text = core::FormatNumber(number, format);
    // A format with no digit for a small negative yields no minus: -0.4 in "#,###" gives "", so
    // "-0" is returned.
    if (number >= 0 || text.startsWith(QLatin1Char('-')))
        return text;
    return QLatin1Char('-') + (text.isEmpty() ? QStringLiteral("0") : text);
}

report::TextField MakeField(const FieldDesign& design)
{
    report::TextField field;
    field.name = QString::fromUtf8(design.name);
    field.rect = QRect(design.left, design.top, design.width, design.height);
    field.font = { QString::fromUtf8(design.font), design.size };
    field.align = design.align;
    field.dataField = QString::fromUtf8(design.column);
    field.format = QString::fromUtf8(design.format);
    field.lines = design.lines;
    return field;
}

void AddRule(report::Section& band, const QString& name, const QLine& line, int width)
{
    band.lines.push_back({ name, line, width });
}

void AddBox(report::Section& band, const QString& name, const QRect& box, int width)
{
    // The corners come from left plus width, not QRect::right(), which ends one twip short.
    const QPoint topRight(box.left() + box.width(), box.top());
    const QPoint bottomLeft(box.left(), box.top() + box.height());
    const QPoint bottomRight(topRight.x(), bottomLeft.y());
    for (const QLine& side : { QLine(box.topLeft(), topRight), QLine(topRight, bottomRight),
             QLine(bottomRight, bottomLeft), QLine(bottomLeft, box.topLeft()) })
        AddRule(band, name, side, width);
}

void ApplyInk(report::Section& band, std::span<const FieldDesign> designs, const QColor& colourA)
{
    for (const FieldDesign& design : designs)
        if (design.ink == Ink::ColourA)
            band.field(QString::fromUtf8(design.name)).colour = colourA;
}

} // namespace print
