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
    return db::Money::fromVariant(work.scalar(sql));
}

// The taxable sum of each rate of the slip, the standard rate first. Without a reduced rate in force a
// reduced line bears the standard rate. A rate without lines is left out, but a taxed slip keeps at least
// its standard rate (tax 0 on nothing).
std::vector<core::RateTotal> TaxableByRate(LineSums sums, const core::TaxRates& rates)
{
    std::vector<core::RateTotal> byRate;
    const db::Money reduced = rates.reduced ? sums.reduced : db::Money();
    const db::Money standard = sums.taxable - reduced;
    if (standard != db::Money() || reduced == db::Money())
        byRate.push_back({ *rates.standard, false, standard, {} });
    if (reduced != db::Money())
        byRate.push_back({ *rates.reduced, true, reduced, {} });
    return byRate;
}

// 外税: the tax of a rate is its taxable sum times the rate, rounded.
db::Money TaxAddedOnTop(const core::RateTotal& rate, const QString& taxRounding)
{
    return core::Calc端数(rate.taxable.toDouble() * rate.rate, taxRounding);
}

// 内税: the net is held in money first, so the tax is taken from a four-decimal value.
db::Money TaxIncluded(const core::RateTotal& rate, const QString& taxRounding)
{
    const db::Money net = db::Money::fromDouble(rate.taxable.toDouble() / (1 + rate.rate));
    return core::Calc端数((rate.taxable - net).toDouble(), taxRounding);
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
        SumOrZero(work, QStringLiteral("select SUM([金額]) as htotal FROM w明細 where 非課税 = False")),
        SumOrZero(work,
            QStringLiteral(
                "select SUM([金額]) as rtotal FROM w明細 where 非課税 = False and 軽減税率 = True")) };
}

LineSums ReadStoredLineSums(db::Database& data, int slip)
{
    const QString lines = QStringLiteral(" from 顧客元帳 where 伝票番号 = ") + QString::number(slip);
    const QString taxable = lines + QStringLiteral(" and 非課税 = False");
    return { db::Money::fromVariant(data.scalar(QStringLiteral("select sum([金額])") + lines)),
        db::Money::fromVariant(data.scalar(QStringLiteral("select sum([金額])") + taxable)),
        db::Money::fromVariant(data.scalar(
            QStringLiteral("select sum([金額])") + taxable + QStringLiteral(" and 軽減税率 = True"))) };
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

SlipFigures ComputeSlipFigures(
    LineSums sums, const core::TaxRates& rates, const QString& taxKind, const QString& taxRounding)
{
    // Lines that sum to 0 give no tax and no total.
    if (sums.all == db::Money())
        return { sums.all, std::nullopt, std::nullopt, {} };
    const bool added = taxKind == u"外税";
    const bool included = taxKind == u"内税";
    // Another tax kind, or a day before consumption tax: the total is the sum of the lines.
    if ((!added && !included) || !rates.standard)
        return { sums.all, std::nullopt, sums.all, {} };
    // The tax of each rate, rounded once per rate for the slip; the slip's tax is their sum.
    SlipFigures figures { sums.all, db::Money(), std::nullopt, TaxableByRate(sums, rates) };
    for (core::RateTotal& rate : figures.rates) {
        rate.tax = added ? TaxAddedOnTop(rate, taxRounding) : TaxIncluded(rate, taxRounding);
        *figures.tax += rate.tax;
    }
    // 外税: the total is the sum plus the tax. 内税: the total is the sum, and the tax comes out of it.
    if (added) {
        figures.total = sums.all + *figures.tax;
    } else {
        figures.sumBeforeTax = sums.all - *figures.tax;
        figures.total = sums.all;
    }
    return figures;
}

std::optional<QString> TransferFormAmount(const SlipFigures& figures)
{
    if (!figures.total)
        return std::nullopt;
    return core::FormatNumber(figures.total->toDouble(), QStringLiteral("#,###"));
}

} // namespace slip
