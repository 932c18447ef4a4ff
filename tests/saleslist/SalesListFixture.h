#pragma once

#include "core/ModZaziz.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Fields.h"
#include "saleslist/SalesList.h"
#include "support/Fixtures.h"
#include "support/ScriptedPresenter.h"

#include <QApplication>
#include <QDateTime>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace saleslist_testing {

inline QString T(const char* text)
{
    return QString::fromUtf8(text);
}

struct Slip {
    int number;
    QDateTime date;
    QString customer;
    QVariant total;
    QVariant paid {}; // 入金済; NULL as on slips stored before the mark
};

// The conditions of one read and the slips and total it lists.
struct ListCase {
    const char* name;
    const char* customer;
    std::optional<QDate> start;
    std::optional<QDate> end;
    QStringList numbers;
    const char* total;
};

inline QDateTime At(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

// Fresh copies of the shipped databases, an empty ledger, scripted dialogs and the screen as the slip
// screen opens it, recording the slip numbers it hands back (its own and the linked program's).
class SalesListTest : public ::testing::Test {
protected:
    using Screen = saleslist::Fr売上一覧;

    void SetUp() override
    {
        core::app().dbData = db::Database::open(folder.dataDb());
        core::app().dbWork = db::Database::open(folder.workDb());
        core::app().settings.年号 = T("西暦");
        data().execute(T("delete * from 顧客元帳ヘッダ"));
        data().execute(T("delete * from 顧客マスタ"));
    }

    void TearDown() override
    {
        delete screen.data();
        core::app().dbData.reset();
        core::app().dbWork.reset();
        core::app().settings = {};
    }

    void open()
    {
        delete screen.data();
        screen = new Screen(
            nullptr, [this](const QString& number) { opened << number; },
            [this](const QString& number) { openedLinked << number; });
        screen->show();
        QApplication::setActiveWindow(screen);
    }

    static db::Database& data() { return *core::app().dbData; }
    static db::Database& work() { return *core::app().dbWork; }

    static void store(const std::vector<Slip>& slips)
    {
        auto table = data().openRecordset(T("顧客元帳ヘッダ"));
        for (const Slip& s : slips) {
            table->addNew();
            table->setField(T("伝票番号"), s.number);
            table->setField(T("日付"), s.date);
            table->setField(T("顧客名"), s.customer);
            table->setField(T("合計"), s.total);
            table->setField(T("入金済"), s.paid);
            table->update();
        }
    }

    // Sets the conditions and presses 読込, or the button given (伝票参照 lists the linked slips).
    void read(const QString& customer, std::optional<QDate> start, std::optional<QDate> end,
        QPushButton* button = nullptr)
    {
        screen->cmb顧客名->setEditText(customer);
        screen->txt開始->setDate(start);
        screen->txt終了->setDate(end);
        (button ? button : screen->cmd読込)->click();
    }

    ui::DataGrid& grid() const { return *screen->Grid売上一覧; }
    QString shown(int row, int column) const { return grid().model()->index(row, column).data().toString(); }
    QStringList listedNumbers() const
    {
        QStringList numbers;
        for (int row = 0; row < grid().rowCount(); ++row)
            numbers << shown(row, Screen::Col伝票番号);
        return numbers;
    }

    testing_support::ProgramFolder folder;
    test::ScriptedPresenter presenter;
    QPointer<Screen> screen;
    QStringList opened;
    QStringList openedLinked;
};

} // namespace saleslist_testing
