#include "SalesListFixture.h"

#include <QCheckBox>
#include <QTest>

using namespace saleslist_testing;

namespace {

// Slip 202 was stored before the paid mark existed (NULL), and counts as unpaid.
const std::vector<Slip> Ledger = {
    { 201, At(2004, 4, 1), T("山田商店"), 1000, false },
    { 202, At(2004, 4, 2), T("山田商店"), 2000 },
    { 203, At(2004, 4, 3), T("山田商店"), 4000, true },
    { 204, At(2004, 4, 3), T("青木商店"), 8000, false },
    { 205, At(2004, 5, 1), T("山田商店"), 16000, true },
    { 206, At(2004, 5, 2), T("青木商店"), 32000 },
};

class SalesListPaidTest : public SalesListTest {
protected:
    void SetUp() override
    {
        SalesListTest::SetUp();
        store(Ledger);
        open();
    }

    QVariant storedPaid(int slip) const
    {
        return data().scalar(T("select 入金済 from 顧客元帳ヘッダ where 伝票番号 = %1").arg(slip));
    }

    int rowOf(const char* slip) const { return static_cast<int>(listedNumbers().indexOf(T(slip))); }
};

// The balance is what the listed customer and period still owe; 未入金のみ leaves the paid slips out of
// the list and its total, the balance stays the same.
TEST_F(SalesListPaidTest, UnpaidOnlyListsWhatIsOwedAndTheBalanceFollowsCustomerAndPeriod)
{
    const struct {
        const char* name;
        const char* customer;
        std::optional<QDate> start;
        std::optional<QDate> end;
        bool unpaidOnly;
        QStringList numbers;
        const char* total;
        const char* balance;
    } cases[] = {
        { "all slips", "", {}, {}, false, { "201", "202", "203", "204", "205", "206" }, "63,000", "43,000" },
        { "all unpaid", "", {}, {}, true, { "201", "202", "204", "206" }, "43,000", "43,000" },
        { "one customer", "山田商店", {}, {}, false, { "201", "202", "203", "205" }, "23,000", "3,000" },
        { "one customer unpaid", "山田商店", {}, {}, true, { "201", "202" }, "3,000", "3,000" },
        { "a month unpaid", "", QDate(2004, 4, 1), QDate(2004, 4, 30), true, { "201", "202", "204" },
            "11,000", "11,000" },
        { "customer and month", "青木商店", QDate(2004, 5, 1), QDate(2004, 5, 31), false, { "206" }, "32,000",
            "32,000" },
        { "everything paid", "山田商店", QDate(2004, 5, 1), {}, true, {}, "0", "0" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (screen->chk未入金のみ->isChecked() != c.unpaidOnly)
            QTest::mouseClick(screen->chk未入金のみ, Qt::LeftButton);
        ASSERT_EQ(screen->chk未入金のみ->isChecked(), c.unpaidOnly);
        read(T(c.customer), c.start, c.end);
        EXPECT_EQ(listedNumbers(), c.numbers);
        EXPECT_EQ(screen->txt売上合計->text(), T(c.total));
        EXPECT_EQ(screen->txt売掛残->text(), T(c.balance));
    }
    screen->cmdクリア->click();
    EXPECT_EQ(screen->txt売掛残->text(), QString());
}

// A click or the space key in the paid column asks first; only Yes stores the mark with the slip, and the
// balance follows. Marking asks with Yes as default, taking a mark back with No.
TEST_F(SalesListPaidTest, ThePaidMarkIsSetOrClearedOnlyAfterTheUserAgrees)
{
    const struct {
        const char* slip;
        bool byKey;
        core::MsgAnswer answer;
        const char* question;
        core::MsgAnswer defaultButton;
        bool paidAfter;
        const char* balance;
    } cases[] = {
        { "201", false, core::MsgAnswer::Yes, "伝票 201 を入金済にします。よろしいですか？",
            core::MsgAnswer::Yes, true, "42,000" },
        { "202", true, core::MsgAnswer::No, "伝票 202 を入金済にします。よろしいですか？",
            core::MsgAnswer::Yes, false, "43,000" },
        { "203", false, core::MsgAnswer::No,
            "伝票 203 の入金済を取り消して、未入金に戻します。よろしいですか？", core::MsgAnswer::No, true,
            "43,000" },
        { "205", true, core::MsgAnswer::Yes,
            "伝票 205 の入金済を取り消して、未入金に戻します。よろしいですか？", core::MsgAnswer::No, false,
            "59,000" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slip);
        data().execute(T("delete * from 顧客元帳ヘッダ")); // each case starts from the ledger above
        store(Ledger);
        read(QString(), {}, {});
        presenter.messages.clear();
        presenter.answers = { c.answer };
        const QModelIndex cell = grid().model()->index(rowOf(c.slip), Screen::Col入金済);
        if (c.byKey) {
            grid().setFocus();
            grid().setCurrentCell(cell.row(), cell.column());
            QTest::keyClick(&grid(), Qt::Key_Space);
        } else {
            QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, grid().visualRect(cell).center());
        }
        ASSERT_EQ(presenter.messages.size(), 1u);
        EXPECT_EQ(presenter.messages[0].request.text, T(c.question));
        EXPECT_EQ(presenter.messages[0].request.defaultButton, c.defaultButton);
        EXPECT_EQ(storedPaid(T(c.slip).toInt()).toBool(), c.paidAfter);
        EXPECT_EQ(grid().value(cell.row(), T("入金済")).toBool(), c.paidAfter);
        EXPECT_EQ(screen->txt売掛残->text(), T(c.balance));
    }
}

// A slip deleted on the slip screen since the list was read cannot be marked: the user is told and the list
// keeps showing what is stored. The check column stays the user's note and asks nothing.
TEST_F(SalesListPaidTest, AMarkThatCannotBeStoredIsNotShownAndTheCheckColumnStaysApart)
{
    read(QString(), {}, {});
    data().execute(T("delete * from 顧客元帳ヘッダ where 伝票番号 = 201"));
    presenter.answers = { core::MsgAnswer::Yes };
    const auto click = [this](int column) {
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {},
            grid().visualRect(grid().model()->index(rowOf("201"), column)).center());
    };
    click(Screen::Col入金済);
    ASSERT_EQ(presenter.messages.size(), 2u);
    EXPECT_TRUE(presenter.messages[1].request.text.startsWith(T("伝票 201 は登録されていません。")));
    EXPECT_FALSE(grid().value(rowOf("201"), T("入金済")).toBool());
    EXPECT_EQ(screen->txt売掛残->text(), T("43,000"));

    presenter.messages.clear();
    click(Screen::Colチェック);
    EXPECT_TRUE(presenter.messages.empty());
    EXPECT_TRUE(grid().value(rowOf("201"), T("チェック")).toBool());
    EXPECT_FALSE(grid().value(rowOf("201"), T("入金済")).toBool());
}

} // namespace
