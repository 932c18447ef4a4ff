#pragma once

#include "platform/db/Money.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace db {
class Database;
}

namespace core {

// The consumption-tax rates in force on one day, as fractions (0.10 for 10 %). No standard rate: the day
// lies before consumption tax existed. No reduced rate: a reduced line is taxed at the standard rate.
struct TaxRates {
    std::optional<double> standard;
    std::optional<double> reduced;
    bool operator==(const TaxRates&) const = default;
};

// The rates of the latest row of the table 税率 whose 適用開始日 is on or before the day. Throws
// db::Error when the table cannot be read.
TaxRates RatesOn(db::Database& data, const QDate& day);

// One rate of a slip: the taxable sum of its lines and the tax on it, rounded once for the slip. The
// standard 8 % of 2014-2019 and the reduced 8 % are two different rates (reduced tells them apart).
struct RateTotal {
    double rate = 0;
    bool reduced = false;
    db::Money taxable;
    db::Money tax;
    bool operator==(const RateTotal&) const = default;
};

// A rate as people read it: 0.1 gives "10%", 0.08 "8%".
QString RatePercent(double rate);

// The per-rate figures in one line, e.g. "10%対象 12,000 消費税 1,200 / 8%※対象 3,000 消費税 240"; the
// reduced rate carries the mark that reduced-rate lines carry.
QString RateSplitText(const std::vector<RateTotal>& totals);

// A typed registration number in its stored form: full-width characters made plain, blanks and hyphens
// dropped, "T" put in front when it is missing. Empty stays empty.
QString NormalisedRegistrationNumber(const QString& typed);

// "T" and 13 digits, the first of which is the check digit of the other twelve.
bool IsValidRegistrationNumber(const QString& number);

} // namespace core
