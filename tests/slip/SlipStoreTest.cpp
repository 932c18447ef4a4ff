#include "slip/SlipStore.h"
#include "slip/WorkSlip.h"
#include "support/EngineData.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using testing_support::Engine;

QString T(const char* text)
{
    return QString::fromUtf8(text);
}

// The change another PC made, when the store met one.
template <typename Value> std::optional<core::Change> ConflictOf(const core::StoreResult<Value>& result)
{
    return result.outcome == core::Outcome::Conflict ? std::optional(result.change) : std::nullopt;
}

// The slip store on either engine, with no screen: the data database (the shipped file, or a server
// database made as --create-server makes it) and the local work database.
class SlipStore : public testing_support::DataOnEngine {
protected:
    void SetUp() override
    {
        DataOnEngine::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        slip::ClearWorkLines(*work, 30);
    }

    // What a screen hands over after reading the slip stored under the number.
    slip::SlipEntry readEntry(int number, const char* customer, const slip::StoredSlip& read)
    {
        slip::SlipEntry slip = entry(number, customer);
        slip.keepsPaidMark = true;
        slip.readRevision = read.header.revision;
        return slip;
    }

    // The lines on screen: product, quantity, price, amount.
    void typeLines(const std::vector<std::tuple<const char*, int, int>>& lines)
    {
        std::vector<slip::StoredLine> stored;
        for (const auto& [product, quantity, price] : lines)
            stored.push_back({ T(product), quantity, QString(), price, quantity * price, false });
        slip::FillWorkLines(*work, stored);
    }

    slip::SlipEntry entry(int number, const char* customer)
    {
        slip::SlipEntry slip;
        slip.number = number;
        slip.date = QDate(2026, 12, 1);
        slip.customer = T(customer);
        slip.honorific = T("様");
        slip.taxKind = T("外税");
        slip.taxRounding = T("切り捨て");
        return slip;
    }

    std::optional<slip::StoredSlip> read(int number)
    {
        const auto result = slip::Read売伝(*data, number);
        EXPECT_TRUE(result.done()) << (result.failure ? result.failure->message().toStdString() : "");
        return result.value;
    }

    static QStringList products(const slip::StoredSlip& slip)
    {
        QStringList names;
        for (const slip::StoredLine& line : slip.lines)
            names << line.product.toString();
        return names;
    }
};

TEST_P(SlipStore, RegistersReadsReplacesAndDeletesASlipWithItsMastersAndCounter)
{
    typeLines({ { "りんご", 2, 150 }, { "みかん", 1, 80 } });
    const auto stored = slip::Entry売伝(*data, *work, entry(7, "梅田商店"));
    ASSERT_TRUE(stored.done()) << stored.failure->message().toStdString();
    EXPECT_EQ(stored.value, 7);

    std::optional<slip::StoredSlip> slip7 = read(7);
    ASSERT_TRUE(slip7);
    EXPECT_EQ(slip7->header.customer.toString(), T("梅田商店"));
    EXPECT_EQ(products(*slip7), (QStringList { T("りんご"), T("みかん") }));
    EXPECT_EQ(slip7->header.sumBeforeTax.toInt(), 380);
    EXPECT_EQ(slip7->header.tax.toInt(), 38);
    EXPECT_EQ(slip7->header.total.toInt(), 418);
    EXPECT_EQ(data->scalar(T("select 税区分 from 顧客元帳ヘッダ where 伝票番号 = 7")).toString(), T("外税"));
    EXPECT_EQ(data->scalar(T("select count(*) from 顧客マスタ where 顧客名 = '梅田商店'")).toInt(), 1);
    EXPECT_EQ(
        data->scalar(T("select count(*) from 商品マスタ where 品名 in ('りんご', 'みかん')")).toInt(), 2);
    EXPECT_EQ(slip::StoredCustomer(*data, 7).value, std::optional(T("梅田商店")));
    EXPECT_EQ(slip::NextSlipNumber(*data).value, 8);

    // Registered again after it was read, the same sale stays paid; put in its place, another slip does not.
    data->execute(T("update 顧客元帳ヘッダ set 入金済 = True where 伝票番号 = 7"));
    typeLines({ { "ぶどう", 3, 100 } });
    slip::SlipEntry again = entry(7, "梅田商店");
    again.keepsPaidMark = true;
    ASSERT_TRUE(slip::Entry売伝(*data, *work, again).done());
    EXPECT_EQ(products(*read(7)), QStringList { T("ぶどう") });
    EXPECT_TRUE(data->scalar(T("select 入金済 from 顧客元帳ヘッダ where 伝票番号 = 7")).toBool());
    ASSERT_TRUE(slip::Entry売伝(*data, *work, entry(7, "別の客")).done());
    EXPECT_FALSE(data->scalar(T("select 入金済 from 顧客元帳ヘッダ where 伝票番号 = 7")).toBool());

    ASSERT_TRUE(slip::Delete売伝(*data, 7).done());
    EXPECT_FALSE(read(7));
    EXPECT_EQ(slip::StoredCustomer(*data, 7).value, std::nullopt);
    EXPECT_EQ(data->scalar(T("select count(*) from 顧客元帳 where 伝票番号 = 7")).toInt(), 0);
}

TEST_P(SlipStore, ANewSlipUnderTheProposedNumberTakesTheNextFreeOneWhenItIsStored)
{
    typeLines({ { "りんご", 1, 100 } });
    ASSERT_TRUE(slip::Entry売伝(*data, *work, entry(1, "先の客")).done());
    // Another PC stored slip 2 while this one still proposed it.
    ASSERT_TRUE(slip::Entry売伝(*data, *work, entry(2, "ほかのパソコン")).done());
    slip::SlipEntry proposed = entry(2, "後の客");
    proposed.takeNextNumber = true;
    const auto stored = slip::Entry売伝(*data, *work, proposed);
    ASSERT_TRUE(stored.done());
    EXPECT_EQ(stored.value, 3);
    EXPECT_EQ(read(2)->header.customer.toString(), T("ほかのパソコン"));
}

// Two PCs read slip 2; what one stores or deletes the other never stores over unseen, and a slip deleted on
// one never comes back from the other's open copy.
TEST_P(SlipStore, ASlipChangedOrDeletedSinceItWasReadIsAConflictAndStaysAsTheOtherPcLeftIt)
{
    typeLines({ { "りんご", 1, 100 } });
    ASSERT_TRUE(slip::Entry売伝(*data, *work, entry(2, "最初の客")).done());
    auto other = otherPc();
    const slip::StoredSlip readHere = *read(2);
    const slip::StoredSlip readThere = *slip::Read売伝(*other, 2).value;
    EXPECT_EQ(readHere.header.revision, 1);

    ASSERT_TRUE(slip::Entry売伝(*other, *work, readEntry(2, "ほかのパソコンの変更", readThere)).done());
    EXPECT_EQ(ConflictOf(slip::Entry売伝(*data, *work, readEntry(2, "このパソコンの変更", readHere))),
        core::Change::Changed);
    EXPECT_EQ(read(2)->header.customer.toString(), T("ほかのパソコンの変更"));
    EXPECT_EQ(ConflictOf(slip::Delete売伝(*data, 2, readHere.header.revision)), core::Change::Changed);
    EXPECT_TRUE(read(2)) << "a slip changed elsewhere is not deleted unseen";

    const slip::StoredSlip current = *read(2);
    EXPECT_EQ(current.header.revision, 2);
    ASSERT_TRUE(slip::Delete売伝(*other, 2, current.header.revision).done());
    EXPECT_EQ(ConflictOf(slip::Entry売伝(*data, *work, readEntry(2, "このパソコンの変更", current))),
        core::Change::Deleted);
    EXPECT_FALSE(read(2)) << "the deleted slip did not come back";
    EXPECT_EQ(ConflictOf(slip::Delete売伝(*data, 2, current.header.revision)), core::Change::Deleted);

    // Stored over what the number holds, as the user may choose after the conflict.
    ASSERT_TRUE(slip::Entry売伝(*data, *work, entry(2, "もう一度")).done());
    EXPECT_EQ(read(2)->header.revision, 1);
}

// A slip another program stored without the count is at its first version.
TEST_P(SlipStore, ASlipWithoutACountIsStoredOverAsTheFirstVersion)
{
    data->execute(
        T("insert into 顧客元帳ヘッダ (伝票番号, 顧客名, 日付) values (4, '前の版', #2026/11/30#)"));
    const slip::StoredSlip old = *read(4);
    EXPECT_EQ(old.header.revision, 0);
    typeLines({ { "りんご", 1, 100 } });
    ASSERT_TRUE(slip::Entry売伝(*data, *work, readEntry(4, "今の版", old)).done());
    EXPECT_EQ(read(4)->header.revision, 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, SlipStore, testing_support::BothEngines, testing_support::engineName);

// A failing ledger is an outcome like any other: reading says it failed (never "no slip"), and a
// registration that fails stores nothing, masters included.
TEST(SlipStoreFailures, AFailureIsReturnedAndARegistrationThatFailsStoresNothing)
{
    testing_support::ProgramFolder folder;
    auto data = db::Database::open(folder.dataDb());
    auto work = db::Database::open(folder.workDb());
    slip::ClearWorkLines(*work, 30);
    slip::FillWorkLines(*work, { { T("りんご"), 1, QString(), 100, 100, false } });
    data->execute(T("insert into 顧客元帳ヘッダ (伝票番号, 顧客名) values (5, '元の客')"));
    sqlite3_exec(data->handle(),
        "create trigger refuse before insert on 顧客元帳 begin select raise(abort, 'disk I/O error'); end",
        nullptr, nullptr, nullptr);
    slip::SlipEntry slip;
    slip.number = 5;
    slip.date = QDate(2026, 12, 1);
    slip.customer = T("新しい客");

    const auto stored = slip::Entry売伝(*data, *work, slip);
    EXPECT_EQ(stored.outcome, core::Outcome::Failed);
    ASSERT_TRUE(stored.failure);
    EXPECT_EQ(
        data->scalar(T("select 顧客名 from 顧客元帳ヘッダ where 伝票番号 = 5")).toString(), T("元の客"));
    EXPECT_EQ(data->scalar(T("select count(*) from 顧客マスタ where 顧客名 = '新しい客'")).toInt(), 0);

    sqlite3_exec(data->handle(), "alter table 顧客元帳 rename to 顧客元帳_退避", nullptr, nullptr, nullptr);
    const auto read = slip::Read売伝(*data, 5);
    EXPECT_EQ(read.outcome, core::Outcome::Failed);
    EXPECT_FALSE(read.value.has_value());
}

} // namespace
