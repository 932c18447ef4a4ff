#include "print/PrintLines.h"

#include <cmath>

namespace print {

namespace {

// The integer part is a number, and a number 0 has no sign: a figure between -1 and 0 takes its minus
// sign back as the text "-0".
QVariant SignedInteger(const QVariant& value, const SplitNumber& split)
{
    if (value.toDouble() < 0 && !split.integer.isNull() && split.integer.toDouble() == 0)
        return QStringLiteral("-0");
    return split.integer;
}

void AddSplit(report::Row& row, const QString& field, const QVariant& value, bool decimals)
{
    const SplitNumber split = Split(value, decimals);
    row.insert(field, SignedInteger(value, split));
    row.insert(field + QStringLiteral("小数部"), split.decimals);
}

} // namespace

std::vector<std::vector<SlipLine>> PageLinesOf(const std::vector<SlipLine>& lines)
{
    std::vector<std::vector<SlipLine>> pages;
    for (const SlipLine& line : lines) {
        if (line.品名.isNull())
            continue;
        if (pages.empty() || pages.back().size() == LinesPerPage)
            pages.emplace_back();
        pages.back().push_back(line);
    }
    return pages;
}

report::Row PrintRow(const SlipLine& line, bool decimals)
{
    report::Row row;
    row.insert(QStringLiteral("行番号"), line.行番号);
    row.insert(QStringLiteral("品名"), line.品名);
    AddSplit(row, QStringLiteral("数量"), line.数量, decimals);
    row.insert(QStringLiteral("単位"), line.単位);
    AddSplit(row, QStringLiteral("単価"), line.単価, decimals);
    row.insert(QStringLiteral("金額"), line.金額);
    return row;
}

SplitNumber Split(const QVariant& value, bool decimals)
{
    if (value.isNull())
        return {};
    if (!decimals)
        return { std::trunc(value.toDouble()), QVariant() };
    if (value.toDouble() == 0)
        return { 0.0, QVariant() };
    // Whole hundredths first, so that the integer part and the decimals are cut from the same rounding.
    const qint64 hundredths = std::llround(value.toDouble() * 100);
    const qint64 fraction = std::abs(hundredths % 100);
    return { static_cast<double>(hundredths / 100),
        QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0')) };
}

} // namespace print
