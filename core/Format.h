#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace core {

// Date format texts as the screens and reports write them: yyyy yy m mm d dd h hh n nn s ss (an m or mm
// after an hour token is minutes), and on the Japanese calendar g (era initial, "H"), gg (first character,
// "平"), ggg (full name, "平成"), e and ee (year within the era). Any other character is copied as it is.
// An invalid value gives an empty text.
QString FormatDate(const QDate& date, const QString& format);
QString FormatDateTime(const QDateTime& value, const QString& format);

// Number format texts: digit placeholders 0 (always shown) and # (shown when significant), "," for
// thousands separators, "." before the decimals; "Standard" is "#,##0.00". Halves round away from zero,
// and a whole part without a 0 placeholder shows nothing when it is zero ("#,###" of 0 is empty).
QString FormatNumber(double value, const QString& format);

// Reads "yyyy/mm/dd", "yyyy/m/d", "yyyymmdd" and "yyyy-mm-dd"; anything else, or a day that does not
// exist, gives nothing.
std::optional<QDate> ParseDateText(const QString& text);

} // namespace core
