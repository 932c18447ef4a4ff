#pragma once

#include "platform/report/Report.h"

#include <QVariant>
#include <vector>

namespace print {

constexpr int LinesPerPage = 10;

// A line of the slip as the screen holds it.
struct SlipLine {
    int 行番号 = 0;
    QVariant 品名; // NULL: the line is no line; an empty name still is one
    QVariant 数量;
    QVariant 単位;
    QVariant 単価;
    QVariant 金額;
    bool 軽減 = false; // marked reduced-rate and bearing tax (not also marked 非課税)
};

// The printable lines, ten to a page, in the order given; no page when there is none.
std::vector<std::vector<SlipLine>> PageLinesOf(const std::vector<SlipLine>& lines);

// A quantity or unit price split for printing: the integer part and the two-digit decimal part.
struct SplitNumber {
    QVariant integer;
    QVariant decimals; // two characters, or NULL
};
SplitNumber Split(const QVariant& value, bool decimals);

// One line as the slip's detail report reads it: 行番号, 品名, 単位, 金額 as they are, 数量 and 単価 split
// into their integer parts and 数量小数部 and 単価小数部.
report::Row PrintRow(const SlipLine& line, bool decimals);

} // namespace print
