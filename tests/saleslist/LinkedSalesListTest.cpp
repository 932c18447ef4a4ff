#include "SalesListFixture.h"

#include <QFrame>
#include <QLabel>
#include <QTest>

using namespace saleslist_testing;

namespace {

const QString LinkedSales = QStringLiteral(ZAZIZ_FIXTURES_DIR "/jet/linked_sales.mdb");

// The list with the sales program's ledger as its linked file and one slip of its own.
class LinkedSalesListTest : public SalesListTest {
protected:
    void SetUp() override
    {
        SalesListTest::SetUp();
        store({ { 7, At(2004, 4, 10), T("自社の顧客"), 700 } });
        core::app().settings.伝票リンクアプリ = T("Tarn販売仕入在庫管理");
        core::app().settings.伝票リンクパス = LinkedSales;
        open();
    }

    void readLinked(const QString& customer, std::optional<QDate> start, std::optional<QDate> end)
    {
        read(customer, start, end, screen->cmdリンク参照);
    }
};

// The linked ledger keeps its customer in 名称, so the customer condition looks there.
TEST_F(LinkedSalesListTest, LinkedSlipsAreListedByTheConditionsWithTheirTotal)
{
    const ListCase cases[] = {
        { "no condition", "", {}, {}, { "501", "503", "504", "502" }, "66,780" },
        { "customer", "青木商店", {}, {}, { "501", "504" }, "66,255" },
        { "quote in the name", "O'Neil商会", {}, {}, { "503" }, "525" },
        { "a month, its last evening included", "", QDate(2004, 4, 1), QDate(2004, 4, 30), { "501", "503" },
            "66,675" },
        { "start only", "", QDate(2004, 5, 1), {}, { "504", "502" }, "105" },
        { "customer and month", "青木商店", QDate(2004, 5, 1), QDate(2004, 5, 31), { "504" }, "105" },
        { "nothing matches", "自社の顧客", {}, {}, {}, "0" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        readLinked(T(c.customer), c.start, c.end);
        EXPECT_EQ(listedNumbers(), c.numbers);
        EXPECT_EQ(screen->txt売上合計->text(), T(c.total));
        EXPECT_TRUE(screen->g伝票リンク表示);
        EXPECT_TRUE(screen->CnMsg->isHidden());
    }
    readLinked(QString(), QDate(2004, 4, 30), QDate(2004, 4, 30));
    EXPECT_EQ(shown(0, Screen::Col顧客名), T("O'Neil商会"));
    EXPECT_EQ(shown(0, Screen::Col合計), T("525"));
    EXPECT_TRUE(presenter.messages.empty());
}

// 伝票 hands a row on as a linked slip while the list holds linked slips; reading or clearing the list
// makes it the program's own again.
TEST_F(LinkedSalesListTest, TheSlipButtonFollowsWhoseSlipsTheListHolds)
{
    readLinked(T("青木商店"), {}, {});
    grid().setCurrentCell(1, Screen::Col伝票番号);
    screen->cmd伝票リンク->click();
    EXPECT_EQ(openedLinked, QStringList { T("504") });

    const std::pair<const char*, QPushButton*> backToOwn[]
        = { { "読込", screen->cmd読込 }, { "クリア", screen->cmdクリア } };
    for (const auto& [name, button] : backToOwn) {
        SCOPED_TRACE(name);
        readLinked(QString(), {}, {});
        button->click();
        EXPECT_FALSE(screen->g伝票リンク表示);
    }
    screen->cmd読込->click();
    grid().setCurrentCell(0, Screen::Col伝票番号);
    screen->cmd伝票リンク->click();
    EXPECT_EQ(opened, QStringList { T("7") });
    EXPECT_EQ(openedLinked.size(), 1);
}

// A program that keeps totals as text: the slip whose total is a word is named, the others are listed.
TEST_F(LinkedSalesListTest, ASlipTheListRefusesIsNamedByItsNumberAndTheOthersAreListed)
{
    core::app().settings.伝票リンクパス = QStringLiteral(ZAZIZ_FIXTURES_DIR "/jet/linked_text_values.mdb");
    readLinked(QString(), {}, {});
    EXPECT_EQ(listedNumbers(), (QStringList { T("601"), T("603") }));
    EXPECT_EQ(screen->txt売上合計->text(), T("315"));
    EXPECT_TRUE(screen->g伝票リンク表示);
    ASSERT_EQ(presenter.messages.size(), 1u);
    const QString text = presenter.messages[0].request.text;
    EXPECT_TRUE(text.contains(T("伝票番号「602」: 数値ではありません: 未定"))) << text.toStdString();
}

TEST_F(LinkedSalesListTest, ALinkThatCannotBeReadLeavesTheOwnListAsItWas)
{
    const struct {
        const char* name;
        const char* application;
        QString path;
        const char* notice;
    } cases[] = {
        { "no application", "", LinkedSales, "リンクアプリが指定されてません" },
        { "no path", "Orbi販売管理", QString(), "リンクパスが指定されてません" },
        { "no file", "Orbi販売管理", folder.path() + T("/none.mdb"),
            "伝票リンクがありません。確認してください。" },
        { "damaged file", "Orbi販売管理", QStringLiteral(ZAZIZ_FIXTURES_DIR "/jet/truncated.mdb"),
            "リンク先のデータを読み込めませんでした。" },
        // A customer program's file picked for the ledger.
        { "no ledger in the file", "Orbi販売管理", QStringLiteral(ZAZIZ_FIXTURES_DIR "/jet/linked_wexa.mdb"),
            "リンク先のデータを読み込めませんでした。" },
        { "customer program", "Wexa顧客管理", LinkedSales, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen->cmd読込->click();
        presenter.messages.clear();
        core::app().settings.伝票リンクアプリ = T(c.application);
        core::app().settings.伝票リンクパス = c.path;
        screen->cmdリンク参照->click();
        EXPECT_EQ(listedNumbers(), QStringList { T("7") });
        EXPECT_EQ(screen->txt売上合計->text(), T("700"));
        EXPECT_FALSE(screen->g伝票リンク表示);
        if (c.notice) {
            ASSERT_EQ(presenter.messages.size(), 1u);
            EXPECT_TRUE(presenter.messages[0].request.text.startsWith(T(c.notice)));
        } else {
            EXPECT_TRUE(presenter.messages.empty());
        }
        EXPECT_TRUE(screen->CnMsg->isHidden());
    }
}

// The linked program's ledger is only read: its slips take no paid mark and show no balance.
TEST_F(LinkedSalesListTest, LinkedSlipsTakeNoPaidMark)
{
    readLinked(QString(), {}, {});
    ASSERT_EQ(listedNumbers().size(), 4);
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {},
        grid().visualRect(grid().model()->index(0, Screen::Col入金済)).center());
    EXPECT_EQ(presenter.texts(), QStringList { T("他のアプリの伝票には入金済の印を付けられません。") });
    EXPECT_FALSE(grid().value(0, T("入金済")).toBool());
    EXPECT_EQ(screen->txt売掛残->text(), QString());
}

} // namespace
