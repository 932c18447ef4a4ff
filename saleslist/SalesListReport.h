#pragma once

#include "platform/report/Report.h"

#include <vector>

namespace saleslist {

// The printed sales list: title, customer, period, grand total and page numbers at the top of every
// page, then one line per row of w売上一覧 as the screen last listed it.
class rpt売上一覧 {
public:
    rpt売上一覧();
    rpt売上一覧(const rpt売上一覧&) = delete;
    rpt売上一覧& operator=(const rpt売上一覧&) = delete;

    // Lays out the pages from the current rows of w売上一覧 and the print values; throws db::Error.
    std::vector<report::Page> Generate();

    void PageHeader_Format();

private:
    void set(const QString& field, const QString& text);

    report::Report report_;
};

} // namespace saleslist
