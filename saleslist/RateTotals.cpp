#include "saleslist/RateTotals.h"

#include "platform/db/Database.h"
#include "print/RateFigures.h"

#include <algorithm>

namespace saleslist {

namespace {

struct Kind {
    const char* rate;
    const char* taxable;
    const char* tax;
    bool reduced;
};

constexpr Kind Kinds[] = {
    { "標準税率", "標準対象額", "標準消費税", false },
    { "軽減税率", "軽減対象額", "軽減消費税", true },
};

void SumKind(
    db::Database& data, const QString& conditions, const Kind& kind, std::vector<core::RateTotal>& totals)
{
    const QString rate = QString::fromUtf8(kind.rate);
    const QString where
        = conditions.isEmpty() ? QStringLiteral(" where") : conditions + QStringLiteral(" and");
    auto sums = data.openRecordset(
        QStringLiteral("select %1 as 税率, sum(%2) as 対象額, sum(%3) as 消費税 from 顧客元帳ヘッダ")
            .arg(rate, QString::fromUtf8(kind.taxable), QString::fromUtf8(kind.tax))
        + where + QStringLiteral(" %1 is not null group by %1").arg(rate));
    for (; !sums->eof(); sums->moveNext()) {
        const core::RateTotal total { sums->field(QStringLiteral("税率")).toDouble(), kind.reduced,
            db::Money::fromVariant(sums->field(QStringLiteral("対象額"))),
            db::Money::fromVariant(sums->field(QStringLiteral("消費税"))) };
        if (total.taxable != db::Money() || total.tax != db::Money())
            totals.push_back(total);
    }
}

} // namespace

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
    return total.reduced ? rate + QStringLiteral("（軽減）") : rate;
}

} // namespace saleslist
