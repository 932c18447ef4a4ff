#include "print/RateFigures.h"

#include "core/Format.h"

#include <cmath>

namespace print {

namespace {

QString Yen(const db::Money& amount)
{
    return QStringLiteral("¥") + core::FormatNumber(amount.toDouble(), QStringLiteral("#,##0"));
}

} // namespace

QString RateText(double rate)
{
    // Tenths of a percent, so that 0.08 stored as a double does not print as 8.000000000000002.
    return QString::number(std::round(rate * 1000) / 10) + QLatin1Char('%');
}

QString RateFiguresText(const QString& caption, const core::RateTotal& total)
{
    return caption + QStringLiteral("対象 ") + Yen(total.taxable) + QStringLiteral(" 消費税 ")
        + Yen(total.tax);
}

} // namespace print
