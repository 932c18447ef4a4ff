#pragma once

#include "platform/report/Report.h"
#include "print/ReportSupport.h"
#include "print/SlipDetailReport.h"

#include <QMargins>
#include <QString>
#include <QVariant>
#include <array>
#include <span>
#include <vector>

namespace print {

// One page of a slip on JIS B5: the slip in the upper part, the postal transfer form below it. The
// form is pre-printed; only the variable texts are printed into its boxes. On plain paper the slip draws
// its frame, and the transfer form's place only says that the form needs its own paper: the post office
// takes no form printed on plain paper. The settings place the page on the sheet and choose the pages that
// carry the form and its colour; they must outlive the report.
class rpt売上伝票KN {
public:
    explicit rpt売上伝票KN(
        const core::Settings& settings, InvoiceItems invoice = {}, Paper paper = Paper::PrePrinted);
    rpt売上伝票KN(const rpt売上伝票KN&) = delete;
    rpt売上伝票KN& operator=(const rpt売上伝票KN&) = delete;

    // Lays out one page of the slip: its header values and its lines (print rows, at most ten).
    std::vector<report::Page> Generate(const PrintValues& values, std::vector<report::Row> lines);

    void PageHeader_Format();
    void Clear取扱票印刷();

private:
    void set(const QString& field, const QString& text);
    void FillPayer();
    void FillAmount();
    void FillAccountHolder();
    void FillAccountNumber();
    void ApplyColourA();
    void ShowFormPlace();

    report::Report report_;
    const core::Settings& settings_;
    rpt売伝明細K detail_;
    Paper paper_;
    PrintValues values_;
};

// The amount boxes' characters, left to right: the zeros before the first other digit are blank.
// All blank for NULL or an empty value, and for a total that eight boxes cannot hold.
std::array<QString, 8> AmountBoxes(const QVariant& total);

// Character k + 1 of the account number's display form for box k; blanks and missing characters
// leave their boxes empty.
std::array<QString, 13> AccountBoxes(const QString& displayForm);

// The page's margins on the sheet in twips, for the two margin settings: the corner from which the
// transfer form's fields are placed.
QMargins SlipPageMargins(double leftSetting, double topSetting);

// The transfer form's fields as the page prints them, for other prints that must meet the same boxes.
std::span<const FieldDesign> TransferFormFields();

} // namespace print
