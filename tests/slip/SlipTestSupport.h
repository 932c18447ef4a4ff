#pragma once

#include "core/ModZaziz.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Fields.h"
#include "slip/Zaziz.h"
#include "support/Fixtures.h"
#include "support/ScriptedPresenter.h"

#include <QDate>
#include <gtest/gtest.h>
#include <memory>

namespace slip_testing {

struct Line {
    QString product {};
    QVariant quantity {};
    QString unit {};
    QVariant price {};
    QVariant amount {};
    bool exempt = false;
    bool reduced = false;
};

// A started slip screen on fresh copies of the shipped databases, with scripted message answers.
class SlipScreenTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs before the screen starts: settings rows, masters, earlier slips.
    virtual void prepare(db::Database& data) { }

    db::Database& data() { return *core::app().dbData; }
    db::Database& work() { return *core::app().dbWork; }

    // Puts lines into the work table the grid edits, from line 1 on (an empty product leaves a gap).
    void setLines(const std::vector<Line>& lines);
    // Fills the header the way the user types it.
    void fillHeader(const QString& customer, const QDate& date = QDate(2004, 4, 10));
    // Presses 登録 and the panel's 登録, answering the confirmation with the given answer.
    void registerSlip(core::MsgAnswer answer = core::MsgAnswer::Yes);
    int count(const QString& sql);

    // Keys and text as a user types them.
    ui::DataGrid& grid() { return *screen->Grid明細; }
    // Types into a cell: the first key opens the editor, the rest go into it; Japanese text arrives as
    // an input method delivers it, as one committed string. Enter stores the cell.
    void typeCell(const QString& text);
    void typeInto(QWidget* field, const QString& text);
    static void press(Qt::Key key);
    static void commit(QWidget* target, const QString& text);
    // The stored header's 税抜計, 消費税 and 合計 are what the slip's stored lines give.
    void expectHeaderAddsUp(int slip);

    testing_support::ProgramFolder folder;
    // The server the screen keeps its data on, set before SetUp runs; empty for the data file of folder.
    QString serverUrl;
    std::unique_ptr<test::ScriptedPresenter> presenter;
    std::unique_ptr<slip::Zaziz> screen;
};

} // namespace slip_testing
