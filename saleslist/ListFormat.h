#pragma once

#include <QString>
#include <QVariant>

namespace saleslist {

// The form of a listed date on screen and on paper: era form when the era setting asks for it.
QString ListDateFormat();

// A listed value as the grid and the printed list show it: dates in their display format, numbers through
// the program's number formats, anything else as its text.
QString FormatListValue(const QVariant& value, const QString& format);

} // namespace saleslist
