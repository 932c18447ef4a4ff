// Tab on the master screens as a daily user moves through them.
#include "core/ModZaziz.h"
#include "masters/CodeMaster.h"
#include "masters/CustomerMaster.h"
#include "masters/MasterTestSupport.h"
#include "masters/ProductMaster.h"
#include "platform/ui/Fields.h"
#include "support/Fixtures.h"
#include "support/FocusWalk.h"
#include "support/ScriptedPresenter.h"

#include <QApplication>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testing_support::TabWalk;

class MasterKeys : public ::testing::Test {
protected:
    void SetUp() override { masters_testing::OpenProgramOn(folder); }

    void TearDown() override
    {
        core::app().dbData.reset();
        core::app().dbWork.reset();
        core::app().paths = {};
    }

    // Shows a screen in front with the focus on the field the walk starts from.
    template <typename Screen> static Screen* Show(Screen* screen, std::function<void(Screen&)> start)
    {
        screen->show();
        QApplication::setActiveWindow(screen);
        start(*screen);
        return screen;
    }

    testing_support::ProgramFolder folder;
    test::ScriptedPresenter presenter;
};

// Each list reads from its search fields along the top to the list and the buttons under it; an open
// detail panel reads from its first field to its own buttons before Tab goes on to the list again.
TEST_F(MasterKeys, TabFollowsEachScreenAsItReads)
{
    const auto noPick = [](auto&&...) {};
    const struct {
        const char* screen;
        std::function<QWidget*()> open;
        std::string chain;
        bool panel = false; // checked up to the way back into the list under it
    } cases[] = {
        { "code master",
            [] {
                // Leaving the kind reads its list and goes into the grid when the list has names; with none
                // stored the focus stays where Tab put it.
                core::app().dbData->execute(QStringLiteral("delete * from コードマスタ"));
                return Show<masters::CodeMaster>(
                    new masters::CodeMaster(), [](auto& s) { s.cmb区分->setFocus(); });
            },
            "区分 > 読込 > CSV出力 > コード表 > 登録 > 行削除 > クリア > 閉じる" },
        { "customer master",
            [&] {
                return Show<masters::顧客情報>(new masters::顧客情報(nullptr, noPick, folder.path()),
                    [](auto& s) { s.txt顧客名->setFocus(); });
            },
            "顧客名 > かな > 住所 > 読込 > CSV出力 > CSV取込 > 顧客一覧 > 顧客一覧の住所と連絡先 > 登録 > "
            "削除 > クリア > 参照 > 選択 > 詳細 > 閉じる" },
        { "customer details",
            [&] {
                return Show<masters::顧客情報>(new masters::顧客情報(nullptr, noPick, folder.path()),
                    [](auto& s) { s.cmd詳細->click(); });
            },
            "顧客名詳細 > かな詳細 > 郵便番号 > 郵便番号検索 > 住所詳細 > 電話番号 > 敬称 > 登録 > 削除 > "
            "クリア > 閉じる > 顧客名",
            true },
        { "product master",
            [&] {
                return Show<masters::Frm商品情報>(
                    new masters::Frm商品情報(nullptr, noPick), [](auto& s) { s.txt品名->setFocus(); });
            },
            "品名 > かな > 読込 > CSV出力 > CSV取込 > 商品一覧 > 登録 > 削除 > クリア > 参照 > 選択 > 詳細 > "
            "閉じる" },
        { "product details",
            [&] {
                return Show<masters::Frm商品情報>(
                    new masters::Frm商品情報(nullptr, noPick), [](auto& s) { s.cmd詳細->click(); });
            },
            "品名詳細 > かな詳細 > 単位 > 単価 > 非課税 > 軽減税率 > 登録 > 削除 > クリア > 閉じる > 品名",
            true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        const std::unique_ptr<QWidget> screen(c.open());
        const std::string walk = TabWalk();
        EXPECT_EQ(c.panel ? walk.substr(0, c.chain.size()) : walk, c.chain);
    }
}

} // namespace
