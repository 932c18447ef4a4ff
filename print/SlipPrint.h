#pragma once

#include "core/Settings.h"
#include "core/Tax.h"
#include "platform/report/Report.h"
#include "print/PrintLines.h"
#include "print/ReportSupport.h"

#include <QString>
#include <optional>
#include <vector>

class QWidget;

namespace print {

// What printing reads of the slip screen, as the screen shows it.
struct SlipOnScreen {
    QString 日付; // the date box's text, empty when it holds no date
    QString 伝票番号;
    QString 顧客名;
    QString 敬称;
    QString 顧客住所;
    QString 郵便番号; // as typed, without "〒"
    QString 電話番号;
    QString 担当;
    QString メモ;
    QString 自社名; // the company labels' captions
    QString 自社情報;
    QString 伝票タイトル;
    std::optional<double> 税抜計; // nothing when the box is empty
    std::optional<double> 消費税;
    std::optional<double> 合計;
    QString 通信欄;
    QString 私製承認;
    // The transfer-form page's region, holder and account number (its display form: 13 characters, a
    // blank for an empty box), which the form prints as the page shows them.
    QString 地域;
    QString 加入者名;
    QString 口座番号;
    QString 登録番号; // "T" and 13 digits; empty when the settings hold none
    std::vector<core::RateTotal> 税率別; // the standard rate first; empty when no line bears tax
    std::vector<SlipLine> 明細; // every line of the grid, in line order
};

// Every page of the slip, ten printable lines each, laid out by the slip report on the settings' paper
// position. No page when the slip has no printable line. With a registration number or a reduced-rate line
// the slip prints as a qualified invoice: the number, the figures per rate and the marks of the
// reduced-rate lines. On plain paper the pages carry the frame of the form. Throws report::Error.
std::vector<report::Page> PrepareSlipPages(
    const SlipOnScreen& slip, const core::Settings& settings, Paper paper = Paper::PrePrinted);

// Prepares the slip's pages and shows them all in one preview window, which offers them for plain paper
// too, or prints them all on the pre-printed form as one job after offering the printer dialog once
// (Cancel prints nothing). A slip without printable lines produces nothing. Shows no message: throws
// report::Error for its caller to report.
void SetPrnDataZazizN(const SlipOnScreen& slip, const core::Settings& settings, bool preview, QWidget* owner);

// SetPrnDataZazizN for the slip screen's commands: a failure is told to the user, then false.
bool PrintSlip(const SlipOnScreen& slip, const core::Settings& settings, bool preview, QWidget* owner);

// What the user is told when the slip could not be previewed or printed, before the cause.
QString PrintFailureText(bool preview);

} // namespace print
