#pragma once

#include "platform/db/Money.h"

#include <QString>
#include <optional>

namespace db {
class Database;
}

namespace slip {

// Consumption tax rate; prices that include the tax are divided by 1 + TaxRate.
inline constexpr double TaxRate = 0.05;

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
};

// The sums of the amounts of w明細 in the work database. A NULL or failed sum counts as 0.
LineSums ReadLineSums(db::Database& work);

// The sums of the lines of one slip as stored in the ledger. A failure is thrown: the registration that
// asks must not store figures that its lines do not give.
LineSums ReadStoredLineSums(db::Database& data, int slip);

// What the slip's three boxes show. An empty tax or total leaves its box empty; without a total
// the transfer form's amount labels keep their text.
struct SlipFigures {
    db::Money sumBeforeTax;
    std::optional<db::Money> tax;
    std::optional<db::Money> total;
    bool operator==(const SlipFigures&) const = default;
};

// The slip figures for the tax kind ("外税", "内税", anything else: no tax) and the tax rounding mode.
// A slip whose lines sum to 0 has neither tax nor total.
SlipFigures ComputeSlipFigures(LineSums sums, const QString& taxKind, const QString& taxRounding);

// The largest amount a line, a sum or a total may reach, either way: the money the ledger holds.
inline constexpr double MoneyLimit = 9999999999.99;
bool WithinMoneyLimit(db::Money amount);
bool WithinMoneyLimit(const SlipFigures& figures);

// The text of both amount labels of the transfer form, or nothing when they keep theirs.
std::optional<QString> TransferFormAmount(const SlipFigures& figures);

} // namespace slip
