#pragma once

#include "platform/report/Report.h"

#include <QVariant>
#include <optional>
#include <vector>

namespace db {
class Database;
}

namespace print {

constexpr int LinesPerPage = 10;

// The number of pages the printable lines of w明細 fill; 0 when there is none.
int CountPages(db::Database& work);

struct PageLines {
    int written = 0;
    std::optional<int> nextStart; // 行番号 of the first line of the next page
};

// Replaces w売伝明細印刷 by the printable lines of one page, from the line numbered start on.
PageLines FillPrintLines(db::Database& work, int start, bool decimals);

// A quantity or unit price split for printing: the integer part and the two-digit decimal part.
struct SplitNumber {
    QVariant integer;
    QVariant decimals; // two characters, or NULL
};
SplitNumber Split(const QVariant& value, bool decimals);

// The print lines' integer parts are numbers, and a number 0 has no sign: a quantity or unit price between
// -1 and 0 takes its minus sign back from its line of w明細, as the text "-0".
std::vector<report::Row> KeepSmallNegativeSigns(std::vector<report::Row> rows, db::Database& work);

} // namespace print
