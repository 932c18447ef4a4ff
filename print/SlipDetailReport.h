#pragma once

#include "core/Settings.h"
#include "core/Tax.h"
#include "platform/report/Report.h"
#include "print/PrintValues.h"
#include "print/ReportSupport.h"

#include <QSet>
#include <QString>
#include <vector>

namespace print {

// What a qualified invoice adds to the slip, and what a slip with reduced-rate lines needs even without
// a registration number. Left empty, the slip prints exactly as without them.
struct InvoiceItems {
    QString 登録番号; // "T" and 13 digits, or empty
    std::vector<core::RateTotal> 税率別; // printed with the totals; empty prints no per-rate figures
    QSet<int> 軽減行; // 行番号 of the reduced-rate lines: each is marked "※" and the note explains it
};

// The slip itself: title, date, number, staff, page number, customer, company, up to ten lines, the
// three totals and the memo. It fills the sub-report area of the page report. The settings give its fonts,
// the memo's title and the page that carries the totals; they must outlive the report.
class rpt売伝明細K {
public:
    explicit rpt売伝明細K(
        const core::Settings& settings, InvoiceItems invoice = {}, Paper paper = Paper::PrePrinted);
    rpt売伝明細K(const rpt売伝明細K&) = delete;
    rpt売伝明細K& operator=(const rpt売伝明細K&) = delete;

    report::Report& report() { return report_; }

    // The page to lay out next: its header values and its lines (print rows, at most ten).
    void SetPage(const PrintValues& values, std::vector<report::Row> lines);

    void GroupHeader1_Format();
    void GroupFooter1_Format();

private:
    void FillHeader();
    void ApplyFontSettings();
    void PlaceFooter();
    void FillMemo();
    void FillTotals();
    void FillRateFigures();

    // What the pre-printed form carries, drawn for plain paper.
    void DrawFrame();
    void MakeRoomForHeadings();
    void DrawHeaderCaptions();
    void DrawLineTable();
    void DrawTotalCaptions();
    void AddDecimalPoints();

    report::Report report_;
    const core::Settings& settings_;
    InvoiceItems invoice_;
    Paper paper_;
    PrintValues values_;
    std::vector<report::Row> lines_;
};

} // namespace print
