#pragma once

#include "platform/report/Report.h"

namespace print {

// The slip itself: title, date, number, staff, page number, customer, company, up to ten lines, the
// three totals and the memo. It fills the sub-report area of the page report.
class rpt売伝明細K {
public:
    rpt売伝明細K();
    rpt売伝明細K(const rpt売伝明細K&) = delete;
    rpt売伝明細K& operator=(const rpt売伝明細K&) = delete;

    report::Report& report() { return report_; }

    void GroupHeader1_Format();
    void GroupFooter1_Format();

private:
    void FillHeader();
    void ApplyFontSettings();
    void PlaceFooter();
    void FillMemo();
    void FillTotals();

    report::Report report_;
};

} // namespace print
