#include "slip/Calculation.h"

#include "core/Conversions.h"
#include "core/Format.h"
#include "platform/db/Database.h"

#include <QLocale>
#include <cmath>

namespace slip {

namespace {

db::Money SumOrZero(db::Database& work, const QString& sql)
{
    try {
        return db::Money::fromVariant(work.scalar(sql));
    } catch (const db::Error&) {
        return {};
    }
}

SlipFigures TaxAddedOnTop(db::Money sum, db::Money taxable, const QString& taxRounding)
{
    const db::Money tax = core::Calc端数(taxable.toDouble() * TaxRate, taxRounding);
    return { sum, tax, sum + tax };
}

SlipFigures TaxIncluded(db::Money sum, db::Money taxable, const QString& taxRounding)
{
    // The net is held in money first, so the tax is taken from a four-decimal value.
    const db::Money net = db::Money::fromDouble(taxable.toDouble() / (1 + TaxRate));
    const db::Money tax = core::Calc端数((taxable - net).toDouble(), taxRounding);
    return { sum - tax, tax, sum };
}

} // namespace

std::optional<double> ParseNumber(const QString& text)
{
    // A Japanese input method may leave digits, signs and commas in their full-width forms.
    const QString plain = text.normalized(QString::NormalizationForm_KC).trimmed();
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<db::Money> LineAmount(
    const QString& quantity, const QString& unitPrice, const QString& rounding)
{
    const std::optional<double> q = ParseNumber(quantity);
    const std::optional<double> price = ParseNumber(unitPrice);
    if (!q || !price)
        return std::nullopt;
    return core::Calc端数(*price * *q, rounding);
}

LineSums ReadLineSums(db::Database& work)
{
    return { SumOrZero(work, QStringLiteral("select sum([金額]) AS total from w明細")),
        SumOrZero(work, QStringLiteral("select SUM([金額]) as htotal FROM w明細 where 非課税 = False")) };
}

LineSums ReadStoredLineSums(db::Database& data, int slip)
{
    const QString lines = QStringLiteral(" from 顧客元帳 where 伝票番号 = ") + QString::number(slip);
    return { db::Money::fromVariant(data.scalar(QStringLiteral("select sum([金額])") + lines)),
        db::Money::fromVariant(data.scalar(
            QStringLiteral("select sum([金額])") + lines + QStringLiteral(" and 非課税 = False"))) };
}

bool WithinMoneyLimit(db::Money amount)
{
    return std::abs(amount.toDouble()) <= MoneyLimit;
}

bool WithinMoneyLimit(const SlipFigures& figures)
{
    for (const std::optional<db::Money>& figure :
        { std::optional(figures.sumBeforeTax), figures.tax, figures.total })
        if (figure && !WithinMoneyLimit(*figure))
            return false;
    return true;
}

SlipFigures ComputeSlipFigures(LineSums sums, const QString& taxKind, const QString& taxRounding)
{
    if (sums.all == db::Money())
        return { sums.all, std::nullopt, std::nullopt };
    if (taxKind == u"外税")
        return TaxAddedOnTop(sums.all, sums.taxable, taxRounding);
    if (taxKind == u"内税")
        return TaxIncluded(sums.all, sums.taxable, taxRounding);
    return { sums.all, std::nullopt, sums.all };
}

std::optional<QString> TransferFormAmount(const SlipFigures& figures)
{
    if (!figures.total)
        return std::nullopt;
    return core::FormatNumber(figures.total->toDouble(), QStringLiteral("#,###"));
}

} // namespace slip
