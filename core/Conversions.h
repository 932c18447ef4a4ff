#pragma once

#include "core/StoreResult.h"
#include "platform/db/Money.h"

#include <QString>
#include <optional>

namespace core {

// An exact amount: numerator / denominator yen, the denominator a positive power of ten. Money is worked
// out in such values, never in binary fractions, so that 110 × 135.45 is 14,899.5 and not a hair less.
struct ExactAmount {
    std::int64_t numerator = 0;
    std::int64_t denominator = 1;
};

// Rounds an amount to a whole number: "切り捨て" cuts, "四捨五入" rounds halves away from zero, any other
// mode rounds away from zero what lies 0.00001 or more beyond a whole number. Amounts beyond
// ±9999999999.99 give 0.
db::Money Calc端数(ExactAmount x, const QString& mode);

// A figure as stored (数量, 単価: two decimal places) in hundredths; nullopt beyond what money can hold.
std::optional<std::int64_t> Hundredths(double value);
// Quantity × price exactly, in ten-thousandths of a yen; nullopt when the product overflows.
std::optional<ExactAmount> Product(std::int64_t quantityHundredths, std::int64_t priceHundredths);

// The text cut to n bytes of its Shift-JIS (code page 932) form; a double-byte character that the limit
// would split is left out whole.
QString LeftByte(const QString& text, int n);
qsizetype ShiftJisBytes(const QString& text);

// A product name holds 40 bytes of its Shift_JIS form, on the slip and in the product master alike: the
// slip's product column prints no more.
constexpr int ProductNameBytes = 40;
// Why a product name cannot be stored, in words for the user; nothing when it fits.
std::optional<QString> ProductNameProblem(const QString& name);

// A seven-character code without "-" as "123-4567"; anything else unchanged.
QString Fmt郵便番号(const QString& code);

// The address of a postal code from the postal dictionary: empty when the code is not there, or when there
// is no dictionary at all; failed when the dictionary cannot be read.
StoreResult<QString> Get住所(const QString& code);

struct MonthRange {
    QString first; // "yyyy/mm/01"
    QString last; // "yyyy/mm/" and the month's last day
};

// The first and last day of the date's month; nothing for an empty date.
std::optional<MonthRange> Get月範囲(const QString& date);

// The number of days of the date's month; 0 for an empty date, 30 when the month is not 1 to 12.
int Get月末日(const QString& date);

} // namespace core
