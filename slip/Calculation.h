#pragma once

#include "core/Tax.h"
#include "platform/db/Money.h"

#include <QString>
#include <optional>
#include <vector>

namespace db {
class Database;
}

namespace slip {

// A number as typed into a box or a grid cell: surrounding blanks, full-width characters and
// correctly placed thousands separators ("1,234") are accepted; anything else, or an infinite
// value, is not a number.
std::optional<double> ParseNumber(const QString& text);

// The amount of a line: unit price × quantity rounded with the line rounding mode, or nothing
// when either text is empty or not a number.
std::optional<db::Money> LineAmount(
    const QString& quantity, const QString& unitPrice, const QString& rounding);

struct LineSums {
    db::Money all; // every line
    db::Money taxable; // the lines that are not tax-exempt
    db::Money reduced; // of those, the lines marked for the reduced rate
    bool amounts = false; // some line has an amount, whatever they sum to
};

// The sums of the amounts of w明細 in the work database, taken line by line in money, never as a sum of
// binary values. A line without an amount counts for nothing; a NULL reduced-rate flag is the standard
// rate, a NULL exempt flag counts as exempt. Throws db::Error.
LineSums ReadLineSums(db::Database& work);

// The sums of the lines of one slip as stored in the ledger. A failure is thrown: the registration that
// asks must not store figures that its lines do not give.
LineSums ReadStoredLineSums(db::Database& data, int slip);

// What the slip's three boxes show. An empty tax or total leaves its box empty; without a total
// the transfer form's amount labels keep their text. The tax is the sum of the taxes of the rates, the
// standard rate first; a slip without tax has no rates.
struct SlipFigures {
    db::Money sumBeforeTax;
    std::optional<db::Money> tax;
    std::optional<db::Money> total;
    std::vector<core::RateTotal> rates;
    bool operator==(const SlipFigures&) const = default;
};

// The slip figures for the rates of the slip's date, the tax kind ("外税", "内税", anything else: no tax)
// and the tax rounding mode. The tax of each rate is worked out from that rate's lines whatever the others
// sum to, rounded once; a negative one (a return) is kept. A slip without amounts has neither tax nor
// total; a day without a standard rate (before consumption tax) has no tax.
SlipFigures ComputeSlipFigures(
    LineSums sums, const core::TaxRates& rates, const QString& taxKind, const QString& taxRounding);

// The largest amount a line, a sum or a total may reach, either way: the money the ledger holds.
inline constexpr double MoneyLimit = 9999999999.99;
bool WithinMoneyLimit(db::Money amount);
bool WithinMoneyLimit(const SlipFigures& figures);

// The text of both amount labels of the transfer form, or nothing when they keep theirs; empty for a
// negative total, which nobody pays.
std::optional<QString> TransferFormAmount(const SlipFigures& figures);

} // namespace slip
