/*
 * Checks that the customer and product screens report a master they cannot read instead of showing
 * an empty list. For each screen it opens the program on a fresh folder and renames the master
 * table through raw SQLite. It then opens the screen, clicks 読込 and checks that the last message
 * begins with the screen's could-not-read text and names a cause. Each case gets its own folder
 * and databases, so the rename in one case does not touch the other.
 */
#include "masters/CustomerMaster.h"
#include "masters/MasterTestSupport.h"
#include "masters/ProductMaster.h"
#include "platform/ui/DataGrid.h"
#include "support/Fixtures.h"
#include "support/ScriptedPresenter.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace {

QString T(const char* text)
{
    return QString::fromUtf8(text);
}

struct MasterCase {
    // Master table renamed away in this case.
    const char* table;
    // Start of the message the screen must show.
    const char* told;
    // Opens the screen, reads its list, and gives its grid.
    std::function<std::unique_ptr<QWidget>(ui::DataGrid*&)> openAndRead;
};

// A master that cannot be read is told: its empty list is never taken for a master without rows.
TEST(MasterReadFailure, AMasterThatCannotBeReadIsToldNotShownAsEmpty)
{
    const MasterCase cases[] = {
        { "顧客マスタ", "顧客マスタを読み込めませんでした。",
            [](ui::DataGrid*& grid) {
                // Built with an empty hand-over, since no row is chosen here.
                auto screen = std::make_unique<masters::顧客情報>(nullptr, masters::CustomerHandOver {});
                screen->show();
                QTest::mouseClick(screen->cmd読込, Qt::LeftButton);
                grid = screen->Grid顧客マスタ;
                return std::unique_ptr<QWidget>(std::move(screen));
            } },
        { "商品マスタ", "商品マスタを読み込めませんでした。",
            [](ui::DataGrid*& grid) {
                auto screen = std::make_unique<masters::Frm商品情報>(nullptr, masters::ProductHandOver {});
                screen->show();
                QTest::mouseClick(screen->cmd読込, Qt::LeftButton);
                grid = screen->Grid商品マスタ;
                return std::unique_ptr<QWidget>(std::move(screen));
            } },
    };
    for (const MasterCase& c : cases) {
        SCOPED_TRACE(c.table);
        // A fresh folder per case, so the first case's renamed table does not carry into the
        // second.
        testing_support::ProgramFolder folder;
        masters_testing::OpenProgramOn(folder);
        test::ScriptedPresenter presenter;
        // After the rename no table of that name exists, so the screen's read of the master fails.
        const QByteArray rename = QStringLiteral("alter table %1 rename to 退避").arg(T(c.table)).toUtf8();
        ASSERT_EQ(sqlite3_exec(core::app().dbData->handle(), rename.constData(), nullptr, nullptr, nullptr),
            SQLITE_OK);
        ui::DataGrid* grid = nullptr;
        const std::unique_ptr<QWidget> screen = c.openAndRead(grid);
        // Without this assert, last() below would be called on an empty list.
        ASSERT_FALSE(presenter.texts().isEmpty());
        EXPECT_TRUE(presenter.texts().last().startsWith(T(c.told)))
            << presenter.texts().join(u'|').toStdString();
        EXPECT_TRUE(presenter.texts().last().contains(T("原因: ")));
        // Closes both databases before this pass's folder goes out of scope.
        core::app().dbData.reset();
        core::app().dbWork.reset();
    }
}

} // namespace
