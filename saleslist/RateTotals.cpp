/*
 * Sums the per-rate taxable amounts and taxes stored on ledger slips, one query for each of the
 * two kinds (standard and reduced). The results are merged and ordered for display, and each rate
 * gets a caption.
 */
#include "saleslist/RateTotals.h"

#include "platform/db/Database.h"
#include "print/RateFigures.h"

#include <algorithm>
#include <map>

namespace saleslist {

namespace {

struct Kind {
    const char* rate;
    const char* taxable;
    const char* tax;
    bool reduced;
};

// Each entry names the ledger columns for one kind. The reduced flag marks every total that this
// kind produces.
constexpr Kind Kinds[] = {
    { "標準税率", "標準対象額", "標準消費税", false },
    { "軽減税率", "軽減対象額", "軽減消費税", true },
};

// Each rate's sums, added in money slip by slip: never a sum of binary values.
void SumKind(
    db::Database& data, const QString& conditions, const Kind& kind, std::vector<core::RateTotal>& totals)
{
    const QString rate = QString::fromUtf8(kind.rate);
    // The conditions are expected to be a whole where clause, so this only appends " and". With no
    // conditions, the query starts its own " where".
    const QString where
        = conditions.isEmpty() ? QStringLiteral(" where") : conditions + QStringLiteral(" and");
    auto slips = data.openRecordset(
        QStringLiteral("select %1 as 税率, %2 as 対象額, %3 as 消費税 from 顧客元帳ヘッダ")
                .arg(rate, QString::fromUtf8(kind.taxable), QString::fromUtf8(kind.tax))
            + where + QStringLiteral(" %1 is not null").arg(rate),
        db::RowReading::ForwardOnly);
    // A map keyed by rate collects each distinct rate of this kind once, in ascending rate order,
    // whatever the order of the slips.
    std::map<double, core::RateTotal> byRate;
    for (; !slips->eof(); slips->moveNext()) {
        const double slipRate = slips->field(QStringLiteral("税率")).toDouble();
        core::RateTotal& total
            = byRate.try_emplace(slipRate, core::RateTotal { slipRate, kind.reduced, {}, {} }).first->second;
        total.taxable += db::Money::fromVariant(slips->field(QStringLiteral("対象額")));
        total.tax += db::Money::fromVariant(slips->field(QStringLiteral("消費税")));
    }
    for (const auto& [slipRate, total] : byRate)
        if (total.taxable != db::Money() || total.tax != db::Money())
            totals.push_back(total);
}

} // namespace

// An example: standard 10%, reduced 8% and standard 8% sort to 10%, 8% standard, 8% reduced. The
// stable sort keeps the query order for exact ties.
std::vector<core::RateTotal> SumRates(db::Database& data, const QString& conditions)
{
    std::vector<core::RateTotal> totals;
    for (const Kind& kind : Kinds)
        SumKind(data, conditions, kind, totals);
    std::stable_sort(totals.begin(), totals.end(), [](const core::RateTotal& a, const core::RateTotal& b) {
        return a.rate != b.rate ? a.rate > b.rate : !a.reduced && b.reduced;
    });
    return totals;
}

QString RateCaption(const core::RateTotal& total)
{
    const QString rate = print::RateText(total.rate);
    // The reduced kind gets the "（軽減）" suffix, so it stays distinct from a standard total at the
    // same rate.
    return total.reduced ? rate + QStringLiteral("（軽減）") : rate;
}

} // namespace saleslist
