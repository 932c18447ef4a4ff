#include "print/RateFigures.h"

#include "core/Format.h"

#include <cmath>

namespace print {

namespace {

// The sign goes before the yen mark: "-¥246", as a return is written.
QString Yen(const db::Money& amount)
{
    const QString figure = core::FormatNumber(amount.toDouble(), QStringLiteral("#,##0"));
    return figure.startsWith(QLatin1Char('-')) ? QStringLiteral("-¥") + figure.mid(1)
                                               : QStringLiteral("¥") + figure;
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
