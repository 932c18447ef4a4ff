#pragma once

#include "core/Tax.h"
#include "platform/report/Report.h"

#include <vector>

namespace saleslist {

// The printed sales list: title, customer, period, grand total and page numbers at the top of every
// page, then one line per row of w売上一覧 as the screen last listed it, and after the last row the
// listed slips' figures per rate.
class rpt売上一覧 {
public:
    rpt売上一覧();
    rpt売上一覧(const rpt売上一覧&) = delete;
    rpt売上一覧& operator=(const rpt売上一覧&) = delete;

    // Lays out the pages from the current rows of w売上一覧, the print values and the figures per rate
    // the screen shows; throws db::Error.
    std::vector<report::Page> Generate(const std::vector<core::RateTotal>& rates);

    void PageHeader_Format();

private:
    void set(const QString& field, const QString& text);
    void DesignRateTotals(const std::vector<core::RateTotal>& rates);

    report::Report report_;
};

} // namespace saleslist
