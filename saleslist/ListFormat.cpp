/*
 * Turns listed values into the text shown in the sales list's grid and on its printout, with dates
 * in era or western form as the era setting asks.
 */
#include "saleslist/ListFormat.h"

#include "core/Format.h"
#include "core/ModZaziz.h"
#include "print/ReportSupport.h"

namespace saleslist {

QString ListDateFormat()
{
    // Only the exact setting "和暦" selects the era pattern; any other value gives the western one.
    return core::app().settings.年号 == QStringLiteral("和暦") ? QStringLiteral("gee/mm/dd")
                                                               : QStringLiteral("yyyy/mm/dd");
}

QString FormatListValue(const QVariant& value, const QString& format)
{
    const int type = value.metaType().id();
    // Date-times are shown as their date alone: toDate drops the time.
    if (type == QMetaType::QDateTime || type == QMetaType::QDate)
        return core::FormatDate(value.toDate(), format);
    return print::FormatReportValue(value, format);
}

} // namespace saleslist
