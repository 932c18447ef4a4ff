#include "slip/Calculation.h"

#include "core/Conversions.h"
#include "core/Format.h"
#include "platform/db/Database.h"

#include <QLocale>
#include <cmath>

namespace slip {

namespace {

// A line's amount goes to the sums it belongs to, held exactly.
void AddLine(LineSums& sums, const db::Recordset& line)
{
    const QVariant amount = line.field(QStringLiteral("金額"));
    if (amount.isNull())
        return;
    const db::Money money = db::Money::fromVariant(amount);
    sums.amounts = true;
    sums.all += money;
    const QVariant exempt = line.field(QStringLiteral("非課税"));
    if (exempt.isNull() || exempt.toBool())
        return;
    sums.taxable += money;
    if (line.field(QStringLiteral("軽減税率")).toBool())
        sums.reduced += money;
}

LineSums SumLines(db::Database& database, const QString& sql)
{
    LineSums sums;
    auto lines = database.openRecordset(sql, db::RowReading::ForwardOnly);
    for (; !lines->eof(); lines->moveNext())
        AddLine(sums, *lines);
    return sums;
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

// A rate in ten-thousandths: 0.1 is 1,000, 0.08 is 800.
constexpr std::int64_t RateScale = 10000;
std::int64_t RateUnits(double rate)
{
    return std::llround(rate * RateScale);
}

// 外税: the tax of a rate is its taxable sum times the rate, rounded. A sum no money can hold bears none:
// the slip is refused for its size before its tax matters.
db::Money TaxAddedOnTop(const core::RateTotal& rate, const QString& taxRounding)
{
    std::int64_t tax = 0;
    if (__builtin_mul_overflow(rate.taxable.units(), RateUnits(rate.rate), &tax))
        return {};
    return core::Calc端数({ tax, db::Money::Scale * RateScale }, taxRounding);
}

// 内税: the net is held in money first (four decimals, halves away from zero), so the tax is taken from a
// four-decimal value.
db::Money TaxIncluded(const core::RateTotal& rate, const QString& taxRounding)
{
    std::int64_t scaled = 0;
    if (__builtin_mul_overflow(rate.taxable.units(), RateScale, &scaled))
        return {};
    const std::int64_t divisor = RateScale + RateUnits(rate.rate);
    const std::int64_t magnitude = (std::abs(scaled) * 2 + divisor) / (divisor * 2);
    const db::Money net = db::Money::fromUnits(scaled < 0 ? -magnitude : magnitude);
    return core::Calc端数({ (rate.taxable - net).units(), db::Money::Scale }, taxRounding);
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
    // Beyond what money holds, as before the product: the amount is 0 and the screen refuses the figure.
    const std::optional<std::int64_t> qh = core::Hundredths(*q);
    const std::optional<std::int64_t> ph = core::Hundredths(*price);
    const std::optional<core::ExactAmount> product = qh && ph ? core::Product(*qh, *ph) : std::nullopt;
    return product ? core::Calc端数(*product, rounding) : db::Money();
}

LineSums ReadLineSums(db::Database& work)
{
    return SumLines(work, QStringLiteral("select 金額, 非課税, 軽減税率 from w明細"));
}

LineSums ReadStoredLineSums(db::Database& data, int slip)
{
    return SumLines(data,
        QStringLiteral("select 金額, 非課税, 軽減税率 from 顧客元帳 where 伝票番号 = ")
            + QString::number(slip));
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
    // A slip without amounts has no figures yet; lines that merely sum to 0 still bear their rates' tax.
    if (!sums.amounts)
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
    if (*figures.total < db::Money())
        return QString();
    return core::FormatNumber(figures.total->toDouble(), QStringLiteral("#,###"));
}

} // namespace slip
