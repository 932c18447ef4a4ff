#pragma once

#include "core/ModZaziz.h"
#include "platform/report/Report.h"
#include "print/SlipPrint.h"
#include "support/Fixtures.h"
#include "support/PdfText.h"
#include "support/ScriptedPresenter.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace print_testing {

inline const QString SlipReport = QStringLiteral("rpt売上伝票KN");
inline const QString DetailReport = QStringLiteral("rpt売伝明細K");

struct Line {
    QVariant product {}; // NULL: the line is no line
    QVariant quantity {};
    QString unit {};
    QVariant price {};
    QVariant amount {};
};

// Fresh copies of the shipped databases as the run's databases, settings as a user sets them up, and
// scripted dialogs.
class PrintTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The slip's lines, numbered from 1, none of them reduced-rate.
    void setLines(const std::vector<Line>& lines);
    // n lines named 品物1, 品物2 ...
    void setNumberedLines(int n);
    // The lines as set, for a test to change.
    std::vector<print::SlipLine>& lines() { return lines_; }
    // A slip with every header field filled, and the lines as set.
    print::SlipOnScreen slip() const;
    // The pages of the slip, as they would print.
    std::vector<report::Page> pages(print::Paper paper = print::Paper::PrePrinted);
    std::vector<report::Page> pages(
        const print::SlipOnScreen& slip, print::Paper paper = print::Paper::PrePrinted);

    core::Settings& settings() { return core::app().settings; }

    testing_support::ProgramFolder folder;
    test::ScriptedPresenter presenter;

private:
    std::vector<print::SlipLine> lines_;
};

// The text of the one item of that report and name; fails the test when there is none.
QString TextOf(const report::Page& page, const QString& report, const QString& name);
const report::PlacedItem& ItemOf(const report::Page& page, const QString& report, const QString& name);
// The texts of all items of that report and name, in the order they were placed (detail lines).
QStringList TextsOf(const report::Page& page, const QString& report, const QString& name);

using testing_support::Mm;
using testing_support::MmPerPoint;
using testing_support::MmPerTwip;
using testing_support::RunTool;
using testing_support::Word;
using testing_support::WordsOf;

} // namespace print_testing
