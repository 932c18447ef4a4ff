/*
 * Turns dates and numbers into text by format strings and reads typed dates back. A date format is
 * cut into tokens by TokenLength, and DateFormatter fills each token, asking the ICU Japanese
 * calendar for the era only when a g or e token needs it. A number format is reduced to a
 * NumberPattern of digit counts and grouping, which drives ICU's number formatter in the US
 * locale. ParseDateText tries three regular expressions in turn and turns an era year into a
 * Western year through EraStartYear.
 */
#include "core/Format.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <memory>
#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>
#include <unicode/numberformatter.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace core {

namespace {

QString ToQString(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

struct Era {
    QString initial;
    QString name;
    int year = 0;
};

// The platform's Japanese calendar, so that a new era needs new ICU data and no new code.
class JapaneseCalendar {
public:
    // The SimpleDateFormat with pattern G only holds the locale's era symbols: the narrow ones
    // become the initials and the wide ones the names, both indexed by the ERA field. A failure in
    // either creation leaves calendar_ empty, so every later eraOf gives an Era with empty texts
    // and year 0.
    JapaneseCalendar()
    {
        const icu::Locale locale("ja_JP@calendar=japanese");
        UErrorCode status = U_ZERO_ERROR;
        calendar_.reset(icu::Calendar::createInstance(*icu::TimeZone::getGMT(), locale, status));
        const icu::SimpleDateFormat symbolsOwner(icu::UnicodeString(u"G"), locale, status);
        if (U_FAILURE(status)) {
            calendar_.reset();
            return;
        }
        int32_t count = 0;
        const icu::UnicodeString* narrow = symbolsOwner.getDateFormatSymbols()->getNarrowEras(count);
        for (int32_t i = 0; i < count; ++i)
            initials_.append(ToQString(narrow[i]));
        const icu::UnicodeString* wide = symbolsOwner.getDateFormatSymbols()->getEraNames(count);
        for (int32_t i = 0; i < count; ++i)
            names_.append(ToQString(wide[i]));
    }

    Era eraOf(const QDate& date)
    {
        if (!calendar_)
            return {};
        constexpr double msPerDay = 86400000.0;
        UErrorCode status = U_ZERO_ERROR;
        // Noon keeps the day whole whatever the calendar does with the time.
        calendar_->setTime(QDate(1970, 1, 1).daysTo(date) * msPerDay + msPerDay / 2, status);
        // ERA indexes initials_ and names_, where value() gives an empty text for an index past
        // the lists; YEAR is the year within the era.
        const int era = calendar_->get(UCAL_ERA, status);
        const int year = calendar_->get(UCAL_YEAR, status);
        if (U_FAILURE(status))
            return {};
        return { initials_.value(era), names_.value(era), year };
    }

private:
    std::unique_ptr<icu::Calendar> calendar_;
    QStringList initials_;
    QStringList names_;
};

Era EraOf(const QDate& date)
{
    // Each thread gets its own calendar, built on first use there, because eraOf changes the
    // calendar's time and threads sharing one would overwrite each other's date.
    thread_local JapaneseCalendar calendar;
    return calendar.eraOf(date);
}

QString Padded(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// The token lengths each format letter knows, longest first; a letter left over is copied as it is.
int TokenLength(QChar letter, qsizetype run)
{
    static const QHash<QChar, QList<int>> lengths {
        { u'y', { 4, 2 } },
        { u'm', { 2, 1 } },
        { u'd', { 2, 1 } },
        { u'h', { 2, 1 } },
        { u'n', { 2, 1 } },
        { u's', { 2, 1 } },
        { u'g', { 3, 2, 1 } },
        { u'e', { 2, 1 } },
    };
    // Example: a run of three y takes 2, and the third y, with a run of 1 that no y length fits,
    // gets 0 and is copied, so yyy of 2024 gives 24y.
    for (int length : lengths.value(letter))
        if (length <= run)
            return length;
    return 0;
}

class DateFormatter {
public:
    explicit DateFormatter(const QDateTime& value)
        : date_(value.date())
        , time_(value.time())
    {
    }

    QString format(const QString& format)
    {
        QString out;
        for (qsizetype i = 0; i < format.size();) {
            const QChar letter = format[i].toLower();
            qsizetype run = 1;
            while (i + run < format.size() && format[i + run].toLower() == letter)
                ++run;
            const int length = TokenLength(letter, run);
            // A literal leaves afterHour_ as it is, so the colon in hh:mm does not stop mm from
            // being minutes; any other token ends it, so in hh dd mm the mm is the month.
            if (length == 0) {
                out += format[i++];
                continue;
            }
            out += field(letter.unicode(), length);
            // The platform reads an m right after an hour as minutes.
            afterHour_ = letter == u'h';
            i += length;
        }
        return out;
    }

private:
    QString field(char16_t letter, int length)
    {
        // A length of 2 pads to two digits and a length of 1 writes the number bare: d of the 5th
        // is 5, dd is 05.
        const auto number
            = [length](int value) { return length == 2 ? Padded(value, 2) : QString::number(value); };
        switch (letter) {
        case u'y':
            return length == 4 ? Padded(date_.year(), 4) : Padded(date_.year() % 100, 2);
        case u'm':
            return number(afterHour_ ? time_.minute() : date_.month());
        case u'd':
            return number(date_.day());
        case u'h':
            return number(time_.hour());
        case u'n':
            return number(time_.minute());
        case u's':
            return number(time_.second());
        case u'g':
            return length == 1 ? era().initial : length == 2 ? era().name.left(1) : era().name;
        case u'e':
            return number(era().year);
        }
        return {};
    }

    const Era& era()
    {
        // The era is looked up at most once per formatter, and only when a g or e token asks for
        // it.
        if (!era_)
            era_ = EraOf(date_);
        return *era_;
    }

    QDate date_;
    QTime time_;
    std::optional<Era> era_;
    bool afterHour_ = false;
};

struct NumberPattern {
    int minWhole = 0;
    int minFraction = 0;
    int maxFraction = 0;
    bool grouping = false;
};

NumberPattern ParseNumberPattern(const QString& format)
{
    // Counts the 0s before the point as the minimum whole digits, the 0s after it as the minimum
    // decimals and the 0s plus #s after it as the maximum; a comma before the point turns grouping
    // on. Example: #,##0.0# gives 1 whole digit, 1 to 2 decimals, grouped. Without a point,
    // left(-1) takes the whole pattern and no decimals are shown.
    const QString pattern = format.compare(QLatin1String("Standard"), Qt::CaseInsensitive) == 0
        ? QStringLiteral("#,##0.00")
        : format;
    const qsizetype point = pattern.indexOf(u'.');
    const QString whole = pattern.left(point);
    const QString fraction = point < 0 ? QString() : pattern.mid(point + 1);
    const int fractionZeros = static_cast<int>(fraction.count(u'0'));
    return { static_cast<int>(whole.count(u'0')), fractionZeros,
        fractionZeros + static_cast<int>(fraction.count(u'#')), whole.contains(u',') };
}

} // namespace

QString FormatDate(const QDate& date, const QString& format)
{
    // A date is formatted as midnight UTC, so h, n and s tokens give 0.
    return FormatDateTime(QDateTime(date, QTime(0, 0), Qt::UTC), format);
}

QString FormatDateTime(const QDateTime& value, const QString& format)
{
    return value.isValid() ? DateFormatter(value).format(format) : QString();
}

QString FormatNumber(double value, const QString& format)
{
    if (!std::isfinite(value))
        return {};
    const NumberPattern pattern = ParseNumberPattern(format);
    UErrorCode status = U_ZERO_ERROR;
    // The US locale fixes the separators to comma and period whatever the system locale. HALFUP
    // turns 1.5 with no decimals into 2 and -1.5 into -2.
    const icu::UnicodeString text
        = icu::number::NumberFormatter::withLocale(icu::Locale::getUS())
              .precision(icu::number::Precision::minMaxFraction(pattern.minFraction, pattern.maxFraction))
              .roundingMode(UNUM_ROUND_HALFUP)
              .grouping(pattern.grouping ? UNUM_GROUPING_ON_ALIGNED : UNUM_GROUPING_OFF)
              .integerWidth(icu::number::IntegerWidth::zeroFillTo(pattern.minWhole))
              .sign(UNUM_SIGN_NEGATIVE)
              .formatDouble(value, status)
              .toString(status);
    if (U_FAILURE(status))
        return {};
    const QString result = ToQString(text);
    // ICU keeps a lone zero where the pattern has no 0 placeholder to show it.
    return pattern.minWhole == 0 && result == u"0" ? QString() : result;
}

namespace {

// The first Western year of each era, by the initial that the era formats show.
int EraStartYear(QChar initial)
{
    // Unknown letters give 0; the era pattern in ParseDateText only lets these five through, in
    // either case.
    switch (initial.toUpper().unicode()) {
    case 'M':
        return 1868;
    case 'T':
        return 1912;
    case 'S':
        return 1926;
    case 'H':
        return 1989;
    case 'R':
        return 2019;
    default:
        return 0;
    }
}

} // namespace

std::optional<QDate> ParseDateText(const QString& text)
{
    // The back-reference makes both separators the same, so 2024/1/5 and 2024-01-05 match but
    // 2024/1-5 does not; the compact form needs exactly eight digits.
    static const QRegularExpression separated(
        QStringLiteral("^(?<year>[0-9]{4})(?<sep>[/-])(?<month>[0-9]{1,2})\\k<sep>(?<day>[0-9]{1,2})$"));
    static const QRegularExpression compact(
        QStringLiteral("^(?<year>[0-9]{4})(?<month>[0-9]{2})(?<day>[0-9]{2})$"));
    static const QRegularExpression era(QStringLiteral(
        "^(?<era>[MTSHRmtshr])(?<year>[0-9]{1,2})[/.](?<month>[0-9]{1,2})[/.](?<day>[0-9]{1,2})$"));
    // Full-width digits and letters typed through the input method count as their plain forms.
    const QString plain = text.trimmed().normalized(QString::NormalizationForm_KC);
    for (const QRegularExpression* form : { &separated, &compact, &era }) {
        const QRegularExpressionMatch match = form->match(plain);
        if (!match.hasMatch())
            continue;
        const QString initial = match.captured(u"era");
        // An era year counts from the era's first Western year: H31 adds 1989 - 1 and gives 2019.
        const int year
            = match.captured(u"year").toInt() + (initial.isEmpty() ? 0 : EraStartYear(initial[0]) - 1);
        const QDate date(year, match.captured(u"month").toInt(), match.captured(u"day").toInt());
        // The first matching form decides, and a day that does not exist, such as 2023/2/29, gives
        // nothing.
        return date.isValid() ? std::optional(date) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace core
