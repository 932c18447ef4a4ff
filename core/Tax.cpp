/*
 * Reads the tax rates in force on a day from the table 税率, formats rates and per-rate slip totals
 * as text, and brings typed registration numbers into stored form and checks them. RatesOn keeps
 * the row with the latest start date on or before the day. IsValidRegistrationNumber expects the
 * normalised form that NormalisedRegistrationNumber gives.
 */
#include "core/Tax.h"

#include "core/Format.h"
#include "platform/db/Database.h"

namespace core {

namespace {

std::optional<double> RateOrNone(const QVariant& value)
{
    // A NULL column gives no rate, so a missing reduced rate stays apart from a rate of 0.
    return value.isNull() ? std::nullopt : std::optional(value.toDouble());
}

// The weights of the other twelve digits, counted from the right: 1 for odd places, 2 for even ones.
int CheckDigitOf(const QString& twelve)
{
    int sum = 0;
    for (int n = 1; n <= 12; ++n)
        sum += twelve.at(12 - n).digitValue() * (n % 2 == 1 ? 1 : 2);
    // A sum of 20 gives 9 - 2 = 7. A sum that divides by 9 gives 9, never 0.
    return 9 - sum % 9;
}

} // namespace

TaxRates RatesOn(db::Database& data, const QDate& day)
{
    // The table is a handful of rows: reading it whole keeps the choice independent of any text order.
    auto rows = data.openRecordset(QStringLiteral("select * from 税率"));
    TaxRates rates;
    QDate latest;
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        const QDate from = rows->field(QStringLiteral("適用開始日")).toDate();
        // A row whose date is invalid, after the day or older than the one kept is skipped. Of two
        // rows with the same date, the one read later wins.
        if (!from.isValid() || from > day || (latest.isValid() && from < latest))
            continue;
        latest = from;
        rates = { RateOrNone(rows->field(QStringLiteral("標準税率"))),
            RateOrNone(rows->field(QStringLiteral("軽減税率"))) };
    }
    return rates;
}

QString RatePercent(double rate)
{
    // Rounds to a tenth of a percent: 0.08 gives 80 / 10.0 = 8, so "8%"; 0.125 gives "12.5%".
    return QString::number(qRound(rate * 1000) / 10.0) + QLatin1Char('%');
}

QString RateSplitText(const std::vector<RateTotal>& totals)
{
    QStringList parts;
    for (const RateTotal& total : totals)
        parts << QStringLiteral("%1対象 %2 消費税 %3")
                     .arg(RatePercent(total.rate) + (total.reduced ? QStringLiteral("※") : QString()),
                         FormatNumber(total.taxable.toDouble(), QStringLiteral("#,##0")),
                         FormatNumber(total.tax.toDouble(), QStringLiteral("#,##0")));
    return parts.join(QStringLiteral(" / "));
}

QString NormalisedRegistrationNumber(const QString& typed)
{
    // NFKC turns full-width digits, letters and hyphens into ASCII before they are dropped or
    // checked.
    QString plain = typed.normalized(QString::NormalizationForm_KC).trimmed().toUpper();
    plain.remove(QLatin1Char('-'));
    plain.remove(QLatin1Char(' '));
    if (plain.isEmpty())
        return plain;
    return plain.startsWith(QLatin1Char('T')) ? plain : QLatin1Char('T') + plain;
}

bool IsValidRegistrationNumber(const QString& number)
{
    if (number.size() != 14 || number.at(0) != QLatin1Char('T'))
        return false;
    for (int i = 1; i < 14; ++i)
        if (number.at(i) < QLatin1Char('0') || number.at(i) > QLatin1Char('9'))
            return false;
    // The digit after "T" must equal the check digit of the twelve digits after it.
    return number.at(1).digitValue() == CheckDigitOf(number.mid(2));
}

} // namespace core
