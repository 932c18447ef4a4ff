#pragma once

#include "core/Tax.h"
#include "platform/report/Report.h"
#include "saleslist/SalesListStore.h"

#include <QDate>
#include <QPageSize>
#include <optional>
#include <vector>

namespace saleslist {

// What the top of every page of the printed list shows besides its captions, as the screen's boxes hold it.
struct ListHeading {
    QString customer;
    std::optional<QDate> from;
    std::optional<QDate> to;
    std::optional<double> total;
};

// The printed sales list: title, customer, period, grand total and page numbers at the top of every
// page, then one line per listed slip, and after the last one the listed slips' figures per rate. The
// list is taken once and can then be laid out on any paper, so that the print shows what the preview
// showed even when the paper changes in between.
class rpt売上一覧 {
public:
    rpt売上一覧(
        ListHeading heading, const std::vector<ListedSlip>& slips, const std::vector<core::RateTotal>& rates);
    rpt売上一覧(const rpt売上一覧&) = delete;
    rpt売上一覧& operator=(const rpt売上一覧&) = delete;

    // Lays out the pages on the paper, portrait.
    std::vector<report::Page> Generate(const QPageSize& paper);

    void PageHeader_Format();

private:
    void set(const QString& field, const QString& text);
    void DesignRateTotals(const std::vector<core::RateTotal>& rates);

    report::Report report_;
    ListHeading heading_;
    std::vector<report::Row> rows_;
};

} // namespace saleslist
