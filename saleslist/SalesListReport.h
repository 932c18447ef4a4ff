#pragma once

#include "core/PrintValues.h"
#include "core/Tax.h"
#include "platform/report/Report.h"

#include <QPageSize>
#include <vector>

namespace saleslist {

// The printed sales list: title, customer, period, grand total and page numbers at the top of every
// page, then one line per row of w売上一覧 as the screen last listed it, and after the last row the
// listed slips' figures per rate. The list is taken once and can then be laid out on any paper, so that
// the print shows what the preview showed even when the paper changes in between.
class rpt売上一覧 {
public:
    // Takes the current rows of w売上一覧, the print values and the figures per rate the screen shows;
    // throws db::Error.
    explicit rpt売上一覧(std::vector<core::RateTotal> rates);
    rpt売上一覧(const rpt売上一覧&) = delete;
    rpt売上一覧& operator=(const rpt売上一覧&) = delete;

    // Lays out the pages on the paper, portrait.
    std::vector<report::Page> Generate(const QPageSize& paper);

    void PageHeader_Format();

private:
    void set(const QString& field, const QString& text);
    void DesignRateTotals(const std::vector<core::RateTotal>& rates);

    report::Report report_;
    core::PrintValues values_;
    std::vector<report::Row> rows_;
};

} // namespace saleslist
