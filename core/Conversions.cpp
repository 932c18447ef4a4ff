#include "core/Conversions.h"

#include "core/Format.h"
#include "core/ModZaziz.h"
#include "platform/db/Database.h"

#include <QFileInfo>
#include <cmath>
#include <unicode/ucnv.h>

namespace core {

namespace {

constexpr std::int64_t LargestHundredths = 999999999999; // 9,999,999,999.99

// The whole part of |x| and whether the mode takes it one further from zero.
std::int64_t RoundedMagnitude(std::int64_t magnitude, std::int64_t denominator, const QString& mode)
{
    const std::int64_t whole = magnitude / denominator;
    const std::int64_t rest = magnitude % denominator;
    if (mode == u"切り捨て")
        return whole;
    if (mode == u"四捨五入")
        return whole + (rest * 2 >= denominator ? 1 : 0);
    // What lies less than 0.00001 beyond a whole number stays on it.
    return whole + (rest * 100000 >= denominator && rest != 0 ? 1 : 0);
}

// A text that is not a date stays as it is, the way the platform's Format leaves it.
QString ToSlashDate(const QString& date)
{
    const std::optional<QDate> parsed = ParseDateText(date);
    return parsed ? FormatDate(*parsed, QStringLiteral("yyyy/mm/dd")) : date;
}

// A part that is not a number counts as 0.
int DatePart(const QString& date, qsizetype from, qsizetype length)
{
    return date.mid(from, length).toInt();
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

} // namespace

db::Money Calc端数(ExactAmount x, const QString& mode)
{
    const std::int64_t magnitude = x.numerator < 0 ? -x.numerator : x.numerator;
    // |x| ≤ 9,999,999,999.99, compared without leaving whole numbers: magnitude × 100 ≤ limit × denominator.
    if (magnitude / x.denominator > LargestHundredths / 100
        || (magnitude / x.denominator == LargestHundredths / 100
            && (magnitude % x.denominator) * 100 > (LargestHundredths % 100) * x.denominator))
        return {};
    const std::int64_t rounded = RoundedMagnitude(magnitude, x.denominator, mode);
    return db::Money::whole(x.numerator < 0 ? -rounded : rounded);
}

std::optional<std::int64_t> Hundredths(double value)
{
    // The negated test also turns NaN away.
    if (!(std::abs(value) <= 9999999999.99))
        return std::nullopt;
    return std::llround(value * 100);
}

std::optional<ExactAmount> Product(std::int64_t quantityHundredths, std::int64_t priceHundredths)
{
    std::int64_t product = 0;
    if (__builtin_mul_overflow(quantityHundredths, priceHundredths, &product))
        return std::nullopt;
    return ExactAmount { product, db::Money::Scale };
}

qsizetype ShiftJisBytes(const QString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::LocalUConverterPointer shiftJis(ucnv_open("windows-31j", &status));
    // Measuring only: with no room given, ICU reports the length it would write.
    const int32_t bytes = ucnv_fromUChars(shiftJis.getAlias(), nullptr, 0,
        reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()), &status);
    return bytes;
}

std::optional<QString> ProductNameProblem(const QString& name)
{
    const qsizetype bytes = ShiftJisBytes(name);
    if (bytes <= ProductNameBytes)
        return std::nullopt;
    return QStringLiteral(
        "「品名」は Shift_JIS で %1 バイト（全角で %2 文字）までですが、%3 バイトあります。")
        .arg(ProductNameBytes)
        .arg(ProductNameBytes / 2)
        .arg(bytes);
}

QString LeftByte(const QString& text, int n)
{
    // ICU's own table, so that the count is the same on every platform whatever Qt was built with.
    UErrorCode status = U_ZERO_ERROR;
    const icu::LocalUConverterPointer shiftJis(ucnv_open("windows-31j", &status));
    qsizetype bytes = 0;
    qsizetype kept = 0;
    while (kept < text.size() && U_SUCCESS(status)) {
        const qsizetype width = text[kept].isHighSurrogate() && kept + 1 < text.size() ? 2 : 1;
        char buffer[8];
        bytes += ucnv_fromUChars(shiftJis.getAlias(), buffer, sizeof buffer,
            reinterpret_cast<const UChar*>(text.utf16() + kept), static_cast<int32_t>(width), &status);
        if (bytes > n)
            break;
        kept += width;
    }
    return text.left(kept);
}

QString Fmt郵便番号(const QString& code)
{
    if (code.contains(u'-') || code.size() != 7)
        return code;
    return code.left(3) + u'-' + code.right(4);
}

StoreResult<QString> Get住所(const QString& code)
{
    const QString& path = app().paths.yubinPath;
    // The dictionary is optional: without it a typed code simply fills nothing, as on every slip so far.
    // The postal search button tells that it is missing when the user asks for it.
    if (!QFileInfo::exists(path))
        return StoreResult<QString>::of({});
    try {
        const auto dictionary = db::Database::openReadOnly(path);
        const auto rows
            = dictionary->openRecordset("select * from 郵便番号 where  番号 = " + db::quote(code));
        if (rows->eof())
            return StoreResult<QString>::of({});
        return StoreResult<QString>::of(
            rows->text("県漢字") + rows->text("市町村漢字") + rows->text("町名漢字"));
    } catch (const db::Error& error) {
        return StoreResult<QString>::failed(error);
    }
}

std::optional<MonthRange> Get月範囲(const QString& date)
{
    if (date.isEmpty())
        return std::nullopt;
    const QString month = ToSlashDate(date).left(8);
    return MonthRange { month + "01",
        month + QStringLiteral("%1").arg(Get月末日(date), 2, 10, QLatin1Char('0')) };
}

int Get月末日(const QString& date)
{
    if (date.isEmpty())
        return 0;
    const QString slashed = ToSlashDate(date);
    // A text that is no full date is read in the short "yy/mm/dd" layout.
    const bool full = slashed.size() == 10;
    const int year = full ? DatePart(slashed, 0, 4) : DatePart(slashed, 0, 2);
    const int month = full ? DatePart(slashed, 5, 2) : DatePart(slashed, 3, 2);
    if (month < 1 || month > 12)
        return 30;
    if (month == 2)
        return IsLeapYear(year) ? 29 : 28;
    return month == 4 || month == 6 || month == 9 || month == 11 ? 30 : 31;
}

} // namespace core
